#include "engine/render/world_pass.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/render/texture_offset.h"

namespace cw {

Color MaterialTint(const Material& m) {
  Color c = m.GetColor("_Color");
  const float f = m.GetFloat("_FactorA", 1.f);
  c.r *= f;
  c.g *= f;
  c.b *= f;
  c.a *= m.GetFloat("_Alpha", 1.f);
  return c;
}

namespace {
void AddMesh(DrawList& list, GameObject& o, const MeshRenderer& r) {
  auto* filter = o.GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  const Material* mat = r.material.get();
  if (!mesh || !mat || mesh->vertices.empty()) return;
  const Affine2 m = o.transform().LocalToWorld();
  const Color32 tint = ToColor32(MaterialTint(*mat));
  if (tint.a == 0) return;
  const Vec2 scale = GetTextureScale(*mat), offset = GetTextureOffset(*mat);
  std::vector<DrawVertex> verts(mesh->vertices.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2{};
    verts[i] = {m.Apply(mesh->vertices[i].xy()),
                {uv.x * scale.x + offset.x, uv.y * scale.y + offset.y},
                tint};
  }
  list.AddTriangles(mat->mainTexture(), verts, mesh->triangles,
                    SortingLayers::ValueOf(r.sortingLayerName), r.sortingOrder);
}
}  // namespace

void CollectWorld(DrawList& list) {
  if (!Engine::TryGet()) return;
  detail::VisitActiveObjects([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) AddMesh(list, o, *mr);
    }
    return false;
  });
}

}  // namespace cw
