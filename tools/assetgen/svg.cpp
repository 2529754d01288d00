/*
 * Turns numbers and points into SVG text that callers join into pictures. N trims a number and P
 * pairs two; the path builders chain those pairs into closed outlines, and the el helpers put an
 * outline or shape into an element with an optional ink stroke. SvgDoc and SvgCentred wrap the
 * finished body. The only changing state is in Rng, where each draw moves the sequence on, so a
 * repeatable picture needs the same seed and the same order of draws.
 */
#include "tools/assetgen/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace cw::assetgen {

std::string N(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  // The decimal point stops the zero stripping: "100.00" ends as "100" and "2.50" as "2.5".
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // Small negatives such as -0.001 print as "-0.00" and would otherwise leave "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string P(double x, double y) { return N(x) + "," + N(y); }

std::string RoundedPolyPath(const std::vector<std::array<double, 3>>& pts) {
  const size_t n = pts.size();
  if (n < 3) return "";
  std::string d;
  for (size_t i = 0; i < n; ++i) {
    const auto& a = pts[(i + n - 1) % n];
    const auto& p = pts[i];
    const auto& b = pts[(i + 1) % n];
    double ax = a[0] - p[0], ay = a[1] - p[1];
    double bx = b[0] - p[0], by = b[1] - p[1];
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Half the shorter edge is the limit, so curves at neighbouring corners cannot overlap: edges
    // of 20 and 50 cut a radius of 15 down to 10.
    double r = std::min({p[2], la / 2, lb / 2});
    // A corner with almost no radius stays sharp, and repeated points leave here before the
    // divisions by la and lb.
    if (r <= 0.01 || la == 0 || lb == 0) {
      d += (i == 0 ? "M" : "L") + P(p[0], p[1]) + " ";
      continue;
    }
    double sx = p[0] + ax / la * r, sy = p[1] + ay / la * r;
    double ex = p[0] + bx / lb * r, ey = p[1] + by / lb * r;
    d += (i == 0 ? "M" : "L") + P(sx, sy) + " Q" + P(p[0], p[1]) + " " + P(ex, ey) + " ";
  }
  return d + "Z";
}

std::string SmoothClosedPath(const std::vector<Pt>& p) {
  const size_t n = p.size();
  if (n < 3) return "";
  std::string d = "M" + P(p[0].x, p[0].y);
  for (size_t i = 0; i < n; ++i) {
    const Pt& p0 = p[(i + n - 1) % n];
    const Pt& p1 = p[i];
    const Pt& p2 = p[(i + 1) % n];
    const Pt& p3 = p[(i + 2) % n];
    // Each handle lies along the line between the point's two neighbours, so the curve enters and
    // leaves a point in the same direction. With p0.x = 0, p1.x = 10 and p2.x = 30, c1.x is 15.
    Pt c1{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6};
    Pt c2{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6};
    d += " C" + P(c1.x, c1.y) + " " + P(c2.x, c2.y) + " " + P(p2.x, p2.y);
  }
  return d + "Z";
}

std::string StarPath(double cx, double cy, double ro, double ri, int n, double rot_deg) {
  std::string d;
  for (int i = 0; i < 2 * n; ++i) {
    // Outer and inner points alternate at half steps: five points from -90 degrees give -90, -54,
    // -18 and so on.
    double a = (rot_deg + i * 180.0 / n) * std::numbers::pi / 180.0;
    double r = (i % 2 == 0) ? ro : ri;
    d += (i == 0 ? "M" : "L") + P(cx + r * std::cos(a), cy + r * std::sin(a)) + " ";
  }
  return d + "Z";
}

// Hashes the seed with FNV-1a. A zero state is replaced because the xorshift steps in Uniform
// would never leave it.
Rng::Rng(const std::string& seed) : state_(1469598103934665603ull) {
  for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ull;
  if (state_ == 0) state_ = 88172645463325252ull;
}

double Rng::Uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // Keeps the top 53 bits, which a double holds exactly, so the result stays below 1.
  return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53);
}

double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

int Rng::Int(int lo, int hi) {
  // Expects hi to be at least lo. For 3 to 5, a draw of 0.99 gives 3 + 2 = 5.
  return lo + static_cast<int>(Uniform() * (hi - lo + 1)) % (hi - lo + 1);
}

std::string BlobPath(Rng& rng, double cx, double cy, double r, int points, double wobble) {
  std::vector<Pt> pts;
  double phase = rng.Range(0, 2 * std::numbers::pi);
  for (int i = 0; i < points; ++i) {
    double a = phase + 2 * std::numbers::pi * i / points;
    // The radius varies evenly around r: 10 with a wobble of 0.35 gives 8.25 to 11.75. A blob uses
    // one draw for the phase and one for each point.
    double rr = r * (1.0 - wobble / 2 + wobble * rng.Uniform());
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return SmoothClosedPath(pts);
}

std::string SvgDoc(double w, double h, double vx, double vy, double vw, double vh,
                   const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(w) + "\" height=\"" + N(h) +
         "\" viewBox=\"" + N(vx) + " " + N(vy) + " " + N(vw) + " " + N(vh) + "\">\n" + body +
         "\n</svg>\n";
}

std::string SvgCentred(int w, int h, const std::string& body) {
  return SvgDoc(w, h, -w / 2.0, -h / 2.0, w, h, body);
}

// The word goes in as it stands, so markup characters must already be escaped.
std::string Text(const std::string& s, double x, double y, double size, const std::string& fill,
                 bool bold, const std::string& anchor, const std::string& extra) {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" font-family=\"DejaVu Sans\" font-size=\"" +
         N(size) + "\"" + (bold ? " font-weight=\"bold\"" : "") + " text-anchor=\"" + anchor +
         "\" fill=\"" + fill + "\" " + extra + ">" + s + "</text>";
}

namespace el {
std::string St(double w) {
  return std::string(" stroke=\"") + kInk + "\" stroke-width=\"" + N(w) +
         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
}
// With w = 0 no stroke attributes are written, which leaves room for extra to bring its own; an
// attribute given twice would be invalid XML.
std::string Path(const std::string& d, const std::string& fill, double w, const std::string& extra) {
  return "<path d=\"" + d + "\" fill=\"" + fill + "\"" + (w > 0 ? St(w) : "") + extra + "/>";
}
std::string Circ(double x, double y, double r, const std::string& fill, double w, const std::string& extra) {
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r) + "\" fill=\"" + fill + "\"" +
         (w > 0 ? St(w) : "") + extra + "/>";
}
std::string Ell(double x, double y, double rx, double ry, const std::string& fill, double w,
                const std::string& extra) {
  return "<ellipse cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" rx=\"" + N(rx) + "\" ry=\"" + N(ry) +
         "\" fill=\"" + fill + "\"" + (w > 0 ? St(w) : "") + extra + "/>";
}
std::string Rect(double x, double y, double w, double h, double r, const std::string& fill, double sw,
                 const std::string& extra) {
  return "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(w) + "\" height=\"" + N(h) +
         "\" rx=\"" + N(r) + "\" fill=\"" + fill + "\"" + (sw > 0 ? St(sw) : "") + extra + "/>";
}
}  // namespace el

}  // namespace cw::assetgen
