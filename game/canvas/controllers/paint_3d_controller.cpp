/*
 * Paints on objects by stamping a pen texture into the render texture their material holds as
 * "_PaintTex". At start those textures are cleared under `map`; then each frame turns `map` and,
 * on a press, casts a ray from the main camera. The hit's texture coordinate says where the stamp
 * goes. Drawing is enclosed in a push and pop of the graphics state, so the previous render target
 * comes back afterwards.
 */
#include "game/canvas/controllers/paint_3d_controller.h"

#include <functional>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/sprite_renderer.h"

namespace {
cw::RenderTexture* PaintTextureOf(const cw::Material* m) {
  // The cast gives nullptr for an ordinary texture as well as for an unset one, so only a texture
  // that can be drawn into counts.
  return m ? dynamic_cast<cw::RenderTexture*>(m->GetTexture("_PaintTex")) : nullptr;
}
}  // namespace

cw::RenderTexture* Paint3DController::PaintTexture(const cw::GameObject& object) {
  // A mesh renderer is tried first; if it has no paint texture, the search goes on to the sprite
  // renderer.
  if (auto* r = object.GetComponent<cw::MeshRenderer>())
    if (cw::RenderTexture* t = PaintTextureOf(r->material.get())) return t;
  if (auto* r = object.GetComponent<cw::SpriteRenderer>())
    if (cw::RenderTexture* t = PaintTextureOf(r->material.get())) return t;
  return nullptr;
}

void Paint3DController::Start() {
  cw::GameObject* root = map.get();
  if (!root) return;
  // Inactive meshes too: they start clean when they are shown.
  std::function<void(cw::GameObject&)> clear = [&](cw::GameObject& o) {
    if (cw::RenderTexture* t = PaintTexture(o)) {
      cw::Graphics::PushState();
      cw::Graphics::SetActive(t);
      cw::Graphics::Clear({0, 0, 0, 0});
      cw::Graphics::PopState();
    }
    // The function calls itself for the children, which is why it is a std::function and not a
    // plain lambda.
    for (const auto& child : o.children()) clear(*child);
  };
  clear(*root);
}

void Paint3DController::Update() {
  if (cw::GameObject* root = map.get()) {
    cw::Vec3 e = root->transform().localEulerAngles();
    e.y += kTurnDegreesPerSecond * cw::Time::deltaTime();
    root->transform().SetLocalEulerAngles(e);
  }
  // This comes after the turn, so `map` keeps turning without a pen. One press gives one stamp;
  // holding the button adds none.
  if (!pen || !cw::Input::GetMouseButtonDown(0)) return;
  cw::Camera* cam = cw::Camera::main();
  if (!cam) return error_("Paint3DController \"" + gameObject().name() + "\": no main camera");
  cw::RaycastHit hit;
  if (!cw::Physics::Raycast(cam->ScreenPointToRay(cw::Input::mousePosition()), hit)) return;
  // The ray itself is cast without a length, so the limit is applied to the hit.
  if (!hit.collider || hit.distance > kRayLength) return;
  if (cw::RenderTexture* target = PaintTexture(hit.collider->gameObject()))
    Stamp(*target, hit.textureCoord);
}

void Paint3DController::Stamp(cw::RenderTexture& target, cw::Vec2 uv) {
  cw::Texture* shape = pen.get();
  if (!shape) return;
  cw::Material* m = drawMat.get();
  if (m) m->SetColor("_Color", color);
  const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  const float sw = penScale * static_cast<float>(shape->width());
  const float sh = penScale * static_cast<float>(shape->height());
  // v grows upwards while the pixel y used here grows downwards, hence the flip: v = 0.25 on a
  // texture 512 high gives y = 384. The stamp is centred on this point, so one 32 wide starts 16
  // to its left.
  const cw::Vec2 c{uv.x * w, h - uv.y * h};
  cw::Graphics::PushState();
  cw::Graphics::LoadPixelProjection(w, h);
  cw::Graphics::SetActive(&target);
  cw::Graphics::DrawTexture({c.x - sw * 0.5f, c.y - sh * 0.5f, sw, sh}, shape, m);
  cw::Graphics::PopState();
}

void RegisterPaint3DController(cw::Registry& r) {
  r.Add<Paint3DController>("Paint3DController")
      .Field("pen", &Paint3DController::pen)
      .Field("penScale", &Paint3DController::penScale)
      .Field("map", &Paint3DController::map)
      .Field("drawMat", &Paint3DController::drawMat)
      .Field("color", &Paint3DController::color);
}
