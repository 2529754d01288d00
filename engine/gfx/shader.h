#pragma once
// Built-in shaders of the software rasteriser, chosen by name. What each one computes for a
// fragment at texture coordinate uv (tex() is a nearest-texel lookup; a missing texture reads as
// white for
// "_MainTex" and "_MaskTex", transparent for "_SourceTex" and "_RenderTex"):
//
//   "Carwash/Paint"    c = (tex(_MainTex).rgb * _Color.rgb * _FactorA, tex(_MainTex).a * _Alpha):
//                      "_Alpha" is the opacity; "_Color"'s alpha is a canvas's reset colour,
//                      already baked into its pixels, so it is not applied again.
//                      Immediate geometry (strips, quads) uses the vertex colour, alpha
//                      included, in place of _Color.
//   "Carwash/Scribble" r = tex(_RenderTex).a * tex(_MaskTex).a; s = tex(_SourceTex);
//                      without _MainTex: c = (s.rgb, s.a * r), the source shown where paint is;
//                      with _MainTex (drawing a texture through it): c = lerp(tex(_MainTex), s, r);
//                      then c.rgb *= _Color.rgb and c.a *= _Alpha.
//   "Carwash/Merge"    c = tex(_MainTex) * _Color; c.a *= _Alpha * tex(_MaskTex).a. Draws one
//   render
//                      texture into another.
//
// Every shader then discards the fragment when c.a < _Cutoff and blends it into the target with
// "_BlendSrc" / "_BlendDst" (0 zero, 1 one, 5 source alpha, 10 one minus source alpha; the same
// factors for colour and alpha). Defaults: _Color white, _Alpha 1, _FactorA 1, _Cutoff 0, blend 1 /
// 0.
// "_CullMode" (0 off, 1 front, 2 back) is kept for mesh renderers; 2D immediate drawing never
// culls.

#include <string>
#include <string_view>

namespace cw {

enum class ShaderKind { kPaint, kScribble, kMerge };

class Shader {
 public:
  // The built-in shader with this name ("Carwash/Paint", "Carwash/Scribble", "Carwash/Merge"; the
  // short names "Paint", "Scribble", "Merge" too), or nullptr with an error line.
  static const Shader* Find(std::string_view name);
  static const Shader* Paint();
  static const Shader* Scribble();
  static const Shader* Merge();

  const std::string& name() const { return name_; }
  ShaderKind kind() const { return kind_; }

  Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}

 private:
  std::string name_;
  ShaderKind kind_;
};

// The blend factors of "_BlendSrc" / "_BlendDst".
enum BlendFactor : int {
  kBlendZero = 0,
  kBlendOne = 1,
  kBlendSrcAlpha = 5,
  kBlendOneMinusSrcAlpha = 10,
};

}  // namespace cw
