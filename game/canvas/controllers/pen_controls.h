#pragma once
// The UI controls shared by the pen-settings painters (GameViewController, PaintCanvas2Controller,
// PaintCanvas2UGUIController) and what they read each physics step. The controllers differ only in
// where the values go on their canvas.

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/gfx/texture.h"
#include "engine/ui/selectable.h"
#include "game/canvas/controllers/error_once.h"

class PenControls : public cw::Behaviour {
 public:
  cw::Handle<cw::ToggleGroup> leftBar;   // pen shapes: each toggle's image sprite, and a PenSetting
  cw::Handle<cw::ToggleGroup> rightBar;  // pen colours: each toggle's image colour
  cw::Handle<cw::Slider> penScaleBar;    // brushScale
  cw::Handle<cw::Slider> penAlphaBar;    // the pen material's "_Alpha"
  cw::Handle<cw::Slider> penLerp;        // drawLerpDamp
  cw::Handle<cw::Toggle> isEarseBar;
  cw::Handle<cw::Toggle> isColorfulBar;

  // What the controls ask for this step; an unset value leaves the canvas as it is. A missing
  // control leaves its values unset (one error line each).
  struct Settings {
    cw::Texture* penShape = nullptr;  // from the first pen-shape toggle that is on
    std::optional<cw::Color> penColor;
    std::optional<float> alpha, brushScale, lerpDamp;
    std::optional<bool> erase, colorful;
  };
  Settings ReadControls();

 protected:
  std::string Named(const std::string& what) const;
  ErrorOnce error_;
};

// The controls' scene-file fields, for each controller's registration.
template <class T>
cw::TypeBuilder<T>& AddPenControlFields(cw::TypeBuilder<T>& b) {
  return b.Field("leftBar", &PenControls::leftBar)
      .Field("rightBar", &PenControls::rightBar)
      .Field("penScaleBar", &PenControls::penScaleBar)
      .Field("penAlphaBar", &PenControls::penAlphaBar)
      .Field("penLerp", &PenControls::penLerp)
      .Field("isEarseBar", &PenControls::isEarseBar)
      .Field("isColorfulBar", &PenControls::isColorfulBar);
}
