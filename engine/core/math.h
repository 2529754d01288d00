/*
 * Plain float values with no shared state: vectors, a colour, a rectangle and a 2D affine
 * transform. Transforms are built from translation, angle and scale, chained by multiplication,
 * then applied to points or, without the translation, to directions. The inverse takes world
 * coordinates back to local ones.
 */
#pragma once
// Small value types shared by the whole engine. 2D game: rotations turn about z, in degrees.

#include <cmath>

namespace cw {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// t is not clamped: from 0 to 10, t = 1.5 gives 15.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // The far edges are excluded, so two rectangles that share an edge do not both claim a point on
  // it. Zero width or height contains nothing.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: world = M * local, with z carried separately.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // columns (a,b) and (c,d)
  float tx = 0, ty = 0;

  // Scales first, then rotates, then translates: with t (5, 0), 90 degrees and s (2, 1), local (1,
  // 0) lands near (5, 2).
  static Affine2 Trs(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * 3.14159265358979323846f / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right operand applies first, so the order is parent * child.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b,  b * o.a + d * o.b,  a * o.c + c * o.d,
            b * o.c + d * o.d,  a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  // Inverse; a degenerate (zero-scale) transform inverts to the identity rather than to NaNs.
  Affine2 Inverse() const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {};
    const float id = 1.f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The old translation goes through the already inverted linear part and is negated: scale 2
    // with tx 6 gives r.a 0.5 and r.tx -3, so x = 8 maps back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

}  // namespace cw
