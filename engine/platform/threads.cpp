/*
 * Thread queries answered by the platform, with one core reported when threads are unavailable.
 */
#include "engine/platform/threads.h"

#include "engine/platform/platform.h"

namespace cw::Threads {

bool Available() { return Platform::ThreadsAvailable(); }

int UsableCores() { return Available() ? Platform::UsableCores() : 1; }

}  // namespace cw::Threads
