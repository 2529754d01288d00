/*
 * Keeps a material's properties in four maps keyed by name, next to a pointer to one of three
 * built-in shaders. The setters replace or add an entry and then raise the version, while the
 * getters only look up and hand back a fallback or null when the name is absent. A reader that
 * caches results can therefore compare serial and version instead of the property values.
 */
#include "engine/gfx/material.h"

#include <atomic>

#include "engine/log/log.h"

namespace cw {

namespace {
// Counting starts at 1, so no material gets the field's default of 0. The counter is atomic so
// that materials created on different threads still get different serials.
std::atomic<uint64_t> g_nextMaterialSerial{1};
}

const Shader* Shader::Paint() {
  static const Shader s("Carwash/Paint", ShaderKind::kPaint);
  return &s;
}
const Shader* Shader::Scribble() {
  static const Shader s("Carwash/Scribble", ShaderKind::kScribble);
  return &s;
}
const Shader* Shader::Merge() {
  static const Shader s("Carwash/Merge", ShaderKind::kMerge);
  return &s;
}

// Matches the full name or the part after the slash, case-sensitively: both "Carwash/Paint" and
// "Paint" give Paint(). The result points to a function-local static, so callers must not delete
// it.
const Shader* Shader::Find(std::string_view name) {
  for (const Shader* s : {Paint(), Scribble(), Merge()}) {
    std::string_view full = s->name();
    if (name == full || name == full.substr(full.find('/') + 1)) return s;
  }
  Log::Error("Shader: no built-in shader named \"" + std::string(name) + "\"");
  return nullptr;
}

Material::Material(const Shader* shader, std::string name)
    : name_(std::move(name)), shader_(shader), serial_(g_nextMaterialSerial.fetch_add(1)) {}

// The copy takes a new serial and its version restarts at 0, since from here on the two materials
// change independently. Copying the serial would let a cache mistake one for the other. Texture
// handles are copied, not the textures.
Material::Material(const Material& other)
    : Entity(),
      name_(other.name_),
      shader_(other.shader_),
      floats_(other.floats_),
      colors_(other.colors_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      serial_(g_nextMaterialSerial.fetch_add(1)) {}

std::shared_ptr<Material> Material::Create(const Shader* shader, std::string name) {
  return std::make_shared<Material>(shader, std::move(name));
}

void Material::SetShader(const Shader* shader) {
  shader_ = shader;
  ++version_;
}

void Material::SetFloat(std::string_view name, float value) {
  floats_.insert_or_assign(std::string(name), value);
  ++version_;
}
float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}
bool Material::HasFloat(std::string_view name) const { return floats_.contains(name); }

// Colours and vectors of one name are the same shader property, as in the shaders' own tables.
void Material::SetColor(std::string_view name, Color value) {
  colors_.insert_or_assign(std::string(name), value);
  vectors_.insert_or_assign(std::string(name), Vec4{value.r, value.g, value.b, value.a});
  ++version_;
}
Color Material::GetColor(std::string_view name, Color fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}
bool Material::HasColor(std::string_view name) const { return colors_.contains(name); }

void Material::SetVector(std::string_view name, Vec4 value) {
  vectors_.insert_or_assign(std::string(name), value);
  colors_.insert_or_assign(std::string(name), Color{value.x, value.y, value.z, value.w});
  ++version_;
}
Vec4 Material::GetVector(std::string_view name, Vec4 fallback) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? fallback : it->second;
}
bool Material::HasVector(std::string_view name) const { return vectors_.contains(name); }

void Material::SetTexture(std::string_view name, Texture* texture) {
  textures_.insert_or_assign(std::string(name), Handle<Texture>(texture));
  ++version_;
}
Texture* Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}
bool Material::HasTexture(std::string_view name) const { return GetTexture(name) != nullptr; }

// Looks for the key alone, so a texture entry that was set to null or whose texture is destroyed
// still counts here, although HasTexture returns false for it.
bool Material::HasProperty(std::string_view name) const {
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) ||
         textures_.contains(name);
}

}  // namespace cw
