/*
 * Teaches the resource system to load materials, textures and sprites, and registers the render
 * components with their fields. Material loading goes from a resource path to file text to a
 * checked JSON document, from which the properties are set one at a time. Textures named by a
 * material or sprite are fetched through Resources in turn.
 */
#include "engine/gfx/register_gfx.h"

#include "engine/core/assets.h"
#include "engine/core/json_text.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_collider.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"

namespace cw {

// A path that resolves to no file returns null without writing a line here, unlike a file that
// exists but does not parse.
std::unique_ptr<Material> LoadMaterialFile(const std::string& path) {
  const std::string file = Resources::Find(path, {".mat.json"});
  if (file.empty()) return nullptr;
  const auto text = Resources::Read(file);
  if (!text) return nullptr;  // Read wrote the line
  return ParseMaterial(*text, file, path);
}

// Fills the material as it reads and gives it up at the first bad entry, so a caller gets either a
// complete material or null. The path becomes the material's name, while the label appears only in
// messages.
std::unique_ptr<Material> ParseMaterial(std::string_view text, const std::string& label,
                                        const std::string& path) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Material> {
    Log::Error("Material \"" + label + "\": " + what);
    return nullptr;
  };
  Json doc;
  std::string error;
  if (!ParseJson(text, "Material \"" + label + "\"", doc, error)) {
    Log::Error(error);
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("shader") || !doc["shader"].is_string())
    return fail("needs a \"shader\" name");
  const Shader* shader = Shader::Find(doc["shader"].get<std::string>());
  if (!shader) return fail("no built-in shader named \"" + doc["shader"].get<std::string>() + "\"");
  auto m = std::make_unique<Material>(shader, path);
  // The codecs report problems through a context. This one just stores the message, so that the
  // caller can put the table and property name in front before logging. There is no scene to
  // search here, so object and type lookups find nothing and deferred work runs at once.
  struct Quiet : FieldContext {
    std::string error;
    GameObject* FindObject(const std::string&) override { return nullptr; }
    void Defer(std::function<bool(FieldContext&)> r) override { r(*this); }
    void Fail(const std::string& msg) override { error = msg; }
    const TypeInfo* FindType(const std::string&) override { return nullptr; }
  } ctx;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& table = it.key();
    if (table == "shader") continue;
    // An unknown table is an error rather than being skipped, so a misspelt "color" is reported
    // instead of silently losing its properties.
    if (table != "floats" && table != "colors" && table != "vectors" && table != "textures")
      return fail("unknown table \"" + table + "\" (floats, colors, vectors, textures)");
    if (!it->is_object()) return fail("\"" + table + "\" must be an object of properties");
    for (auto p = it->begin(); p != it->end(); ++p) {
      const std::string where = "\"" + table + "\"." + p.key() + ": ";
      if (table == "floats") {
        float v = 0;
        if (!Codec<float>::Read(*p, v, ctx)) return fail(where + ctx.error);
        m->SetFloat(p.key(), v);
      } else if (table == "colors") {
        Color c;
        if (!Codec<Color>::Read(*p, c, ctx)) return fail(where + ctx.error);
        // SetColor and SetVector each write both maps, so if a name appears under "colors" and
        // "vectors", the table visited later decides its value.
        m->SetColor(p.key(), c);
      } else if (table == "vectors") {
        // Zeroed first, so a component that ReadFloats leaves unwritten reaches the material as 0.
        float v[4]{};
        if (!ReadFloats(*p, v, 2, 4, "[x, y, z, w]", ctx)) return fail(where + ctx.error);
        m->SetVector(p.key(), {v[0], v[1], v[2], v[3]});
      } else {  // textures
        if (!p->is_string()) return fail(where + "expected a resource path");
        Texture* t = Resources::Load<Texture>(p->get<std::string>());
        if (!t) return fail(where + "no texture \"" + p->get<std::string>() + "\"");
        // The material holds only a weak handle, so this does not keep the texture alive.
        m->SetTexture(p.key(), t);
      }
    }
  }
  return m;
}

void RegisterGfxComponents(Registry& r) {
  // Materials are small JSON files: {"shader": "Carwash/Paint", "floats": {"_BlendSrc": 5},
  // "colors": {"_Color": "#FFFFFF"}, "textures": {"_MainTex": "Props/sponge"}}.
  Resources::RegisterLoader<Material>(LoadMaterialFile);
  RegisterTextureLoader();
  // A sprite has no file of its own: its path is loaded as a texture, and the sprite covers that
  // texture from (0, 0) to its full width and height. If the texture fails to load, so does the
  // sprite.
  Resources::RegisterLoader<Sprite>([](const std::string& path) -> std::unique_ptr<Sprite> {
    Texture* texture = Resources::Load<Texture>(path);
    if (!texture) return nullptr;
    // The sprite is named as the game names it: the picture's own name, without its folder.
    const size_t slash = path.rfind('/');
    // For "Vehicles/taxi" the slash is at index 8, so the name starts at 9 and is "taxi". A path
    // without a slash is used whole.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::make_unique<Sprite>(
        name, texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  });
  // The quoted strings are the names under which the registry knows the types and fields, separate
  // from the C++ identifiers, so renaming a member does not require changing its string.
  r.Add<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("sortingLayerName", &SpriteRenderer::sortingLayerName)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("material", &SpriteRenderer::material);
  r.Add<MeshRenderer>("MeshRenderer")
      .Field("material", &MeshRenderer::material)
      .Field("sortingLayerName", &MeshRenderer::sortingLayerName)
      .Field("sortingOrder", &MeshRenderer::sortingOrder);
  // Registered without fields, so the mesh pointer is not exposed through the registry and has to
  // be set by code.
  r.Add<MeshFilter>("MeshFilter");
  r.Add<MeshCollider>("MeshCollider").Field("isTrigger", &MeshCollider::isTrigger);
}

}  // namespace cw
