#pragma once
// EarseController: the washing layers' controller. While a finger is down it erases its layer (the
// RenderTexturePainter on the same object) at the tool point, shows the PaintCompleteChecker's
// progress on a bar (400 wide when done) and a text, and ends the washing stage whose threshold is
// reached: soap at 0.9, rinse at 0.95, scrub at 0.75, always the first unfinished one, whichever
// layer got there.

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
class Washing_Scene_script;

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

 private:
  void ShowProgress(float progress);
  void SpongeStageEnd(Washing_Scene_script& w);
  void ShowerStageEnd(Washing_Scene_script& w);
  void BrushStageEnd(Washing_Scene_script& w);
  void Retire(const char* tool);
  std::string Who() const;

  cw::Handle<RenderTexturePainter> _painter;
  cw::Handle<PaintCompleteChecker> _completeChecker;
  ErrorOnce error_;
};

void RegisterEarseController(cw::Registry& r);
