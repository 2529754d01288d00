#pragma once
// A material: a built-in shader and named property tables (floats, colours, vectors, textures).
// Textures are held by weak handle, so a destroyed texture reads as none. The rasteriser reads the
// properties listed in shader.h.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

namespace cw {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

class Material : public Entity {
 public:
  explicit Material(const Shader* shader, std::string name = "Material");
  // Copies the shader and every property.
  Material(const Material& other);
  static std::shared_ptr<Material> Create(const Shader* shader, std::string name = "Material");

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader);

  void SetFloat(std::string_view name, float value);
  // The float, or `fallback` when the material has none of that name.
  float GetFloat(std::string_view name, float fallback = 0) const;
  bool HasFloat(std::string_view name) const;

  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name, Color fallback = {1, 1, 1, 1}) const;
  bool HasColor(std::string_view name) const;
  // "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }

  void SetVector(std::string_view name, Vec4 value);
  Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const;
  bool HasVector(std::string_view name) const;

  void SetTexture(std::string_view name, Texture* texture);
  // The texture, or nullptr when unset or destroyed.
  Texture* GetTexture(std::string_view name) const;
  bool HasTexture(std::string_view name) const;
  // "_MainTex".
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }

  // True when any table has a property of this name.
  bool HasProperty(std::string_view name) const;

  // Changes on every property or shader write (the rasteriser caches shaded pens by it).
  uint64_t version() const { return version_; }
  uint64_t serial() const { return serial_; }

 private:
  std::string name_;
  const Shader* shader_ = nullptr;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::map<std::string, Handle<Texture>, std::less<>> textures_;
  uint64_t version_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace cw
