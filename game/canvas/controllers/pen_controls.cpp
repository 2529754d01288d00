/*
 * Turns the state of the pen toggles and sliders into one Settings value. ReadControls asks the
 * controls afresh on each call and stores none of the values, so the caller decides what to apply.
 * The shape toggle is read before the colour because the PenSetting on its object decides whether
 * the right bar's colour is used at all.
 */
#include "game/canvas/controllers/pen_controls.h"

#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/graphic.h"
#include "game/canvas/controllers/pen_setting.h"

namespace {
// A toggle's image, as the toggle tints it: its target graphic, else the image on its object.
cw::Image* ToggleImage(cw::Toggle& t) {
  // The cast gives null both for an unset target and for a graphic that is not an Image; either
  // way the search falls back to the object's own Image, which can be missing too, so callers
  // check the result.
  if (auto* image = dynamic_cast<cw::Image*>(t.targetGraphic.get())) return image;
  return t.gameObject().GetComponent<cw::Image>();
}
}  // namespace

std::string PenControls::Named(const std::string& what) const {
  return typeName() + " \"" + gameObject().name() + "\": " + what;
}

PenControls::Settings PenControls::ReadControls() {
  Settings s;
  bool rawImg = false;
  if (cw::ToggleGroup* shapes = leftBar.get()) {
    // With no shape toggle on, penShape stays null and rawImg stays false, without an error line.
    if (cw::Toggle* on = shapes->FirstActiveToggle()) {
      const std::string toggle = "pen-shape toggle \"" + on->gameObject().name() + "\"";
      cw::Image* image = ToggleImage(*on);
      cw::Sprite* sprite = image ? image->sprite.get() : nullptr;
      if (cw::Texture* shape = sprite ? sprite->texture.get() : nullptr)
        s.penShape = shape;
      else
        error_(Named(toggle + " has no image with a sprite; pen shape unchanged"));
      if (auto* setting = on->gameObject().GetComponent<PenSetting>())
        rawImg = setting->isRawImg;
      else
        error_(Named(toggle + " has no PenSetting"));
    }
  } else {
    error_(Named("no leftBar toggle group; pen shape unchanged"));
  }

  if (cw::Toggle* colorful = isColorfulBar.get()) {
    s.colorful = colorful->isOn();
    // A colourful line picks its own colours; a raw-image pen is stamped in the picture's.
    if (!*s.colorful) {
      // White wins over whatever colour toggle is on, and in this case a missing rightBar is not
      // reported. With isColorfulBar on, neither branch runs and penColor stays unset.
      if (rawImg) {
        s.penColor = cw::Color{1, 1, 1, 1};
      } else if (cw::ToggleGroup* colours = rightBar.get()) {
        if (cw::Toggle* on = colours->FirstActiveToggle()) {
          if (cw::Image* image = ToggleImage(*on))
            s.penColor = image->color;
          else
            error_(Named("colour toggle \"" + on->gameObject().name() + "\" has no image"));
        }
      } else {
        error_(Named("no rightBar toggle group; pen colour unchanged"));
      }
    }
  } else {
    error_(Named("no isColorfulBar toggle; pen colour and paint type unchanged"));
  }

  if (cw::Slider* alpha = penAlphaBar.get())
    s.alpha = alpha->value();
  else
    error_(Named("no penAlphaBar slider"));
  if (cw::Slider* scale = penScaleBar.get())
    s.brushScale = scale->value();
  else
    error_(Named("no penScaleBar slider"));
  if (cw::Slider* lerp = penLerp.get())
    s.lerpDamp = lerp->value();
  else
    error_(Named("no penLerp slider"));
  if (cw::Toggle* erase = isEarseBar.get())
    s.erase = erase->isOn();
  else
    error_(Named("no isEarseBar toggle"));
  return s;
}
