// Small helpers for writing SVG text: number formatting, rounded polygons, blobs, a seeded RNG and
// the shared palette, so every generated picture uses the same ink and line weights.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cw::assetgen {

// Outline colour and widths shared by all art: one ink, two weights.
inline constexpr const char* kInk = "#2b2340";
inline constexpr double kLine = 6.0;      // outer outlines
inline constexpr double kLineThin = 4.0;  // inner details
inline constexpr const char* kGlass = "#bfe6ff";

struct Pt {
  double x = 0;
  double y = 0;
};

// Formats a coordinate with at most two decimals and no trailing zeros.
std::string N(double v);
std::string P(double x, double y);  // "x,y"

// Closed path through the points; each corner is cut back by its radius and joined with a
// quadratic curve, which gives the soft cartoon corners without computing arcs.
std::string RoundedPolyPath(const std::vector<std::array<double, 3>>& pts);

// Smooth closed path through the points (Catmull-Rom turned into cubic Beziers).
std::string SmoothClosedPath(const std::vector<Pt>& pts);

// SVG elements outlined in the shared ink (stroke width 0: no outline), with round joins and caps.
namespace el {
std::string St(double w = kLineThin);
std::string Path(const std::string& d, const std::string& fill, double w = kLineThin,
                 const std::string& extra = "");
std::string Circ(double x, double y, double r, const std::string& fill, double w = 0,
                 const std::string& extra = "");
std::string Ell(double x, double y, double rx, double ry, const std::string& fill, double w = 0,
                const std::string& extra = "");
std::string Rect(double x, double y, double w, double h, double r, const std::string& fill,
                 double sw = 0, const std::string& extra = "");
}  // namespace el

// Regular star with n points.
std::string StarPath(double cx, double cy, double r_out, double r_in, int n, double rot_deg = -90);

// Deterministic generator so the same sources always give the same pictures.
class Rng {
 public:
  explicit Rng(const std::string& seed);
  double Uniform();  // [0, 1)
  double Range(double lo, double hi);
  int Int(int lo, int hi);  // inclusive

 private:
  uint64_t state_;
};

// A random roundish blob around (cx, cy) with radius about r.
std::string BlobPath(Rng& rng, double cx, double cy, double r, int points = 9,
                     double wobble = 0.35);

// Complete SVG document of the given pixel size with a view box; body is inserted verbatim.
std::string SvgDoc(double w, double h, double vx, double vy, double vw, double vh,
                   const std::string& body);
// Document whose view box is centred on the origin.
std::string SvgCentred(int w, int h, const std::string& body);

// Text with the DejaVu font (installed with fonts-dejavu-core, rendered by rsvg-convert).
std::string Text(const std::string& s, double x, double y, double size, const std::string& fill,
                 bool bold = true, const std::string& anchor = "middle",
                 const std::string& extra = "");

}  // namespace cw::assetgen
