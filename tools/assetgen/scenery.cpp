// Backgrounds, transition overlays and particle sprites.
#include <cmath>
#include <numbers>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {
namespace {

// Draws full-screen backgrounds, foam overlays and small particles as SVG text. The helpers at the
// top each return one or a few elements, and the scene functions join them from back to front, so
// later pieces cover earlier ones. Full-screen pictures go through SvgDoc with the origin at the
// top left, particles through SvgCentred with the origin in the middle. AddScenery registers the
// results, and the width it passes must match the width drawn.
const std::string kI = kInk;
constexpr double kPi = std::numbers::pi;
// Begins with a space because it is appended straight after the closing quote of another
// attribute.
std::string St(double w) {
  return " stroke=\"" + kI + "\" stroke-width=\"" + N(w) + "\" stroke-linejoin=\"round\"";
}
std::string Circ(double x, double y, double r, const std::string& fill, double w = 0,
                 const std::string& extra = "") {
  // With w at 0 no stroke is written, which leaves extra free to bring its own, as the bubble
  // particle does. Giving both would repeat an attribute, which XML does not allow.
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r) + "\" fill=\"" + fill +
         "\"" + (w > 0 ? St(w) : "") + extra + "/>";
}
std::string Rect(double x, double y, double w, double h, double r, const std::string& fill,
                 double sw = 0, const std::string& extra = "") {
  return "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(w) + "\" height=\"" + N(h) +
         "\" rx=\"" + N(r) + "\" fill=\"" + fill + "\"" + (sw > 0 ? St(sw) : "") + extra + "/>";
}
std::string Path(const std::string& d, const std::string& fill, double w = 0,
                 const std::string& extra = "") {
  return "<path d=\"" + d + "\" fill=\"" + fill + "\"" + (w > 0 ? St(w) : "") + extra + "/>";
}
// The id sky is fixed, so a picture can hold only one of these.
std::string Sky(const std::string& top, const std::string& bottom) {
  return "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
         "stop-color=\"" +
         top + "\"/><stop offset=\"1\" stop-color=\"" + bottom + "\"/></linearGradient></defs>" +
         Rect(0, 0, 1920, 1080, 0, "url(#sky)");
}
std::string Cloud(double x, double y, double s) {
  // The arcs use relative steps. At scale 1 and centre (0, 0) the path goes from (-90, 30) to
  // (-50, -30), (50, -40) and (90, 30), and Z closes it with a flat base 180 px wide.
  std::string d = "M" + P(x - 90 * s, y + 30 * s) + " a" + N(40 * s) + "," + N(40 * s) + " 0 0 1 " +
                  P(40 * s, -60 * s) + " a" + N(55 * s) + "," + N(55 * s) + " 0 0 1 " +
                  P(100 * s, -10 * s) + " a" + N(40 * s) + "," + N(40 * s) + " 0 0 1 " +
                  P(40 * s, 70 * s) + "Z";
  return Path(d, "#ffffff", 5);
}
// Wave of the given period across [0, 1920]; a whole number of periods keeps it seamless. The
// outline starts and ends past both edges, so no side of it is drawn where the picture wraps.
std::string Hills(double base, double amp, int periods, const std::string& fill, double phase = 0) {
  // With 2 periods one wave is 960 px long, so x 0 and x 1920 have the same height. Base 420 and
  // amp 40 put the line between y 380 and 460.
  auto y = [&](double x) { return base + amp * std::sin(phase + 2 * kPi * periods * x / 1920.0); };
  // The lower corners lie at y 1110, under the 1080 px picture, so the bottom line stays out of
  // sight as well.
  std::string d = "M-32,1110 L-32," + N(y(-32));
  for (int x = -16; x <= 1952; x += 16) d += " L" + P(x, y(x));
  return Path(d + " L1952,1110Z", fill, 5);
}
// x, y is the foot of the tree, but the trunk goes 10 * s deeper so that ground drawn later can
// cover its end. The crown reaches down to y - 38 * s and overlaps the top of the trunk by 12 * s.
std::string Tree(double x, double y, double s) {
  return Rect(x - 10 * s, y - 50 * s, 20 * s, 60 * s, 6 * s, "#a0673a", 4) +
         Circ(x, y - 90 * s, 52 * s, "#3fcf5a", 5) +
         Circ(x - 16 * s, y - 106 * s, 16 * s, "#7fe08e");
}

