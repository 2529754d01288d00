#pragma once
// EarseController: the washing layers' controller. While a finger is down it erases its layer (the
// RenderTexturePainter on the same object) at the tool point, shows the PaintCompleteChecker's
// progress on a bar (400 wide when done) and a text, and reports the progress to the scene's
// LayerListener (the washing controller, which ends the stage whose threshold is reached).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/canvas/controllers/error_once.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/render_texture_painter.h"

namespace cw {
class Registry;
}

class EarseController : public cw::Behaviour {
 public:
  cw::Handle<cw::RectTransform> proBar;
  cw::Handle<cw::Text> proTex;
  cw::Handle<cw::GameObject> Offsetobj;  // the tool point

  static constexpr float kBarWidth = 400;

  void Start() override;
  void Update() override;  // the erase step
  // The layer shows its whole source again and the progress reads 0.
  void OnClickReset();

  // The checker's progress now (not a number without a checker or check points).
  float Progress() const;
  // How its error lines name it: EarseController "<object>".
  std::string Who() const;
  // An error line, written once however often it comes (the erase step runs every frame).
  void Error(const std::string& line) { error_(line); }

 private:
  void ShowProgress(float progress);

  cw::Handle<RenderTexturePainter> _painter;
  cw::Handle<PaintCompleteChecker> _completeChecker;
  ErrorOnce error_;
};

void RegisterEarseController(cw::Registry& r);
