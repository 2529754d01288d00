#pragma once
// Texture scale and offset of a material's texture property, kept as the vector "<name>_ST"
// (x, y: scale; z, w: offset), the layout shaders use for tiling. The renderer repeats the
// texture when the offset takes coordinates past 1.

#include <string>

#include "engine/core/math.h"
#include "engine/gfx/material.h"

namespace cw {

inline Vec2 GetTextureOffset(const Material& m, const std::string& name = "_MainTex") {
  const Vec4 st = m.GetVector(name + "_ST", {1, 1, 0, 0});
  return {st.z, st.w};
}
inline Vec2 GetTextureScale(const Material& m, const std::string& name = "_MainTex") {
  const Vec4 st = m.GetVector(name + "_ST", {1, 1, 0, 0});
  return {st.x, st.y};
}
inline void SetTextureOffset(Material& m, Vec2 offset, const std::string& name = "_MainTex") {
  Vec4 st = m.GetVector(name + "_ST", {1, 1, 0, 0});
  st.z = offset.x;
  st.w = offset.y;
  m.SetVector(name + "_ST", st);
}

}  // namespace cw