// The road the cut and finish scenes drive on, one screen at 100 px per unit, shown at scale 1
// centred on the camera. The vehicles' centres are at world y -0.5 (picture y 590), their
// wheels touch down between picture y 735 and 780: the far kerb runs behind the bodies, well
// above the wheels, and the wheels roll on the asphalt. The clouds keep clear of the top edge.
std::string Road() {
  std::string s = Sky("#7fd3ff", "#d8f3ff");
  // Each piece that can cross the seam is drawn again one width to the left.
  for (double shift : {0.0, -1920.0}) {
    // The cloud at x 2100 lies outside the picture in the first pass and shows at 180 in the
    // second.
    s += Cloud(300 + shift, 190, 1.0) + Cloud(1050 + shift, 150, 0.8) +
         Cloud(1650 + shift, 230, 1.1) + Cloud(2100 + shift, 160, 0.7);
  }
  s += Hills(420, 40, 2, "#9be3a0") + Hills(480, 30, 3, "#6fd27b", 1.0);
  // Six trees 320 px apart fill exactly 1920, so the gap from the last tree at 1740 to the first
  // one of the next repeat is 320 too.
  for (int i = 0; i < 6; ++i) s += Tree(i * 320 + 140, 545, i % 2 ? 0.9 : 1.1);
  // Covers the feet of the trees, so it must come after them. It starts at -10 and is 1940 wide to
  // keep its side lines out of the picture.
  s += Rect(-10, 535, 1940, 45, 0, "#5ec46a", 5);
  s += Rect(-10, 575, 1940, 36, 0, "#e9edf5", 5);
  // The 80 px pattern fits 24 times into 1920, so red and white keep alternating across the seam.
  for (int x = 0; x < 1920; x += 80) s += Rect(x, 577, 40, 32, 0, "#ff4d5a");
  s += Rect(-10, 611, 1940, 480, 0, "#5b6072", 5);
  // The 240 px step fits 8 times. The last dash ends at 1860 and the next repeat starts 40 px in,
  // which gives the usual gap of 100.
  for (int x = 40; x < 1920; x += 240) s += Rect(x, 900, 140, 22, 11, "#ffffff");
  return SvgDoc(1920, 1080, 0, 0, 1920, 1080, s);
}

std::string Menu() {
  std::string s = Sky("#5cc8ff", "#c9efff");
  s += Circ(1640, 200, 110, "#ffe066", 6) + Circ(1640, 200, 150, "#ffe066", 0, " opacity=\"0.25\"");
  s += Cloud(300, 200, 1.2) + Cloud(900, 130, 0.9) + Cloud(1300, 260, 0.8);
  s += Hills(640, 50, 2, "#9be3a0") + Hills(720, 35, 3, "#6fd27b", 2.0);
  Rng rng("menu");
  for (int i = 0; i < 22; ++i) {
    double x = rng.Range(40, 1880), y = rng.Range(60, 600), r = rng.Range(14, 46);
    s += Circ(x, y, r, "#eaf8ff", 4, " fill-opacity=\"0.55\"") +
         Circ(x - r * 0.35, y - r * 0.35, r * 0.25, "#ffffff");
  }
  // The kerb from y 820 to 850 is drawn second and hides the upper line of the road at 840.
  s += Rect(-10, 840, 1940, 250, 0, "#5b6072", 5) + Rect(-10, 820, 1940, 30, 0, "#e9edf5", 5);
  return SvgDoc(1920, 1080, 0, 0, 1920, 1080, s);
}

std::string Bay() {
  std::string s = Rect(0, 0, 1920, 1080, 0, "#cfeeff");
  // Ten rows of 80 px end exactly at the floor, y 800. Every other row starts at -40, which shifts
  // it by half a tile, and tiles of 74 px leave 6 px joints that show the background.
  for (int y = 0; y < 800; y += 80)
    for (int x = (y / 80) % 2 * -40; x < 1920; x += 80)
      s += Rect(x + 3, y + 3, 74, 74, 8, (x / 80 + y / 80) % 2 ? "#bfe6fb" : "#d9f2ff");
  // The sign hangs between the tool bar (top centre, to x 1340) and the speaker button (top right,
  // from x 1760); the scene raises the picture by 50 px, so it shows from y 50 down.
  s += Rect(1380, 95, 350, 110, 34, "#3d8bff", 6) + Text("CAR WASH", 1555, 168, 52, "#ffffff");
  for (int i = 0; i < 4; ++i) s += Rect(120 + i * 480, 240, 200, 24, 12, "#fff6c8", 4);
  s += Rect(-10, 800, 1940, 290, 0, "#6b7287", 6);
  // Slanted stripes, 50 px of every 100, leaning 30 px to the left over a height of 40. The first
  // one starts at the corner (0, 800) and runs out of the picture at (-30, 840).
  for (int x = 0; x < 1920; x += 100)
    s += Path("M" + P(x, 800) + " L" + P(x + 50, 800) + " L" + P(x + 20, 840) + " L" +
                  P(x - 30, 840) + "Z",
              "#ffd23f");
  // The stripes cover the floor's upper line, so an unfilled rectangle draws it again.
  s += Rect(-10, 800, 1940, 40, 0, "none", 6);
  s += Rect(760, 960, 400, 40, 12, "#48506a", 4);
  // Thirteen slots from x 780 to 1154, all inside the grate that spans 760 to 1160.
  for (int x = 780; x < 1150; x += 30) s += Rect(x, 968, 14, 24, 5, "#2b2f3d");
  return SvgDoc(1920, 1080, 0, 0, 1920, 1080, s);
}

