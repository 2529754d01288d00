#pragma once
// Paint3DController: stamps a pen onto the paint texture of the mesh under the pointer. Every
// renderer under `map` whose material has a render texture as "_PaintTex" can be painted; `map`
// turns slowly about its y axis.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"
#include "game/canvas/controllers/error_once.h"

class Paint3DController : public cw::Behaviour {
 public:
  cw::Handle<cw::Texture> pen;
  float penScale = 1.0f;
  cw::Handle<cw::GameObject> map;
  cw::Handle<cw::Material> drawMat;
  cw::Color color{1, 1, 1, 1};

  static constexpr float kTurnDegreesPerSecond = 5;
  static constexpr float kRayLength = 100;

  void Start() override;   // clears the paint textures
  void Update() override;  // turns the map, paints on a press

  // The render texture a renderer of `object` paints into ("_PaintTex"), or nullptr.
  static cw::RenderTexture* PaintTexture(const cw::GameObject& object);
  // One stamp of `pen` at (u, v) of `target`.
  void Stamp(cw::RenderTexture& target, cw::Vec2 uv);

 private:
  ErrorOnce error_;
};

void RegisterPaint3DController(cw::Registry& r);
