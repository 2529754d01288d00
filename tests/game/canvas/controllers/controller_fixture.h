#pragma once
// Small scenes for the canvas controllers: a camera at the origin (100 px per world unit, screen
// 1920 x 1080), 16 x 16 canvases, a white 4 x 4 pen, and the pen UI built in code.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/sprite.h"
#include "engine/harness/harness.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/canvas/controllers/canvas_controllers_registry.h"
#include "game/canvas/controllers/pen_controls.h"
#include "game/canvas/controllers/pen_setting.h"
#include "game/canvas/painter.h"
#include "game/register.h"

namespace ctl_test {

inline std::shared_ptr<cw::Texture> Solid(const std::string& name, int w, int h,
                                          cw::Color32 c = {255, 255, 255, 255}) {
  auto t = cw::Texture::Create(name, w, h);
  t->Fill(c);
  return t;
}

// Pixels with any alpha.
inline int Painted(const cw::Texture& t) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += t.GetPixel(x, y).a > 0;
  return n;
}

// Pixel at column x, row y counted from the top (canvas pixel coordinates).
inline cw::Color32 AtTop(const cw::Texture& t, int x, int y) {
  return t.GetPixel(x, t.height() - 1 - y);
}

struct ControllerFixture {
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterCanvasControllerComponents}}};
  cw::Camera* cam = nullptr;
  std::shared_ptr<cw::Texture> pen = Solid("pen", 4, 4);
  std::vector<std::shared_ptr<cw::Entity>> keep;  // assets made in code live as long as the test

  std::shared_ptr<cw::Material> NewMaterial(const cw::Shader* shader) {
    auto m = cw::Material::Create(shader);
    keep.push_back(m);
    return m;
  }
  // A line-painting sprite canvas at the origin, initialised at its start.
  Painter* LinePainter(cw::Scene& s, const std::string& name) {
    auto* p = s.CreateObject(name)->AddComponent<Painter>();
    p->m_renderTexWidth = p->m_renderTexHeight = 16;
    p->paintType = Painter::PaintType::DrawLine;
    p->useVectorGraphic = false;
    p->isAutoInit = true;
    auto penMat = NewMaterial(cw::Shader::Paint());
    penMat->SetMainTexture(pen.get());
    p->penMat = penMat.get();
    p->canvasMat = NewMaterial(cw::Shader::Paint()).get();
    return p;
  }
  cw::Camera* Camera(cw::Scene& s) {
    cam = s.CreateObject("Main Camera")->AddComponent<cw::Camera>();
    return cam;
  }
};

// The pen UI: two pen shapes (the second a raw-image pen), two colours, three sliders, the eraser
// and colourful-line toggles.
struct PenUi {
  std::shared_ptr<cw::Texture> shapeTex = Solid("shape", 8, 8);
  std::shared_ptr<cw::Texture> rawTex = Solid("sticker", 6, 6, {10, 200, 30, 255});
  std::vector<std::shared_ptr<cw::Sprite>> sprites;
  cw::Toggle *shape = nullptr, *rawShape = nullptr, *red = nullptr, *blue = nullptr;
  cw::Toggle *erase = nullptr, *colorful = nullptr;
  cw::Slider *scale = nullptr, *alpha = nullptr, *lerp = nullptr;

  cw::Toggle* MakeToggle(cw::Scene& s, const std::string& name, cw::ToggleGroup* group,
                         cw::Texture* sprite, cw::Color colour) {
    cw::GameObject* o = s.CreateObject(name);
    auto* image = o->AddComponent<cw::Image>();
    image->color = colour;
    if (sprite) {
      sprites.push_back(cw::Sprite::FromTexture(sprite));
      image->sprite = sprites.back().get();
    }
    auto* t = o->AddComponent<cw::Toggle>();
    t->group = group;
    return t;
  }
  cw::Slider* MakeSlider(cw::Scene& s, const std::string& name, float max) {
    auto* sl = s.CreateObject(name)->AddComponent<cw::Slider>();
    sl->maxValue = max;
    return sl;
  }
  void Build(cw::Scene& s, PenControls& c) {
    auto* shapes = s.CreateObject("LeftBar")->AddComponent<cw::ToggleGroup>();
    auto* colours = s.CreateObject("RightBar")->AddComponent<cw::ToggleGroup>();
    shapes->allowSwitchOff = colours->allowSwitchOff = true;
    shape = MakeToggle(s, "Pen_round", shapes, shapeTex.get(), {1, 1, 1, 1});
    shape->gameObject().AddComponent<PenSetting>();
    rawShape = MakeToggle(s, "Pen_sticker", shapes, rawTex.get(), {1, 1, 1, 1});
    rawShape->gameObject().AddComponent<PenSetting>()->isRawImg = true;
    red = MakeToggle(s, "Colour_red", colours, nullptr, {1, 0, 0, 1});
    blue = MakeToggle(s, "Colour_blue", colours, nullptr, {0, 0, 1, 1});
    erase = MakeToggle(s, "Eraser", nullptr, nullptr, {1, 1, 1, 1});
    colorful = MakeToggle(s, "Colorful", nullptr, nullptr, {1, 1, 1, 1});
    scale = MakeSlider(s, "PenScale", 4);
    alpha = MakeSlider(s, "PenAlpha", 1);
    lerp = MakeSlider(s, "PenLerp", 1);
    scale->SetValue(1);
    alpha->SetValue(1);
    lerp->SetValue(0.25f);
    c.leftBar = shapes;
    c.rightBar = colours;
    c.penScaleBar = scale;
    c.penAlphaBar = alpha;
    c.penLerp = lerp;
    c.isEarseBar = erase;
    c.isColorfulBar = colorful;
  }
};

}  // namespace ctl_test