std::string Loading() {
  std::string s = Sky("#3d8bff", "#7fd3ff");
  Rng rng("loading");
  for (int i = 0; i < 40; ++i) {
    double x = rng.Range(0, 1920), y = rng.Range(0, 1080), r = rng.Range(16, 70);
    // The highlight sits up and to the left by 0.35 of the radius, so it stays inside bubbles of
    // any size.
    s += Circ(x, y, r, "#eaf8ff", 4, " fill-opacity=\"0.35\"") +
         Circ(x - r * 0.35, y - r * 0.35, r * 0.22, "#ffffff", 0, " opacity=\"0.8\"");
  }
  return SvgDoc(1920, 1080, 0, 0, 1920, 1080, s);
}

// A wall of foam with a bubbly edge on the given sides, for sliding across the screen.
std::string FoamWall(int w, bool left_edge, bool right_edge, const std::string& seed) {
  Rng rng(seed);
  // Blue rims and white fills are collected apart and joined later, so all the white lies above
  // all the blue. The bubbles merge into one mass with a rim only on the outside.
  std::string outline, fill;
  // A bubbly side is set in by 90, the upper limit of the bubble radius, so the white stays within
  // the picture. A plain side runs 20 past the edge: a width of 1100 with only the right edge
  // bubbly gives -20 to 1010.
  double x0 = left_edge ? 90 : -20, x1 = right_edge ? w - 90 : w + 20;
  outline += Rect(x0, -20, x1 - x0, 1120, 0, "#a9cbe8");
  fill += Rect(x0, -20, x1 - x0, 1120, 0, "#ffffff");
  for (int side = 0; side < 2; ++side) {
    if ((side == 0 && !left_edge) || (side == 1 && !right_edge)) continue;
    double ex = side == 0 ? x0 : x1;
    // The step of at most 80 is less than the smallest bubble's diameter of 110, so neighbours
    // overlap and the edge has no holes. The last bubble sits at y 1040 or lower and reaches past
    // the bottom at 1080.
    for (double y = -40; y < 1120; y += rng.Range(50, 80)) {
      double r = rng.Range(55, 90);
      outline += Circ(ex, y, r + 6, "#a9cbe8");
      fill += Circ(ex, y, r, "#ffffff");
    }
  }
  std::string s = outline + fill;
  // Whole-number division gives 60 bubbles for the 2400 px wall and 27 for 1100 px. Centres keep
  // 40 px from the sides and radii stay within 34, so none sticks out.
  for (int i = 0; i < w / 40; ++i) {
    double x = rng.Range(x0 + 40, x1 - 40), y = rng.Range(20, 1060), r = rng.Range(10, 34);
    s += Circ(x, y, r, "#e3f1fc", 3, " stroke-opacity=\"0.25\"");
  }
  return SvgDoc(w, 1080, 0, 0, w, 1080, s);
}

