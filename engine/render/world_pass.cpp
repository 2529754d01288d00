#include "engine/render/world_pass.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/sprite_renderer.h"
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
void AddSprite(DrawList& list, GameObject& o, const SpriteRenderer& r) {
  const Sprite* sprite = r.sprite.get();
  if (!sprite || !(sprite->pixelsPerUnit > 0)) return;
  const Material* mat = r.material.get();
  const Texture* tex = sprite->texture.get();
  Color tint = r.color;
  Rect uv{0, 0, 1, 1};
  if (tex && tex->width() > 0 && tex->height() > 0) {
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h};
  }
  if (mat) {
    // A material with its own main texture (a painter's render texture) shows that over the
    // sprite's rectangle; the tiling offset scrolls whichever texture is shown.
    if (const Texture* main = mat->mainTexture(); main && main != tex) {
      tex = main;
      uv = {0, 0, 1, 1};
    }
    const Vec2 scale = GetTextureScale(*mat), offset = GetTextureOffset(*mat);
    uv = {uv.x * scale.x + offset.x, uv.y * scale.y + offset.y, uv.width * scale.x,
          uv.height * scale.y};
    const Color m = MaterialTint(*mat);
    tint = {tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a};
  }
  if (!tex) return;
  const Vec2 size = sprite->worldSize();
  const Rect local{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
  list.AddQuad(tex, o.transform().LocalToWorld(), local, uv, tint,
               SortingLayers::ValueOf(r.sortingLayerName), r.sortingOrder);
}
}  // namespace

void CollectWorld(DrawList& list) {
  if (!Engine::TryGet()) return;
  detail::VisitActiveObjects([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()))
        AddSprite(list, o, *sr);
      else if (auto* mr = dynamic_cast<MeshRenderer*>(c.get()))
        AddMesh(list, o, *mr);
    }
    return false;
  });
}

}  // namespace cw
