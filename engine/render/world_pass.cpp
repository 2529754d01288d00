#include "engine/render/world_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/render/texture_offset.h"
#include "engine/platform/process_state.h"

namespace cw {

Color MaterialTint(const Material& m) {
  Color c = m.GetColor("_Color");
  // Paint and scribble take their opacity from "_Alpha" alone (see shader.h): a canvas's colour
  // alpha is its reset colour, which would otherwise hide every canvas that resets transparent.
  const ShaderKind kind = m.shader() ? m.shader()->kind() : ShaderKind::kPaint;
  if (kind != ShaderKind::kMerge) c.a = 1;
  const float f = kind == ShaderKind::kScribble ? 1.f : m.GetFloat("_FactorA", 1.f);
  c.r *= f;
  c.g *= f;
  c.b *= f;
  c.a *= m.GetFloat("_Alpha", 1.f);
  return c;
}

namespace {

// A scribble material shows its source picture where its render texture holds paint (and its mask
// allows). The screen draws plain textures, so the picture is composed here on the CPU, once per
// change of any of the three textures, into a texture of the render texture's size. While only
// the paint changes (a stroke), only the rows and columns where its pixels differ from a copy
// kept of the last composed paint are composed again, and only they are marked changed: the
// renderer then redraws the few screen pixels under the stroke, not the whole layer.
struct ScribbleView {
  Handle<Material> material;
  std::unique_ptr<RenderTexture> shown;
  std::vector<uint8_t> paintCopy;            // the paint as last composed
  uint64_t source = 0, paint = 0, mask = 0;  // serial * 2^20 + version of what was composed
  uint64_t paintSerial = 0, paintVersion = 0;  // the paint's serial() and version() then
};

uint64_t Stamp(const Texture* t) { return t ? (t->serial() << 20) ^ t->version() : 0; }

// Nearest texel of `t` at the centre of cell (x, y) of a w × h grid (rows from the bottom).
const uint8_t* TexelAt(const Texture& t, int x, int y, int w, int h) {
  const int tx = std::min(t.width() - 1, x * t.width() / w);
  const int ty = std::min(t.height() - 1, y * t.height() / h);
  return t.row(ty) + 4 * tx;
}

struct ScribbleViews {
  std::vector<ScribbleView> list;
};

// The part of `paint` (w x h) inside `within` that differs from `copy`, rows from the bottom;
// empty when equal.
PixelRect PaintChanged(const Texture& paint, const std::vector<uint8_t>& copy, int w,
                       PixelRect within) {
  const uint8_t* now = paint.rawData().data();
  const size_t pitch = static_cast<size_t>(w) * 4;
  const int wx0 = within.x, wx1 = within.x + within.width;
  int y0 = -1, y1 = -1, x0 = wx1, x1 = wx0;
  for (int y = within.y; y < within.y + within.height; ++y) {
    const uint8_t* a = now + y * pitch;
    const uint8_t* b = copy.data() + y * pitch;
    if (std::memcmp(a + 4 * wx0, b + 4 * wx0, 4 * static_cast<size_t>(within.width)) == 0) continue;
    if (y0 < 0) y0 = y;
    y1 = y + 1;
    int l = wx0, r = wx1;
    while (l < x0 && std::memcmp(a + 4 * l, b + 4 * l, 4) == 0) ++l;
    while (r > std::max(x1, l) && std::memcmp(a + 4 * (r - 1), b + 4 * (r - 1), 4) == 0) --r;
    x0 = std::min(x0, l);
    x1 = std::max(x1, r);
  }
  if (y0 < 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

const Texture* ScribbleShown(const Material& mat) {
  std::vector<ScribbleView>& views = ProcessState::Get<ScribbleViews>("Scribble views").list;
  std::erase_if(views, [](const ScribbleView& v) { return !v.material; });
  const Texture* source = mat.GetTexture("_SourceTex");
  const Texture* paint = mat.GetTexture("_RenderTex");
  const Texture* mask = mat.GetTexture("_MaskTex");
  if (!source || !paint || paint->width() <= 0 || paint->height() <= 0) return nullptr;
  auto it = std::find_if(views.begin(), views.end(), [&](const ScribbleView& v) { return v.material == &mat; });
  if (it == views.end()) {
    views.push_back({Handle<Material>(const_cast<Material*>(&mat)), nullptr});
    it = views.end() - 1;
  }
  const int w = paint->width(), h = paint->height();
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  if (paint->rawData().size() < bytes) return nullptr;
  if (!it->shown || it->shown->width() != w || it->shown->height() != h) {
    it->shown = std::make_unique<RenderTexture>(RenderTextureDesc{.width = w, .height = h},
                                                mat.name() + " (shown)");
    it->source = it->paint = it->mask = ~0ull;
  }
  if (it->source == Stamp(source) && it->paint == Stamp(paint) && it->mask == Stamp(mask)) return it->shown.get();
  PixelRect area{0, 0, w, h};
  if (it->source == Stamp(source) && it->mask == Stamp(mask) && it->paintCopy.size() == bytes &&
      it->paintSerial == paint->serial()) {
    // A render texture tells where it was written since; other textures are compared whole.
    std::optional<PixelRect> written;
    if (const auto* rt = dynamic_cast<const RenderTexture*>(paint))
      written = rt->ChangedSince(it->paintVersion);
    area = PaintChanged(*paint, it->paintCopy, w, written.value_or(PixelRect{0, 0, w, h}));
  }
  it->source = Stamp(source), it->paint = Stamp(paint), it->mask = Stamp(mask);
  it->paintSerial = paint->serial(), it->paintVersion = paint->version();
  if (area.empty()) return it->shown.get();  // rewritten with the same pixels: nothing to show
  it->paintCopy.resize(bytes);
  const uint8_t* in = paint->rawData().data();
  auto out = it->shown->mutableRawData();
  for (int y = area.y; y < area.y + area.height; ++y) {
    const size_t rowStart = static_cast<size_t>(y) * w * 4;
    std::memcpy(it->paintCopy.data() + rowStart + area.x * 4, in + rowStart + area.x * 4,
                static_cast<size_t>(area.width) * 4);
    const uint8_t* r = in + rowStart;
    for (int x = area.x; x < area.x + area.width; ++x) {
      uint8_t* o = out.data() + rowStart + static_cast<size_t>(x) * 4;
      unsigned a = r[4 * x + 3];
      if (mask) a = a * TexelAt(*mask, x, y, w, h)[3] / 255;
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      const uint8_t* s = TexelAt(*source, x, y, w, h);
      o[0] = s[0], o[1] = s[1], o[2] = s[2];
      o[3] = static_cast<uint8_t>(s[3] * a / 255);
    }
  }
  it->shown->MarkDirty(area);
  return it->shown.get();
}

// What a material puts on screen: its main texture, or the composed picture of a scribble.
const Texture* ShownTexture(const Material& mat) {
  if (mat.shader() && mat.shader()->kind() == ShaderKind::kScribble && !mat.mainTexture())
    return ScribbleShown(mat);
  return mat.mainTexture();
}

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
  const Texture* shown = ShownTexture(*mat);
  if (!shown && mat->shader() && mat->shader()->kind() == ShaderKind::kScribble) return;  // nothing painted yet
  list.AddTriangles(shown, verts, mesh->triangles,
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
    if (const Texture* main = ShownTexture(*mat); main && main != tex) {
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
// Which renderer a component is, by its dynamic type: the casts are made once per type, not for
// every component of every object every frame (a failed cast compares type names).
enum class RendererKind : uint8_t { kNone, kSprite, kMesh };
struct RendererKinds {
  std::vector<std::pair<const std::type_info*, RendererKind>> seen;
  RendererKind Of(Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [t, kind] : seen)
      if (t == type) return kind;
    const RendererKind kind = dynamic_cast<SpriteRenderer*>(&c) ? RendererKind::kSprite
                              : dynamic_cast<MeshRenderer*>(&c) ? RendererKind::kMesh
                                                                : RendererKind::kNone;
    seen.push_back({type, kind});
    return kind;
  }
};
RendererKinds& Kinds() { return ProcessState::Get<RendererKinds>("World pass renderer kinds"); }

void AddRenderers(DrawList& list, GameObject& o, RendererKinds& kinds) {
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    switch (kinds.Of(*c)) {
      case RendererKind::kSprite:
        AddSprite(list, o, static_cast<SpriteRenderer&>(*c));
        break;
      case RendererKind::kMesh:
        AddMesh(list, o, static_cast<MeshRenderer&>(*c));
        break;
      case RendererKind::kNone:
        break;
    }
  }
}

void CollectSubtree(DrawList& list, GameObject& root, RendererKinds& kinds) {
  AddRenderers(list, root, kinds);
  for (int i = 0; i < root.childCount(); ++i)
    if (GameObject* c = root.child(i); c && c->activeSelf()) CollectSubtree(list, *c, kinds);
}
}  // namespace

void CollectWorld(DrawList& list) {
  if (!Engine::TryGet()) return;
  RendererKinds& kinds = Kinds();
  detail::VisitActiveObjects([&](GameObject& o) {
    AddRenderers(list, o, kinds);
    return false;
  });
}

void CollectSubtree(DrawList& list, GameObject& root) { CollectSubtree(list, root, Kinds()); }

}  // namespace cw
