#pragma once
// Earse2Controller: rubs a Painter's layer away under the finger and shows how much of the picture
// is done, as a bar 300 wide at full progress and a text "Progress:<percent>%".

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/canvas/controllers/error_once.h"
#include "game/canvas/painter.h"
#include "game/canvas/painter_progress_checker.h"

class Earse2Controller : public cw::Behaviour {
 public:
  cw::Handle<cw::RectTransform> proBar;
  cw::Handle<cw::Text> proTex;
  cw::Handle<Painter> painter;
  cw::Handle<PainterProgressChecker> proChecker;

  static constexpr float kBarWidth = 300;

  void Update() override;  // the erase step
  void OnClickReset();

  // The progress text for a progress of 0..1: "Progress:" + percent in the general number format
  // (at most 7 significant digits, no trailing zeros) + "%".
  static std::string ProgressText(float progress);

 private:
  std::string Named(const std::string& what) const;
  void Show(float progress);

  ErrorOnce error_;
};

void RegisterEarse2Controller(cw::Registry& r);
