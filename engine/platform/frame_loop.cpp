/*
 * Forwards frame running and failed-start handling to the platform layer, which decides who drives
 * the frames.
 */
#include "engine/platform/frame_loop.h"

#include "engine/platform/platform.h"

namespace cw::FrameLoop {

int Run(Callbacks callbacks) { return Platform::RunFrames(std::move(callbacks)); }

bool DrivenByPage() { return Platform::FramesDrivenByPage(); }

void EndFailedStart(int code) { Platform::EndFailedStart(code); }

}  // namespace cw::FrameLoop