// A kind that is not listed falls through to confetti. The sizes used here are repeated in
// AddScenery as render widths.
std::string Particle(const std::string& kind) {
  std::string s;
  if (kind == "bubble") {
    s = Circ(0, 0, 40, "#dff3ff", 0,
             " fill-opacity=\"0.6\" stroke=\"#5fb4e8\" stroke-width=\"4\"") +
        Circ(-14, -14, 10, "#ffffff") + Circ(16, 18, 5, "#ffffff", 0, " opacity=\"0.7\"");
    return SvgCentred(96, 96, s);
  }
  if (kind == "foam") {
    // The blue discs are 4 px larger than the white ones and all come first, which leaves a rim
    // around the joined shape only.
    s = Circ(-14, 6, 24, "#a9cbe8") + Circ(14, 4, 22, "#a9cbe8") + Circ(0, -14, 22, "#a9cbe8");
    s += Circ(-14, 6, 20, "#ffffff") + Circ(14, 4, 18, "#ffffff") + Circ(0, -14, 18, "#ffffff");
    return SvgCentred(96, 96, s);
  }
  if (kind == "drop") {
    s = Path("M0,-28 C6,-16 18,-4 18,8 A18,18 0 0 1 -18,8 C-18,-4 -6,-16 0,-28Z", "#6fd0ff", 4) +
        "<ellipse cx=\"-6\" cy=\"6\" rx=\"4\" ry=\"8\" fill=\"#ffffff\"/>";
    return SvgCentred(64, 64, s);
  }
  if (kind == "splash") {
    for (int i = 0; i < 7; ++i) {
      // The seven angles run from -180 to 0 degrees in steps of 30. As y points down, negative
      // sines point up and the rays form a fan over the upper half. The middle one goes from (0,
      // 8) to (0, -26), with its drop at (0, -36).
      double a = -kPi + i * kPi / 6;
      s += "<path d=\"M" + P(12 * std::cos(a), 20 + 12 * std::sin(a)) + " L" +
           P(46 * std::cos(a), 20 + 46 * std::sin(a)) +
           "\" stroke=\"#6fd0ff\" stroke-width=\"10\" stroke-linecap=\"round\"/>";
      s += Circ(56 * std::cos(a), 20 + 56 * std::sin(a), 7, "#6fd0ff");
    }
    s += "<ellipse cx=\"0\" cy=\"30\" rx=\"44\" ry=\"12\" fill=\"#a6defc\"/>";
    return SvgCentred(128, 128, s);
  }
  if (kind == "sparkle") {
    s = Path("M0,-42 Q6,-6 42,0 Q6,6 0,42 Q-6,6 -42,0 Q-6,-6 0,-42Z", "#fff3a0", 4) +
        Circ(0, 0, 8, "#ffffff");
    return SvgCentred(96, 96, s);
  }
  if (kind == "star") {
    s = Path(StarPath(0, 3, 40, 17, 5), "#ffd23f", 4);
    return SvgCentred(96, 96, s);
  }
  if (kind == "mud") {
    Rng rng("mudp");
    s = Path(BlobPath(rng, 0, 0, 30, 9, 0.5), "#7a4e2a") + Circ(30, -20, 7, "#7a4e2a") +
        Circ(-28, 24, 5, "#7a4e2a") + Path(BlobPath(rng, -6, -6, 11, 7, 0.4), "#a8743f");
    return SvgCentred(96, 96, s);
  }
  // confetti: white, so each burst tints it a colour of its own
  s = "<rect x=\"-10\" y=\"-16\" width=\"20\" height=\"32\" rx=\"4\" fill=\"#ffffff\" "
      "transform=\"rotate(25)\"" +
      St(3) + "/>";
  return SvgCentred(64, 64, s);
}

}  // namespace

void AddScenery(AssetList& out) {
  out.Add("Backgrounds/road", "background", 1920, Road());
  out.Add("Backgrounds/menu", "background", 1920, Menu());
  out.Add("Backgrounds/washing_bay", "background", 1920, Bay());
  out.Add("Backgrounds/loading", "background", 1920, Loading());
  // The fully foamed part is 2220 px wide, more than the 1920 px of a background. The two curtains
  // below have 1010 px each, 2020 together. Their different seeds give them different edges.
  out.Add("Transitions/foam_wipe", "transition", 2400, FoamWall(2400, true, true, "wipe"));
  out.Add("Transitions/curtain_left", "transition", 1100, FoamWall(1100, false, true, "cl"));
  out.Add("Transitions/curtain_right", "transition", 1100, FoamWall(1100, true, false, "cr"));
  // White at the centre and fully clear at 256 px, where the circle meets the picture's edge, so
  // no border shows.
  out.Add(
      "Transitions/flash", "transition", 512,
      SvgCentred(
          512, 512,
          "<defs><radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ffffff\"/>"
          "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/></radialGradient></defs>"
          "<circle r=\"256\" fill=\"url(#g)\"/>"));
  // Widths follow the SvgCentred calls in Particle: 128 for splash, 64 for drop and confetti, 96
  // for the others. A new kind needs a branch there and, if it is not 96 wide, a case here.
  for (const char* k : {"bubble", "foam", "drop", "splash", "sparkle", "star", "mud", "confetti"})
    out.Add(std::string("Particles/") + k, "particle",
            std::string(k) == "splash"                                   ? 128
            : (std::string(k) == "drop" || std::string(k) == "confetti") ? 64
                                                                         : 96,
            Particle(k));
}

}  // namespace cw::assetgen
