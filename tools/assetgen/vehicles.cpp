// Vehicle bodies and their per-vehicle layers. Every layer is clipped to the body's own shell
// shapes, so dirt, soap and water can never spill outside the silhouette.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {
namespace {

using nlohmann::json;

// Builds the SVG pictures of each vehicle in a JSON description: the body, four see-through layers
// (two of dirt, one of soap, one of water), and sets of paint and sticker textures. AddVehicles
// drives it: Parse checks one entry and turns it into a Vehicle, then the content builders scatter
// shapes over the shell with a seeded generator, and the wrappers clip, mask and frame them.
// Coordinates are art pixels with the origin at the body's centre and y down, which lets pictures
// with different frames line up. The fragments refer to each other by id (shell, inside, body,
// shade), so a document must define an id before its content can use it. Bad input throws, which
// ends the whole run of vehicles.
constexpr double kWheelRadius = 75;

// Being noreturn, it lets callers go straight on after a failed check. Parse passes "?" as the
// vehicle while the name itself is not known yet.
[[noreturn]] void Fail(const std::string& vehicle, const std::string& what) {
  throw std::runtime_error("vehicles.json: vehicle '" + vehicle + "': " + what);
}

// Both steps are checked: at() throws when the array is too short and get throws when the entry is
// not a number. Those exceptions come from the JSON library, so they do not name the vehicle as
// Fail does.
double Num(const json& a, size_t i) { return a.at(i).get<double>(); }

struct Box {
  // Starts inside out, so the first Add sets both corners at once. Until then w() and h() are
  // negative, and the box must not be used.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};

// Opening of the SVG element for a shape (no style, no closing), e.g. `<path d="..."`.
std::string Geom(const json& s) {
  // The first key found decides the shape, in the order poly, rect, circle, ellipse. AddToBox and
  // Inside test in the same order and must keep doing so, or the drawn shape and its bounds would
  // disagree. The optional third number of a poly point is its corner radius, 0 when left out.
  if (s.contains("poly")) {
    std::vector<std::array<double, 3>> pts;
    for (const auto& p : s["poly"])
      pts.push_back({Num(p, 0), Num(p, 1), p.size() > 2 ? Num(p, 2) : 0});
    return "<path d=\"" + RoundedPolyPath(pts) + "\"";
  }
  if (s.contains("rect")) {
    const auto& r = s["rect"];
    return "<rect x=\"" + N(Num(r, 0)) + "\" y=\"" + N(Num(r, 1)) + "\" width=\"" + N(Num(r, 2)) +
           "\" height=\"" + N(Num(r, 3)) + "\" rx=\"" + N(r.size() > 4 ? Num(r, 4) : 0) + "\"";
  }
  if (s.contains("circle")) {
    const auto& c = s["circle"];
    return "<circle cx=\"" + N(Num(c, 0)) + "\" cy=\"" + N(Num(c, 1)) + "\" r=\"" + N(Num(c, 2)) +
           "\"";
  }
  if (s.contains("ellipse")) {
    const auto& e = s["ellipse"];
    return "<ellipse cx=\"" + N(Num(e, 0)) + "\" cy=\"" + N(Num(e, 1)) + "\" rx=\"" + N(Num(e, 2)) +
           "\" ry=\"" + N(Num(e, 3)) + "\"";
  }
  // An empty result means the part has no plain geometry. Parse uses it to reject shell parts, and
  // BodyMask to skip decor that leaves nothing to cut out.
  return "";
}

// Grows the box rather than replacing it, so one box can gather several parts. Corner rounding and
// outline width are not counted, and a part with none of the four shapes leaves the box as it was.
void AddToBox(const json& s, Box& b) {
  if (s.contains("poly")) {
    for (const auto& p : s["poly"]) b.Add(Num(p, 0), Num(p, 1));
  } else if (s.contains("rect")) {
    const auto& r = s["rect"];
    b.Add(Num(r, 0), Num(r, 1));
    b.Add(Num(r, 0) + Num(r, 2), Num(r, 1) + Num(r, 3));
  } else if (s.contains("circle")) {
    const auto& c = s["circle"];
    b.Add(Num(c, 0) - Num(c, 2), Num(c, 1) - Num(c, 2));
    b.Add(Num(c, 0) + Num(c, 2), Num(c, 1) + Num(c, 2));
  } else if (s.contains("ellipse")) {
    const auto& e = s["ellipse"];
    b.Add(Num(e, 0) - Num(e, 2), Num(e, 1) - Num(e, 3));
    b.Add(Num(e, 0) + Num(e, 2), Num(e, 1) + Num(e, 3));
  }
}

// Rough point-in-shape test (corners taken as sharp), only used to place blobs; the clip path
// is what really keeps the layers inside.
bool Inside(const json& s, double x, double y) {
  if (s.contains("poly")) {
    const auto& p = s["poly"];
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too. With no
    // points the start value wraps round, but the loop body never runs.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      double xi = Num(p[i], 0), yi = Num(p[i], 1), xj = Num(p[j], 0), yj = Num(p[j], 1);
      // Counts the edges crossed by a ray going right from the point; an odd count means inside.
      // For a square from (0,0) to (10,10) and the point (5,5), the left side fails 5 < 0 and the
      // right side passes 5 < 10, so it flips once. Level edges fail the first half, which also
      // keeps yj - yi from being zero in the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  }
  Box b;
  AddToBox(s, b);
  // Scales the offset from the centre by the half width and half height, so circle and ellipse
  // share the unit circle test. Rects use the plain box test below, with their rounded corners
  // taken as square.
  if (s.contains("circle") || s.contains("ellipse")) {
    double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    double dx = (x - cx) / (b.w() / 2), dy = (y - cy) / (b.h() / 2);
    return dx * dx + dy * dy <= 1;
  }
  return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

struct Vehicle {
  std::string name;
  int w = 0, h = 0;
  // Kept as raw JSON because the drawing code reads optional keys such as fill, nopaint, clip and
  // light from each part. Array order is drawing order.
  json shell, decor;
  std::vector<Pt> wheels;  // centres in art pixels
  // Runs parallel to wheels: entry i is the radius of wheel i, so the two must be filled together.
  std::vector<double> wheel_r;
  // Each is x, y and a size, which StickerTexture enlarges before drawing.
  std::vector<std::array<double, 3>> sticker_spots;
  Pt dirt_offset, water_offset;  // art pixels (y down)
  Box box;                       // of the shell

  bool InShell(double x, double y) const {
    // The shell is the union of its parts, so a point in an overlap counts once and the first
    // match settles it.
    for (const auto& s : shell)
      if (Inside(s, x, y)) return true;
    return false;
  }
  // Random point inside the shell (gives up after many tries and returns the box centre).
  Pt Sample(Rng& rng, double y_lo = -1e9, double y_hi = 1e9) const {
    // Draws from the bounding box and throws away points outside the shell, so the number of
    // random values used depends on the shape. The optional y limits narrow the box but never
    // widen it. The centre returned at the end may lie outside the shell, for example in a gap
    // between parts.
    for (int i = 0; i < 200; ++i) {
      // Braces evaluate their values left to right, so x is drawn before y. With parentheses
      // around function arguments that order would not be fixed.
      Pt p{rng.Range(box.x0, box.x1), rng.Range(std::max(box.y0, y_lo), std::min(box.y1, y_hi))};
      if (InShell(p.x, p.y)) return p;
    }
    return {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
  }
  double ShellArea() const {
    // Estimates the area by the share of 4000 random points that hit the shell, which handles
    // overlapping parts without counting them twice. A box of 600 by 200 with 3000 hits gives
    // 120000 * 3000 / 4000 = 90000. The generator is its own, so the callers' random sequences are
    // left untouched.
    Rng rng("area" + name);
    int in = 0;
    for (int i = 0; i < 4000; ++i)
      if (InShell(rng.Range(box.x0, box.x1), rng.Range(box.y0, box.y1))) ++in;
    return box.w() * box.h() * in / 4000.0;
  }
};

// One world unit is 100 art pixels and y changes sign, as the world counts up and the picture
// down: [1.2, -0.5] becomes (120, 50).
Pt WorldToArt(const json& v, const std::string& vehicle, const char* key) {
  if (!v.is_array() || v.size() != 2)
    Fail(vehicle, std::string("placement.") + key + " must be [x, y]");
  return {Num(v, 0) * 100, -Num(v, 1) * 100};
}

// Checks and converts one entry, throwing at the first thing that is wrong. Required keys are
// tested before they are read, because operator[] on a const JSON object needs the key to exist.
Vehicle Parse(const json& j, double third_scale) {
  Vehicle v;
  if (!j.contains("name") || !j["name"].is_string()) Fail("?", "missing name");
  v.name = j["name"];
  if (!j.contains("art") || !j.contains("placement")) Fail(v.name, "needs art and placement");
  const auto& art = j["art"];
  const auto& pl = j["placement"];
  if (!art.contains("size") || !art.contains("shell")) Fail(v.name, "art needs size and shell");
  v.w = art["size"].at(0);
  v.h = art["size"].at(1);
  v.shell = art["shell"];
  v.decor = art.value("decor", json::array());
  for (const auto& s : v.shell) {
    // Everything later appends a closing to Geom's result for each shell part without looking at
    // it, so a part without geometry has to be stopped here. Decor parts get no such check.
    if (Geom(s).empty()) Fail(v.name, "shell shapes must be poly, rect, circle or ellipse");
    AddToBox(s, v.box);
  }
  for (const char* k : {"Wheel1_pos", "Wheel2_pos"}) {
    if (!pl.contains(k)) Fail(v.name, std::string("missing placement.") + k);
    v.wheels.push_back(WorldToArt(pl[k], v.name, k));
    v.wheel_r.push_back(kWheelRadius);
  }
  // The third wheel is optional and the only one that is scaled: at a scale of 0.6 its radius is
  // 75 * 0.6 = 45.
  if (pl.contains("Wheel3_pos")) {
    v.wheels.push_back(WorldToArt(pl["Wheel3_pos"], v.name, "Wheel3_pos"));
    v.wheel_r.push_back(kWheelRadius * third_scale);
  }
  for (const char* k : {"VDirt_pos", "TC_pos", "DirtR_pos", "water_pos"})
    if (!pl.contains(k)) Fail(v.name, std::string("missing placement.") + k);
  v.dirt_offset = WorldToArt(pl["VDirt_pos"], v.name, "VDirt_pos");
  v.water_offset = WorldToArt(pl["water_pos"], v.name, "water_pos");
  // Only VDirt_pos is kept, as dirt_offset, and both dirt layers are framed with it. Different
  // values for the other two would be lost without notice, so they are refused.
  if (pl["TC_pos"] != pl["VDirt_pos"] || pl["DirtR_pos"] != pl["VDirt_pos"])
    Fail(v.name, "VDirt_pos, TC_pos and DirtR_pos share one layer frame and must be equal");
  for (const auto& s : art.value("sticker_spots", json::array()))
    v.sticker_spots.push_back({Num(s, 0), Num(s, 1), Num(s, 2)});
  return v;
}

// Several shapes in one clipPath clip to their union, so content may run across the seams between
// parts. Clipping goes by the geometry alone, which is why no fill is given.
std::string ShellClip(const Vehicle& v, const std::string& id) {
  std::string s = "<clipPath id=\"" + id + "\">";
  for (const auto& sh : v.shell) s += Geom(sh) + "/>";
  return s + "</clipPath>";
}

// A highlight fades out over the top 28 percent and a shadow sets in below 70 percent, with the
// middle left clear. The gradient has no units of its own, so it stretches over the bounding box
// of whatever it fills; here that is a BoxRect around the whole shell, which shades all parts as
// one body.
std::string ShadeGradient() {
  return "<linearGradient id=\"shade\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
         "<stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.38\"/>"
         "<stop offset=\"0.28\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>"
         "<stop offset=\"0.7\" stop-color=\"#000000\" stop-opacity=\"0\"/>"
         "<stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0.2\"/></linearGradient>";
}

// Reaches 10 pixels past the box on each side, so the rectangle's own edge stays out of the
// picture once it is clipped to the shell.
std::string BoxRect(const Box& b, const std::string& fill, const std::string& extra = "") {
  return "<rect x=\"" + N(b.x0 - 10) + "\" y=\"" + N(b.y0 - 10) + "\" width=\"" + N(b.w() + 20) +
         "\" height=\"" + N(b.h() + 20) + "\" fill=\"" + fill + "\" " + extra + "/>";
}

std::string ShellStrokes(const Vehicle& v) {
  std::string s;
  for (const auto& sh : v.shell)
    s += Geom(sh) + " fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"" + N(kLine) +
         "\" stroke-linejoin=\"round\"/>";
  return s;
}

// Finishes the tag that Geom leaves open. A stroke of 0 or less draws no outline.
std::string StyledGeom(const json& s, const std::string& fill, double stroke = kLineThin) {
  std::string st = stroke > 0 ? " stroke=\"" + std::string(kInk) + "\" stroke-width=\"" +
                                    N(stroke) + "\" stroke-linejoin=\"round\""
                              : "";
  return Geom(s) + " fill=\"" + fill + "\"" + st + "/>";
}

std::string Window(const json& s, int idx) {
  Box b;
  AddToBox(s, b);
  std::string id = "win" + std::to_string(idx);
  std::string out = "<clipPath id=\"" + id + "\">" + Geom(s) + "/></clipPath>";
  // The glass goes down without an outline, then the glare, and the outline last, so the glare
  // cannot paint over the ink.
  out += Geom(s) + " fill=\"" + s.value("fill", std::string(kGlass)) + "\"/>";
  // Two slanted glare bars, leaning right by 0.6 of the height. For a window 200 wide and 100 high
  // at x 0, the first bar stands on 36 to 58 and meets the top at 96 to 118; the second, thinner
  // one stands on 72 to 82.
  double x = b.x0 + b.w() * 0.18, hh = b.h();
  out += "<g clip-path=\"url(#" + id + ")\" fill=\"#ffffff\" opacity=\"0.6\">";
  out += "<path d=\"M" + P(x, b.y1) + " L" + P(x + hh * 0.6, b.y0) + " L" +
         P(x + hh * 0.6 + 22, b.y0) + " L" + P(x + 22, b.y1) + "Z\"/>";
  out += "<path d=\"M" + P(x + 36, b.y1) + " L" + P(x + 36 + hh * 0.6, b.y0) + " L" +
         P(x + 46 + hh * 0.6, b.y0) + " L" + P(x + 46, b.y1) + "Z\"/></g>";
  out += Geom(s) + " fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"" + N(kLineThin + 1) +
         "\" stroke-linejoin=\"round\"/>";
  return out;
}

// Picks the drawing by the first key found, and falls back to a plain shape. idx must differ
// between the parts of one picture, because windows and waffles build their clip ids from it.
std::string Decor(const Vehicle& v, const json& s, int idx) {
  std::string fill = s.value("fill", std::string("#ffffff"));
  std::string ink = kInk;
  std::string out;
  // Windows leave before the "clip" flag is looked at, so that flag has no effect on them.
  if (s.value("window", false)) return Window(s, idx);
  if (s.contains("text")) {
    const auto& at = s["at"];
    out = Text(s["text"].get<std::string>(), Num(at, 0), Num(at, 1), s.value("size", 40.0), fill);
  } else if (s.contains("line")) {
    const auto& l = s["line"];
    out = "<path d=\"M" + P(Num(l[0], 0), Num(l[0], 1)) + " L" + P(Num(l[1], 0), Num(l[1], 1)) +
          "\" stroke=\"" + ink +
          "\" stroke-opacity=\"0.55\" stroke-width=\"4\" stroke-linecap=\"round\"/>";
  } else if (s.contains("checker")) {
    const auto& c = s["checker"];
    double x = Num(c, 0), y = Num(c, 1), w = Num(c, 2), h = Num(c, 3), cell = Num(c, 4);
    out = "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(w) + "\" height=\"" + N(h) +
          "\" fill=\"#ffffff\"/><g fill=\"" + fill + "\">";
    // Picks the whole number of rows that brings their height nearest to cell / 1.4, then
    // stretches them to fill h. With h 30 and cell 14 that is 30 / 10 = 3 rows of 10.
    int rows = static_cast<int>(std::round(h / (cell / 1.4)));
    // When h is small against the cell, rows can round to 0; the max avoids dividing by it, and
    // only the white panel and its frame are drawn.
    double ch = h / std::max(rows, 1);
    for (int r = 0; r < rows; ++r)
      for (double cx = x + (r % 2) * cell; cx < x + w; cx += 2 * cell)
        out += "<rect x=\"" + N(cx) + "\" y=\"" + N(y + r * ch) + "\" width=\"" + N(cell) +
               "\" height=\"" + N(ch) + "\"/>";
    out += "</g><rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(w) + "\" height=\"" +
           N(h) + "\" fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"3\"/>";
  } else if (s.contains("rungs")) {
    const auto& r = s["rungs"];
    double x = Num(r, 0), y = Num(r, 1), w = Num(r, 2), h = Num(r, 3);
    int n = r.at(4);
    out = "<g stroke=\"" + ink + "\" stroke-width=\"4\" stroke-linecap=\"round\">";
    // n counts the gaps, not the bars: n = 4 over a width of 80 puts bars at 20, 40 and 60, and
    // the two ends stay free.
    for (int i = 1; i < n; ++i) {
      double xx = x + w * i / n;
      out += "<path d=\"M" + P(xx, y + 5) + " L" + P(xx, y + h - 5) + "\"/>";
    }
    out += "<path d=\"M" + P(x + 6, y + h / 2) + " L" + P(x + w - 6, y + h / 2) +
           "\" stroke-opacity=\"0.25\"/></g>";
  } else if (s.contains("cross")) {
    const auto& c = s["cross"];
    double cx = Num(c, 0), cy = Num(c, 1), sz = Num(c, 2), t = sz / 3;
    // Twelve corners, clockwise from the top left of the upper arm. Each arm is a third of the
    // size wide; the eight outer corners are rounded by 5 and the four inner ones stay sharp.
    std::vector<std::array<double, 3>> p = {
        {cx - t / 2, cy - sz / 2, 5}, {cx + t / 2, cy - sz / 2, 5}, {cx + t / 2, cy - t / 2, 0},
        {cx + sz / 2, cy - t / 2, 5}, {cx + sz / 2, cy + t / 2, 5}, {cx + t / 2, cy + t / 2, 0},
        {cx + t / 2, cy + sz / 2, 5}, {cx - t / 2, cy + sz / 2, 5}, {cx - t / 2, cy + t / 2, 0},
        {cx - sz / 2, cy + t / 2, 5}, {cx - sz / 2, cy - t / 2, 5}, {cx - t / 2, cy - t / 2, 0}};
    out = "<path d=\"" + RoundedPolyPath(p) + "\" fill=\"" + fill + "\" stroke=\"" + ink +
          "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>";
  } else if (s.contains("star")) {
    const auto& c = s["star"];
    out = "<path d=\"" + StarPath(Num(c, 0), Num(c, 1), Num(c, 2), Num(c, 2) * 0.45, 5) +
          "\" fill=\"" + fill + "\" stroke=\"" + ink +
          "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>";
  } else if (s.contains("waffle")) {
    const auto& c = s["waffle"];
    double x = Num(c, 0), y = Num(c, 1), w = Num(c, 2), h = Num(c, 3);
    std::string id = "waf" + std::to_string(idx);
    out = "<clipPath id=\"" + id + "\"><path d=\"M" + P(x, y) + " L" + P(x + w, y) + " L" +
          P(x + w / 2, y + h) + "Z\"/></clipPath><g clip-path=\"url(#" + id +
          ")\" stroke=\"#c98a3c\" stroke-width=\"4\">";
    // Each step draws one diagonal to the right and one to the left, both at 45 degrees. The range
    // runs h past both sides because a line that starts outside the top edge can still cross the
    // triangle lower down.
    for (double t = -h; t < w + h; t += 18) {
      out += "<path d=\"M" + P(x + t, y) + " L" + P(x + t + h, y + h) + "\"/>";
      out += "<path d=\"M" + P(x + t, y) + " L" + P(x + t - h, y + h) + "\"/>";
    }
    out += "</g>";
  } else if (s.contains("awning")) {
    const auto& c = s["awning"];
    double x = Num(c, 0), y = Num(c, 1), w = Num(c, 2), h = Num(c, 3);
    // The odd count makes the first and last stripe the same colour. KeptShape divides by the same
    // 7 to find the depth of the hem, so the two must change together.
    int n = 7;
    double sw = w / n;
    for (int i = 0; i < n; ++i) {
      double sx = x + i * sw;
      std::string col = i % 2 ? "#ffffff" : "#ff4d7a";
      out += "<path d=\"M" + P(sx, y) + " L" + P(sx + sw, y) + " L" + P(sx + sw, y + h) + " A" +
             N(sw / 2) + " " + N(sw / 2) + " 0 0 1 " + P(sx, y + h) + "Z\" fill=\"" + col + "\"/>";
    }
    out += "<path d=\"M" + P(x, y) + " L" + P(x + w, y) + " L" + P(x + w, y + h);
    // The outline has just come down the right edge, so the scallops run from right to left. In
    // that direction sweep flag 1 makes them bulge downwards: a width of 140 gives stripes of 20
    // and a hem hanging 10 below y + h.
    for (int i = n - 1; i >= 0; --i)
      out += " A" + N(sw / 2) + " " + N(sw / 2) + " 0 0 1 " + P(x + i * sw, y + h);
    out +=
        "Z\" fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>";
  } else if (s.contains("cone")) {
    const auto& c = s["cone"];
    double cx = Num(c, 0), cy = Num(c, 1), sz = Num(c, 2);
    // Begins with the quote that closes the fill attribute, so it has to follow a colour directly.
    std::string st = "\" stroke=\"" + ink + "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>";
    out = "<path d=\"M" + P(cx - sz * 0.35, cy) + " L" + P(cx + sz * 0.35, cy) + " L" +
          P(cx, cy + sz * 0.9) + "Z\" fill=\"#f0b464" + st;
    out += "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy - sz * 0.2) + "\" r=\"" + N(sz * 0.38) +
           "\" fill=\"#8ee6ff" + st;
    out += "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy - sz * 0.62) + "\" r=\"" + N(sz * 0.3) +
           "\" fill=\"#ffe27a" + st;
  } else {
    out = StyledGeom(s, fill);
  }
  // Relies on the "shell" clip path that BodySvg defines in the same document.
  if (s.value("clip", false)) return "<g clip-path=\"url(#shell)\">" + out + "</g>";
  return out;
}

// Order makes the picture: shell fills, decor, wheel wells, shading, and the shell outlines last.
// The outlines are drawn a second time because decor, wells and later shell parts may have covered
// the first ones.
std::string BodySvg(const Vehicle& v) {
  std::string b = "<defs>" + ShellClip(v, "shell") + ShadeGradient() + "</defs>";
  b += "<g stroke-linejoin=\"round\">";
  for (const auto& s : v.shell) b += StyledGeom(s, s.value("fill", std::string("#cccccc")), kLine);
  int idx = 0;
  for (const auto& s : v.decor) b += Decor(v, s, idx++);
  // Dark wheel wells, cut through the stripes and panels; the wheel sprites sit on top of them.
  b += "<g clip-path=\"url(#shell)\">";
  // The wells are 10 wider than the wheels, 85 for a radius of 75. BodyMask cuts its holes to
  // match this size, so a change here needs one there.
  for (size_t i = 0; i < v.wheels.size(); ++i)
    b += "<circle cx=\"" + N(v.wheels[i].x) + "\" cy=\"" + N(v.wheels[i].y) + "\" r=\"" +
         N(v.wheel_r[i] + 10) + "\" fill=\"#3a3350\" stroke=\"" + kInk + "\" stroke-width=\"" +
         N(kLineThin) + "\"/>";
  b += "</g>";
  b += "<g clip-path=\"url(#shell)\">" + BoxRect(v.box, "url(#shade)") + "</g>";
  b += ShellStrokes(v) + "</g>";
  return SvgCentred(v.w, v.h, b);
}

// A layer picture of the body's size, grown so that its centre can sit at `offset` (art
// pixels) from the body's centre while still covering the whole body.
struct Frame {
  int w, h;
  // Top left corner of the picture, measured from the body's centre.
  double vx, vy;
};
Frame LayerFrame(const Vehicle& v, Pt offset) {
  // Growing by the offset on both sides keeps the offset in the middle and the body in view. A
  // body 600 wide with an offset of 30.2 gives gx 31, width 662 and vx 30.2 - 331 = -300.8, so the
  // view runs from -300.8 to 361.2 and contains -300 to 300.
  int gx = static_cast<int>(std::ceil(std::abs(offset.x)));
  int gy = static_cast<int>(std::ceil(std::abs(offset.y)));
  Frame f{v.w + 2 * gx, v.h + 2 * gy, 0, 0};
  f.vx = offset.x - f.w / 2.0;
  f.vy = offset.y - f.h / 2.0;
  return f;
}

// The body's inside, short of its outline: every shell part's fill less a band as wide as the
// outline ink (and a pixel each side for the two edges' anti-aliasing) along each part's edge. A layer masked by it
// never covers the ink, so nothing seems to stick out of the body where parts meet (a light bar
// on a roof, a ladder over a body).
std::string InsideMask(const Vehicle& v, const std::string& id) {
  // White shows and black hides. The mask area is set in drawing units, twice the body's size
  // around its centre, so it does not depend on the bounds of what is masked.
  std::string m = "<mask id=\"" + id + "\" maskUnits=\"userSpaceOnUse\" x=\"" + N(-v.w) +
                  "\" y=\"" + N(-v.h) + "\" width=\"" + N(2 * v.w) + "\" height=\"" + N(2 * v.h) +
                  "\"><g fill=\"#ffffff\">";
  for (const auto& s : v.shell) m += Geom(s) + "/>";
  m += "</g><g fill=\"none\" stroke=\"#000000\" stroke-width=\"" + N(kLine + 5) +
       "\" stroke-linejoin=\"round\">";
  // The black edges need a pass of their own after all the fills; in one loop, the fill of a later
  // part would whiten the edge of an earlier one. Only the inner half of each stroke matters, as
  // the outer half lies beyond that part.
  for (const auto& s : v.shell) m += Geom(s) + "/>";
  return m + "</g></mask>";
}

std::string LayerSvg(const Vehicle& v, Pt offset, const std::string& content,
                     const std::string& defs = "") {
  // Content is always given in body coordinates; the offset moves just the view. The view has the
  // same size as the picture, so the scale stays one to one.
  Frame f = LayerFrame(v, offset);
  std::string b = "<defs>" + ShellClip(v, "shell") + InsideMask(v, "inside") + defs +
                  "</defs><g clip-path=\"url(#shell)\"><g mask=\"url(#inside)\">" + content +
                  "</g></g>";
  return SvgDoc(f.w, f.h, f.vx, f.vy, f.w, f.h, b);
}

std::string Circle(double x, double y, double r, const std::string& attrs) {
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r) + "\" " + attrs + "/>";
}

// Counts follow the shell's area, so large and small vehicles look equally dirty: an area of 90000
// gives 13 blobs and 26 flecks. The light spots are collected apart and added last, which keeps
// them above all the mud. Opacity is set on the group, so overlapping blobs do not show through
// each other.
std::string DirtContent(const Vehicle& v, const std::string& seed) {
  Rng rng(seed);
  const char* muds[] = {"#7a4e2a", "#8c5a30", "#6b4423"};
  std::string s;
  double area = v.ShellArea();
  int blobs = static_cast<int>(area / 6500);
  std::string spots;
  for (int i = 0; i < blobs; ++i) {
    Pt p = v.Sample(rng);
    double r = rng.Range(16, 44);
    s += "<path d=\"" + BlobPath(rng, p.x, p.y, r, 9, 0.45) + "\" fill=\"" + muds[rng.Int(0, 2)] +
         "\"/>";
    spots += "<path d=\"" + BlobPath(rng, p.x - r * 0.2, p.y - r * 0.2, r * 0.4, 7, 0.4) +
             "\" fill=\"#a8743f\"/>";
  }
  // Thick mud along the bottom, thrown up by the wheels.
  for (double x = v.box.x0; x < v.box.x1; x += 22) {
    double y = v.box.y1 - rng.Range(0, 34);
    // Looks 8 pixels higher than the blob's centre, which may sit right on the bottom of the box,
    // and skips columns that the shell does not reach there.
    if (!v.InShell(x, y - 8)) continue;
    s += "<path d=\"" + BlobPath(rng, x, y, rng.Range(18, 32), 8, 0.5) + "\" fill=\"" +
         muds[rng.Int(0, 2)] + "\"/>";
  }
  for (int i = 0; i < blobs * 2; ++i) {
    Pt p = v.Sample(rng);
    s += Circle(p.x, p.y, rng.Range(3, 8), std::string("fill=\"") + muds[rng.Int(0, 2)] + "\"");
  }
  return "<g opacity=\"0.94\">" + s + spots + "</g>";
}

std::string RinseDirtContent(const Vehicle& v, const std::string& seed) {
  Rng rng(seed);
  std::string haze, streaks;
  double area = v.ShellArea();
  for (int i = 0; i < static_cast<int>(area / 11000); ++i) {
    Pt p = v.Sample(rng);
    haze += "<path d=\"" + BlobPath(rng, p.x, p.y, rng.Range(36, 70), 10, 0.3) + "\"/>";
  }
  for (double x = v.box.x0 + 8; x < v.box.x1; x += rng.Range(22, 44)) {
    // Only the height of this sample is used. The column comes from the sweep, so the new pair may
    // fall outside the shell and has to be tested again below.
    Pt top = v.Sample(rng, v.box.y0, v.box.y1 - 40);
    double y0 = top.y, len = rng.Range(40, 150), w = rng.Range(8, 16);
    if (!v.InShell(x, y0)) continue;
    streaks +=
        "<path d=\"M" + P(x, y0) + " L" + P(x, y0 + len) + "\" stroke-width=\"" + N(w) + "\"/>";
    // A bead at the foot of the streak, wider than the streak itself: for w 10 its radius is 7.5
    // against a half width of 5.
    streaks += Circle(x, y0 + len + w * 0.3, w * 0.75, "");
  }
  return "<g fill=\"#9a8266\" opacity=\"0.3\">" + haze + "</g>" +
         "<g stroke=\"#7d6248\" fill=\"#7d6248\" stroke-linecap=\"round\" opacity=\"0.72\">" +
         streaks + "</g>";
}

std::string SoapContent(const Vehicle& v, const std::string& seed) {
  Rng rng(seed);
  // Four strings for four levels. With all rims below all fills, overlapping circles merge into
  // one lump of foam with a rim only around the outside.
  std::string outline, fill, shade, bubbles;
  double area = v.ShellArea();
  int clusters = static_cast<int>(area / 2600);
  for (int c = 0; c < clusters; ++c) {
    Pt p = v.Sample(rng);
    int n = rng.Int(5, 9);
    for (int i = 0; i < n; ++i) {
      // Distance from the centre is drawn evenly, not by area, so the circles crowd towards the
      // middle of a cluster.
      double a = rng.Range(0, 2 * std::numbers::pi), d = rng.Range(0, 34);
      double x = p.x + d * std::cos(a), y = p.y + d * std::sin(a), r = rng.Range(14, 30);
      outline += Circle(x, y, r + 3, "");
      fill += Circle(x, y, r, "");
      // About half of the circles get a shadow to the lower right. It stays within its circle: for
      // r 20 the shift is about 7.8 and the radius 11, which reaches 18.8.
      if (rng.Uniform() < 0.5) shade += Circle(x + r * 0.25, y + r * 0.3, r * 0.55, "");
    }
  }
  for (int i = 0; i < clusters / 2; ++i) {
    Pt p = v.Sample(rng);
    double r = rng.Range(6, 17);
    bubbles +=
        Circle(p.x, p.y, r,
               "fill=\"#dff3ff\" fill-opacity=\"0.55\" stroke=\"#7fbfe8\" stroke-width=\"2.5\"");
    bubbles += Circle(p.x - r * 0.35, p.y - r * 0.35, r * 0.28, "fill=\"#ffffff\"");
  }
  return "<g fill=\"#a9cbe8\">" + outline + "</g><g fill=\"#ffffff\">" + fill +
         "</g><g fill=\"#e3f1fc\">" + shade + "</g>" + bubbles;
}

// A point 1.7 r above the centre, two curves down the sides and a half circle below. For r 10 the
// drop is 20 wide and runs from 17 above to 12 below cy.
std::string Drop(double cx, double cy, double r) {
  std::string d = "M" + P(cx, cy - 1.7 * r) + " C" + P(cx + 0.4 * r, cy - r) + " " +
                  P(cx + r, cy - 0.3 * r) + " " + P(cx + r, cy + 0.2 * r) + " A" + N(r) + " " +
                  N(r) + " 0 0 1 " + P(cx - r, cy + 0.2 * r) + " C" + P(cx - r, cy - 0.3 * r) +
                  " " + P(cx - 0.4 * r, cy - r) + " " + P(cx, cy - 1.7 * r) + "Z";
  return "<path d=\"" + d +
         "\" fill=\"#a6defc\" fill-opacity=\"0.85\" stroke=\"#3c9ad6\" stroke-width=\"2.5\"/>" +
         "<ellipse cx=\"" + N(cx - 0.35 * r) + "\" cy=\"" + N(cy - 0.1 * r) + "\" rx=\"" +
         N(r * 0.22) + "\" ry=\"" + N(r * 0.4) + "\" fill=\"#ffffff\"/>";
}

std::string WaterContent(const Vehicle& v, const std::string& seed) {
  Rng rng(seed);
  std::string sheen = "<g fill=\"#ffffff\" opacity=\"0.3\">";
  for (double x = v.box.x0 + 60; x < v.box.x1; x += rng.Range(150, 230)) {
    double w = rng.Range(30, 70), hh = v.box.h();
    sheen += "<path d=\"M" + P(x, v.box.y1) + " L" + P(x + hh * 0.5, v.box.y0) + " L" +
             P(x + hh * 0.5 + w, v.box.y0) + " L" + P(x + w, v.box.y1) + "Z\"/>";
  }
  sheen += "</g>";
  std::string tint = BoxRect(v.box, "#7fd0ff", "opacity=\"0.16\"");
  std::string trails =
      "<g stroke=\"#d8f2ff\" stroke-width=\"5\" stroke-linecap=\"round\" opacity=\"0.8\">";
  std::string drops;
  double area = v.ShellArea();
  for (int i = 0; i < static_cast<int>(area / 2300); ++i) {
    Pt p = v.Sample(rng);
    double r = rng.Range(5, 13);
    // About three in ten drops get a trail. It starts at least 20 above the centre, more than the
    // largest r of 13, and ends below the drop's tip, where the drop drawn later covers its end.
    if (rng.Uniform() < 0.3)
      trails += "<path d=\"M" + P(p.x, p.y - rng.Range(20, 60)) + " L" + P(p.x, p.y - r) + "\"/>";
    drops += Drop(p.x, p.y, r);
  }
  // From bottom to top: the tint, the slanted sheen, the trails, then the drops.
  return tint + sheen + trails + "</g>" + drops;
}

// Where a decor part that keeps its look covers the body (its own outline included).
std::string KeptShape(const json& s) {
  auto tri = [](double x0, double y0, double x1, double y1, double x2, double y2) {
    return "<path d=\"M" + P(x0, y0) + " L" + P(x1, y1) + " L" + P(x2, y2) + "Z\"";
  };
  if (s.contains("awning")) {  // the stripes and their scalloped hem
    const auto& c = s["awning"];
    const double sw = Num(c, 2) / 7;
    return "<rect x=\"" + N(Num(c, 0)) + "\" y=\"" + N(Num(c, 1)) + "\" width=\"" + N(Num(c, 2)) +
           "\" height=\"" + N(Num(c, 3) + sw / 2) + "\"/>";
  }
  // Repeats the proportions of the cone in Decor, as the waffle below repeats its triangle. A
  // change to either drawing must be made here as well, or paint would run over it or leave a gap
  // around it.
  if (s.contains("cone")) {
    const auto& c = s["cone"];
    const double cx = Num(c, 0), cy = Num(c, 1), sz = Num(c, 2);
    return tri(cx - sz * 0.35, cy, cx + sz * 0.35, cy, cx, cy + sz * 0.9) + "/>" +
           "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy - sz * 0.2) + "\" r=\"" + N(sz * 0.38) + "\"/>" +
           "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy - sz * 0.62) + "\" r=\"" + N(sz * 0.3) + "\"";
  }
  if (s.contains("waffle")) {
    const auto& c = s["waffle"];
    const double x = Num(c, 0), y = Num(c, 1), w = Num(c, 2), h = Num(c, 3);
    return tri(x, y, x + w, y, x + w / 2, y + h);
  }
  return Geom(s);
}

// Mask that lets paint and stickers onto the bodywork only: not onto the windows, the wheel
// arches, the lights or the parts that keep their look ("nopaint" shell and decor parts), and not
// over the outline ink, which the body picture under the paint keeps showing: the paint meets the
// ink's inner edge, so no rim of the old colour shows between them.
std::string BodyMask(const Vehicle& v) {
  std::string m = "<mask id=\"body\" maskUnits=\"userSpaceOnUse\" x=\"" + N(-v.w) + "\" y=\"" +
                  N(-v.h) + "\" width=\"" + N(2 * v.w) + "\" height=\"" + N(2 * v.h) +
                  "\">";
  // Shell parts in drawing order: what a later part covers is that part's.
  for (const auto& s : v.shell)
    m += Geom(s) + " fill=\"" + (s.value("nopaint", false) ? "#000000" : "#ffffff") + "\"/>";
  // The stroke of 6 widens each hole by 3 on every side, to take in the outline around the part.
  m += "<g fill=\"#000000\" stroke=\"#000000\" stroke-width=\"6\" stroke-linejoin=\"round\">";
  for (const auto& s : v.decor)
    if (s.value("window", false) || s.value("nopaint", false) || s.value("light", false)) {
      const std::string shape = KeptShape(s);
      // Decor without a covering shape, such as text or a line, gives an empty string and cuts
      // nothing.
      if (!shape.empty()) m += shape + "/>";
    }
  // Radius and group stroke add up: a wheel of 75 gives 84, and half the stroke of 6 takes the
  // hole to 87.
  for (size_t i = 0; i < v.wheels.size(); ++i)
    // The arch is drawn at wheel radius + 10 with a 4 px rim: cut to the rim's outer edge.
    m += "<circle cx=\"" + N(v.wheels[i].x) + "\" cy=\"" + N(v.wheels[i].y) + "\" r=\"" +
         N(v.wheel_r[i] + 9) + "\"/>";
  m += "</g><g fill=\"none\" stroke=\"#000000\" stroke-width=\"" + N(kLine) +
       "\" stroke-linejoin=\"round\">";
  // Comes after the white fills for the same reason as in InsideMask. The stroke here is exactly
  // as wide as the shell's ink, without the extra band, so paint reaches right up to it.
  for (const auto& s : v.shell) m += Geom(s) + "/>";
  return m + "</g></mask>";
}

std::string PaintTexture(const Vehicle& v, int k) {
  std::string defs = ShellClip(v, "shell") + ShadeGradient() + BodyMask(v) + PaintDefs(k, "pt");
  // Paint covers the shading of the body picture below it, so the same gradient is laid over the
  // paint again. The "pt" prefix must be the same for PaintDefs and PaintFill, since the fill
  // refers to those definitions.
  std::string b = "<defs>" + defs + "</defs><g clip-path=\"url(#shell)\"><g mask=\"url(#body)\">" +
                  BoxRect(v.box, PaintFill(k, "pt")) +
                  PaintExtras(k, v.box.x0, v.box.y0, v.box.w(), v.box.h()) +
                  BoxRect(v.box, "url(#shade)") + "</g></g>";
  return SvgCentred(v.w, v.h, b);
}

std::string StickerTexture(const Vehicle& v, int k) {
  std::string b = "<defs>" + ShellClip(v, "shell") + BodyMask(v) +
                  "</defs><g clip-path=\"url(#shell)\"><g mask=\"url(#body)\">";
  // The same sticker goes on each spot, at 1.5 times the listed size: 40 becomes 60. With no spots
  // the texture stays empty but is still added.
  for (const auto& s : v.sticker_spots) b += Decal(k, s[0], s[1], s[2] * 1.5);
  return SvgCentred(v.w, v.h, b + "</g></g>");
}

}  // namespace

void AddVehicles(const json& data, AssetList& out) {
  if (!data.contains("vehicles") || !data["vehicles"].is_array())
    throw std::runtime_error("vehicles.json: missing \"vehicles\" array");
  // One scale for the whole file, not for each vehicle.
  double third = data.value("third_wheel_scale", 0.6);
  for (const auto& j : data["vehicles"]) {
    Vehicle v = Parse(j, third);
    const std::string& n = v.name;
    out.Add("Vehicles/" + n, "vehicle", v.w, BodySvg(v));
    Pt zero{0, 0};
    // These frames only supply the widths passed to Add. LayerSvg works out its own from the
    // offset it gets, so each pair of calls must use the same offset.
    Frame fd = LayerFrame(v, v.dirt_offset), fw = LayerFrame(v, v.water_offset);
    // The seed joins the vehicle's name and a word for the layer, so each layer gets its own
    // pattern, and renaming a vehicle changes its patterns.
    out.Add("Layers/" + n + " dirt", "vehicle_layer", fd.w,
            LayerSvg(v, v.dirt_offset, DirtContent(v, n + "dirt")));
    out.Add("Layers/" + n + " rinse dirt", "vehicle_layer", fd.w,
            LayerSvg(v, v.dirt_offset, RinseDirtContent(v, n + "rinse")));
    // Soap is centred on the body, so its frame does not grow and the body's own width is right.
    out.Add("Layers/" + n + " soap", "vehicle_layer", v.w,
            LayerSvg(v, zero, SoapContent(v, n + "soap")));
    out.Add("Layers/" + n + " water", "vehicle_layer", fw.w,
            LayerSvg(v, v.water_offset, WaterContent(v, n + "water")));
    // Paints and stickers are numbered from 1 up to and including the count, and the number is
    // part of the output name.
    for (int k = 1; k <= kPaintCount; ++k)
      out.Add("Paints/" + n + "/paint_" + std::to_string(k), "paint_texture", v.w,
              PaintTexture(v, k));
    for (int k = 1; k <= kStickerCount; ++k)
      out.Add("Stickers/" + n + "/sticker_" + std::to_string(k), "sticker_texture", v.w,
              StickerTexture(v, k));
  }
}

}  // namespace cw::assetgen
