/*
 * Draws a cube as a flat mesh holding just the faces turned towards the camera. Awake() hands one
 * mesh to the box and, when it is paintable, to a paint layer and its collider. Project() then
 * rewrites that mesh in place on each LateUpdate() from the parent's yaw and the box's tilt, so
 * the layers keep the same shape and texture coordinates.
 */
#include "game/menu/showcase_box.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh_collider.h"
#include "engine/log/log.h"

namespace {

// The six cells fill an atlas of three columns and two rows; cell 4, for example, is the middle
// column of the upper row.
struct Face {
  cw::Vec3 n, u, v;  // outward normal and the face's texture axes (u x v = n)
  int cell;          // atlas cell: column cell % 3, row cell / 3 from the bottom
};
// Front (towards the camera at -z), right, back, left, top, bottom.
constexpr Face kFaces[] = {
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}, 0}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 2},   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 3},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 4},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 5},
};

cw::Vec3 Add(cw::Vec3 a, cw::Vec3 b, float k = 1) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }

}  // namespace

void ShowcaseBox::Awake() {
  auto* filter = gameObject().GetComponent<cw::MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<cw::MeshFilter>();
  filter->mesh = mesh_;
  mesh_->name = gameObject().name() + " faces";
  mesh_->dontSave = true;
  // Fills the mesh at once, so it has faces before the first LateUpdate().
  Project(Yaw());
  if (!paintable) return;
  if (cellPixels < 1) {
    cw::Log::Error("ShowcaseBox \"" + gameObject().name() + "\": cellPixels must be at least 1");
    return;
  }
  // Gives each atlas cell a square of cellPixels a side: 256 makes a texture of 768 by 512.
  paint_ = cw::RenderTexture::Create({.width = 3 * cellPixels, .height = 2 * cellPixels},
                                     gameObject().name() + " paint");
  paintMat_ = cw::Material::Create(cw::Shader::Paint(), gameObject().name() + " paint");
  paintMat_->SetTexture("_MainTex", paint_.get());
  paintMat_->SetTexture("_PaintTex", paint_.get());
  paintMat_->SetColor("_Color", {1, 1, 1, 1});
  cw::GameObject* layer = gameObject().CreateChild("Paint");
  // Slightly nearer to the camera, which looks from -z; the higher sorting order below also puts
  // the paint over the box.
  layer->transform().SetLocalPosition({0, 0, -0.01f});
  layer->AddComponent<cw::MeshFilter>()->mesh = mesh_;
  auto* renderer = layer->AddComponent<cw::MeshRenderer>();
  renderer->material = paintMat_.get();
  if (auto* own = gameObject().GetComponent<cw::MeshRenderer>()) renderer->sortingOrder = own->sortingOrder + 1;
  layer->AddComponent<cw::MeshCollider>()->sharedMesh = mesh_;
}

void ShowcaseBox::LateUpdate() { Project(Yaw()); }

// The turn comes from the parent, or is 0 without one, and is worked into the vertices.
float ShowcaseBox::Yaw() const {
  const cw::GameObject* p = gameObject().parent();
  return p ? p->transform().localEulerAngles().y : 0;
}

void ShowcaseBox::Project(float yawDegrees) {
  constexpr float kRad = 3.14159265f / 180;
  const float cy = std::cos(yawDegrees * kRad), sy = std::sin(yawDegrees * kRad);
  const float ct = std::cos(-tilt * kRad), st = std::sin(-tilt * kRad);
  auto turn = [&](cw::Vec3 p) {
    const cw::Vec3 q{p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy};  // about y
    return cw::Vec3{q.x, q.y * ct - q.z * st, q.y * st + q.z * ct};     // tipped about x
  };
  const float h = size * 0.5f;
  mesh_->vertices.clear();
  mesh_->uv.clear();
  mesh_->triangles.clear();
  for (const Face& f : kFaces) {
    // Opposite faces never pass together, so at most three remain. With yaw and tilt 0 only the
    // front does; yaw 45 adds the right face, and a small positive tilt the top.
    if (!(turn(f.n).z < 0)) continue;  // facing away from the camera
    const int base = static_cast<int>(mesh_->vertices.size());
    const float u0 = static_cast<float>(f.cell % 3) / 3, v0 = static_cast<float>(f.cell / 3) / 2;
    constexpr float su[] = {-1, 1, 1, -1}, sv[] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      const cw::Vec3 corner = Add(Add(Add({0, 0, 0}, f.n, h), f.u, su[k] * h), f.v, sv[k] * h);
      mesh_->vertices.push_back(turn(corner));
      // The corner signs -1 and 1 become 0 and 1/3 across, 0 and 1/2 up, so cell 4 covers 1/3 to
      // 2/3 and 1/2 to 1.
      mesh_->uv.push_back({u0 + (su[k] + 1) / 6, v0 + (sv[k] + 1) / 4});
    }
    // Two triangles share the corners 0 and 2; base shifts them to this face's own four vertices,
    // such as 4, 5, 6 and 6, 7, 4 for the second face.
    for (int i : {0, 1, 2, 2, 3, 0}) mesh_->triangles.push_back(base + i);
  }
  mesh_->RecalculateBounds();
}

void RegisterShowcaseBox(cw::Registry& r) {
  r.Add<ShowcaseBox>("ShowcaseBox")
      .Field("size", &ShowcaseBox::size)
      .Field("tilt", &ShowcaseBox::tilt)
      .Field("cellPixels", &ShowcaseBox::cellPixels)
      .Field("paintable", &ShowcaseBox::paintable);
}
