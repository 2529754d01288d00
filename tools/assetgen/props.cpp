// Faces, washing tools, the two washing machines with their blink frames, the guidance hand.
#include <cmath>
#include <numbers>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {
namespace {

using namespace el;

// Draws faces, tools and washing machines as SVG text and adds them to the asset list. Each
// drawing function appends shapes to one string and wraps it with SvgCentred, so coordinates run
// from the middle of the picture with y pointing down. What is appended later is painted on top,
// which makes the order of the lines part of the drawing. Scattered details come from an Rng
// seeded with a text fixed for that picture and frame. AddFaces and AddProps are the entry points
// and decide the resource names.
const std::string kI = kInk;

// px and py shift the pupil away from the middle of the eye, and the white highlight moves along
// with it. The white is 34 wide to each side and the pupil's radius is 18, so a sideways shift
// beyond 16 would push the pupil over the rim.
std::string Eye(double cx, double cy, double px, double py) {
  return Ell(cx, cy, 34, 40, "#ffffff", 5) + Circ(cx + px, cy + py, 18, kI) +
         Circ(cx + px - 6, cy + py - 7, 6, "#ffffff");
}

// Any mood other than happy or sad draws the crying face, so a new mood needs its own branch
// before the last one.
std::string Face(const std::string& mood) {
  std::string s;
  if (mood == "happy") {
    s += Eye(-52, -40, 9, 3) + Eye(52, -40, 9, 3);
    s += Ell(-94, 16, 20, 12, "#ff7a9a", 0, " opacity=\"0.6\"") +
         Ell(94, 16, 20, 12, "#ff7a9a", 0, " opacity=\"0.6\"");
    // The mouth outline is used three times: as clip, as dark fill and as line. At the middle the
    // mouth runs from y 29 to 59, while the tongue runs from 50 to 82, so the clip cuts off the
    // tongue below the lip. The line comes last so that the tongue does not cover its inner half.
    s += "<clipPath id=\"m\"><path d=\"M-58,18 Q0,100 58,18 Q0,40 -58,18Z\"/></clipPath>";
    s += Path("M-58,18 Q0,100 58,18 Q0,40 -58,18Z", "#7a1f2b", 0);
    s += "<g clip-path=\"url(#m)\">" + Ell(8, 66, 28, 16, "#ff6f8a") + "</g>";
    s += Path("M-58,18 Q0,100 58,18 Q0,40 -58,18Z", "none", 5);
  } else if (mood == "sad") {
    s += Eye(-52, -36, 4, 14) + Eye(52, -36, 4, 14);
    s += Path("M-88,-82 Q-64,-96 -28,-102", "none", 7) + Path("M88,-82 Q64,-96 28,-102", "none", 7);
    s += Path("M-44,62 Q0,22 44,62", "none", 8);
  } else {  // cry
    s += Path("M-84,-38 Q-52,-64 -20,-38", "none", 7) + Path("M84,-38 Q52,-64 20,-38", "none", 7);
    s += Path("M-88,-84 Q-64,-96 -30,-100", "none", 6) + Path("M88,-84 Q64,-96 30,-100", "none", 6);
    // Two streams of tears and a few flying drops.
    for (int side : {-1, 1}) {
      double x = side * 52;
      // Both streams use the same offsets from x, so the right one is a shifted copy of the left
      // and not its mirror image.
      s += Path("M" + P(x - 12, -34) + " C" + P(x - 22, 0) + " " + P(x + 10, 20) + " " +
                    P(x - 4, 90) + " L" + P(x + 18, 90) + " C" + P(x + 26, 30) + " " + P(x + 4, 0) +
                    " " + P(x + 14, -34) + "Z",
                "#6fd0ff", 3.5);
      // Here the sideways offsets are multiplied by side. The drops start at x -110 and 110, 10 px
      // inside the 240 px wide picture.
      s += Path("M" + P(x + side * 58, -50) + " q" + P(side * 8, 10) + " 0,18 a9,9 0 0 1 " +
                    P(-18 * side, 0) + " q0,-8 " + P(side * 10, -18) + "Z",
                "#6fd0ff", 3);
    }
    s += Ell(0, 48, 36, 28, "#7a1f2b", 5) + Ell(0, 62, 20, 10, "#ff6f8a");
  }
  return SvgCentred(240, 200, s);
}

std::string Sponge() {
  std::string s = Rect(-100, -62, 200, 124, 30, "#ffd93b", kLine);
  s += Rect(-100, -62, 200, 34, 16, "#3fcf5a", kLine);
  Rng rng("sponge");
  // The ranges keep the holes on the yellow part: the green band ends at y -28 and the highest
  // hole reaches -17, while the lowest reaches 55 and the sponge ends at 62.
  for (int i = 0; i < 14; ++i)
    s += Ell(rng.Range(-80, 80), rng.Range(-10, 48), rng.Range(5, 10), rng.Range(4, 7), "#e2b21e");
  s += Rect(-86, -6, 70, 10, 5, "#ffffff", 0, " opacity=\"0.5\"");
  return SvgCentred(220, 150, s);
}

std::string Shower() {
  std::string s = Path("M60,-92 C96,-92 110,-40 70,-6 L40,24 L18,6 L50,-24 C72,-46 70,-66 54,-66Z",
                       "#3d8bff", kLine);
  s += Path("M-70,20 L20,-40 L60,20 Q60,60 0,80 L-40,80 Q-90,60 -70,20Z", "#c9ced8", kLine);
  s += Path("M-76,52 Q-10,78 56,34", "none", kLine);
  s += Ell(-16, 62, 70, 20, "#e9edf5", kLine, " transform=\"rotate(-18 -16 62)\"");
  // The holes follow the tilt of the head: 7 px up for every 22 px to the right is about 18
  // degrees, the angle of the ellipse above. They run from (-60, 76) to (28, 48).
  for (int i = -2; i <= 2; ++i) s += Circ(-16 + i * 22, 62 - i * 7, 4.5, "#3d8bff");
  return SvgCentred(240, 200, s);
}

// The shower's water: a column that leaves the nozzle 120 px wide and lands 150 px wide, as wide
// as the band the shower cleans at its scale while held (see assets/art/washing_pens.json).
std::string Jet(int frame) {
  Rng rng("jet" + std::to_string(frame));
  std::string s = Path("M-60,-78 L60,-78 L75,78 L-75,78Z", "#8fdcff", 0, " opacity=\"0.45\"");
  s += "<g stroke=\"#e8f8ff\" stroke-width=\"7\" stroke-linecap=\"round\" opacity=\"0.9\">";
  for (int i = 0; i < 7; ++i) {
    double t = (i - 3) / 3.0;
    // t goes from -1 to 1 over the seven streaks, and each streak spreads from t * 48 at the top
    // of the column to t * 66 at the bottom. The start moves down 8 px per frame, so its x is
    // interpolated over the 156 px height to stay on the slanted line: the last streak at y -70
    // starts at 48 + 18 * 8 / 156, about 48.9.
    double x0 = t * 48, x1 = t * 66, y0 = -78 + rng.Range(0, 24) + frame * 8;
    s += "<path d=\"M" + P(x0 + (x1 - x0) * (y0 + 78) / 156, y0) + " L" +
         P(x1, 72 - rng.Range(0, 30)) + "\"/>";
  }
  s += "</g>";
  for (int i = 0; i < 10; ++i)
    s += Circ(rng.Range(-68, 68), rng.Range(-50, 76), rng.Range(4, 8), "#ffffff", 0,
              " opacity=\"0.85\"");
  return SvgCentred(170, 160, s);
}

std::string Brush() {
  std::string s;
  // The bristles start at y 10 and the wood reaches down to 20, so the wood, drawn next, hides
  // their upper ends.
  for (int i = 0; i < 11; ++i)
    s += Rect(-96 + i * 18, 10, 12, 70, 6, i % 2 ? "#3d8bff" : "#6aa8ff", 3);
  s += Rect(-110, -20, 220, 40, 14, "#a0673a", kLine);
  s += Path("M-20,-20 L-36,-84 Q-36,-96 -22,-96 L22,-96 Q36,-96 36,-84 L20,-20Z", "#c98a52", kLine);
  s += Rect(-96, -12, 190, 8, 4, "#ffffff", 0, " opacity=\"0.35\"");
  return SvgCentred(240, 200, s);
}

std::string PaintBrush() {
  std::string s = "<g transform=\"rotate(-35)\">";
  s += Rect(-10, -22, 150, 44, 22, "#ff4d5a", kLine);
  s += Rect(-60, -26, 60, 52, 8, "#c9ced8", kLine);
  // PaintTip repeats this outline, the stroke below it, the rotation and the picture size. A
  // change to one must be made in both, or the paint no longer lies on the bristles.
  s += Path("M-60,-24 Q-120,-20 -140,0 Q-120,20 -60,24Z", "#ffd93b", kLine);
  s += Path("M-100,-14 Q-126,-4 -138,0", "none", 3);
  s += Rect(10, -12, 110, 8, 4, "#ffffff", 0, " opacity=\"0.45\"") + "</g>";
  return SvgCentred(300, 220, s);
}

// The brush's bristles dipped in paint k, on the brush's own canvas so it lies exactly over the
// bristles of Props/paint_brush: the tip shows the colour or pattern the brush will lay down.
std::string PaintTip(int k) {
  const std::string bristles = "M-60,-24 Q-120,-20 -140,0 Q-120,20 -60,24Z";
  std::string s = "<defs>" + PaintDefs(k, "t") + "<clipPath id=\"b\"><path d=\"" + bristles +
                  "\"/></clipPath></defs><g transform=\"rotate(-35)\">";
  // The rectangle from x -140 to -60 and y -26 to 26 encloses the whole bristle shape, and the
  // clip trims the paint to it. The same box is passed to PaintExtras.
  s += "<g clip-path=\"url(#b)\"><rect x=\"-140\" y=\"-26\" width=\"80\" height=\"52\" fill=\"" +
       PaintFill(k, "t") + "\"/>" + PaintExtras(k, -140, -26, 80, 52) + "</g>";
  // The paint hides the lines of the brush beneath it, so the outline and the inner stroke are
  // drawn again.
  s += Path(bristles, "none", kLine) + Path("M-100,-14 Q-126,-4 -138,0", "none", 3) + "</g>";
  return SvgCentred(300, 220, s);
}

std::string StickerStar() {
  std::string s = Path(StarPath(0, 6, 92, 42, 5), "#ffd93b", kLine);
  s += Path(StarPath(0, 6, 64, 30, 5), "#ffe98a", 0);
  s += Circ(-22, -4, 9, kI) + Circ(22, -4, 9, kI) + Path("M-18,22 Q0,38 18,22", "none", 5);
  s += Path("M70,-80 l6,14 14,6 -14,6 -6,14 -6,-14 -14,-6 14,-6Z", "#ffffff", 3);
  return SvgCentred(200, 200, s);
}

std::string Hand() {
  // A white cartoon glove pointing up and to the left.
  std::string s = "<g transform=\"rotate(-20)\">";
  s += Path(
      "M-18,-96 Q-18,-112 -2,-112 Q14,-112 14,-96 L14,-20 L14,-36 Q14,-50 28,-50 Q42,-50 42,-36 "
      "L42,-14 Q42,-28 56,-28 Q70,-28 70,-12 "
      "L70,0 Q70,-14 82,-14 Q96,-14 96,0 L96,40 Q96,100 30,104 L0,104 Q-40,100 -52,60 L-70,10 "
      "Q-76,-6 -62,-12 Q-48,-16 -40,0 L-18,30Z",
      "#ffffff", kLine);
  s += Path("M14,-20 L14,10 M42,-14 L42,12 M70,0 L70,18", "none", 4);
  // The cuff starts at y 96 and covers the lower edge of the glove, which ends at 104.
  s += Rect(-36, 96, 124, 30, 12, "#3d8bff", kLine) + "</g>";
  return SvgCentred(240, 260, s);
}

// Draws the foam machine for 1 and the rinsing machine for any other number; only the colours and
// the sign differ.
std::string Machine(int which) {
  bool foam = which == 1;
  std::string main = foam ? "#3d8bff" : "#1ec8b0", dark = foam ? "#2a62c0" : "#12917f";
  std::string s;
  for (int side : {-1, 1}) {
    // Gives pillars from x -600 to -520 and from 520 to 600, flush with the picture's edges. The
    // opening between them is 1040 px wide, and the 980 px panel of Spray fits into it.
    double x = side * 560 - 40;
    s += Rect(x, -330, 80, 780, 18, main, kLine);
    s += Rect(x + 14, -300, 16, 720, 8, "#ffffff", 0, " opacity=\"0.3\"");
    for (int i = 0; i < 6; ++i) s += Rect(x, -260 + i * 120, 80, 22, 0, "#ffd93b", 3);
    s += Rect(x - 20, 410, 120, 40, 12, dark, kLine);
  }
  // The beam ends at y -310 and the pillars begin at -330, so it must follow them to hide their
  // tops.
  s += Rect(-600, -450, 1200, 140, 40, main, kLine);
  s += Rect(-560, -432, 1120, 26, 13, "#ffffff", 0, " opacity=\"0.3\"");
  s += Rect(-190, -438, 380, 92, 30, "#ffffff", kLine);
  s += Text(foam ? "FOAM" : "RINSE", 0, -372, 58, dark);
  // Nozzles under the beam.
  for (int i = -5; i <= 5; ++i) {
    // Leaves out the middle nozzle, so there are five on each side, at x 90 to 450 from the
    // centre.
    if (i == 0) continue;
    s += Path("M" + P(i * 90 - 18, -312) + " L" + P(i * 90 + 18, -312) + " L" +
                  P(i * 90 + 10, -284) + " L" + P(i * 90 - 10, -284) + "Z",
              "#c9ced8", 4);
  }
  return SvgCentred(1200, 900, s);
}

// frame must be 1, 2 or 3, since it picks the colour as core[frame - 1].
std::string Lamp(int frame) {
  const char* core[] = {"#8a5a12", "#ffb400", "#ffe066"};
  std::string s;
  if (frame > 1) {
    s += "<defs><radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ffe066\" "
         "stop-opacity=\"0.9\"/>"
         "<stop offset=\"1\" stop-color=\"#ffe066\" stop-opacity=\"0\"/></radialGradient></defs>";
    // Frame 1 is the unlit lamp and gets no glow. The glow grows from 38 to 46, still inside the
    // 50 px half width of the picture.
    s += Circ(0, 0, frame == 3 ? 46 : 38, "url(#g)");
  }
  s += Rect(-26, 14, 52, 18, 6, "#48506a", 4);
  s += Path("M-24,16 L-24,-6 A24,24 0 0 1 24,-6 L24,16Z", core[frame - 1], 4);
  // Width 0 leaves the stroke to the extra text, which makes the shine white instead of
  // ink-coloured.
  s += Path("M-12,-8 A12,12 0 0 1 0,-20", "none", 0,
            " stroke=\"#ffffff\" stroke-width=\"5\" stroke-linecap=\"round\" opacity=\"0.7\"");
  return SvgCentred(100, 100, s);
}

std::string Spray(int which, int frame) {
  Rng rng("spray" + std::to_string(which) + "_" + std::to_string(frame));
  std::string s;
  if (which == 1) {  // foam rain: white clumps falling
    for (int i = 0; i < 70; ++i) {
      double x = rng.Range(-480, 480), y = rng.Range(-330, 330), r = rng.Range(10, 26);
      // Each clump brings its own blue rim, 3 px wider than the white. As the pairs are drawn one
      // after another, a later clump covers earlier rims and the clumps stay apart.
      s += Circ(x, y, r + 3, "#a9cbe8") + Circ(x, y, r, "#ffffff");
    }
    s += "<g opacity=\"0.35\">" + Rect(-490, -340, 980, 680, 40, "#ffffff") + "</g>";
  } else {  // water curtain: streaks and drops
    s += Rect(-490, -340, 980, 680, 40, "#8fdcff", 0, " opacity=\"0.3\"");
    s += "<g stroke=\"#e8f8ff\" stroke-width=\"6\" stroke-linecap=\"round\" opacity=\"0.85\">";
    for (int i = 0; i < 40; ++i) {
      // Streaks stand 24 px apart and move at most 6 px either way, so neighbours keep at least 12
      // px between them. The lowest possible end is -220 + 520 = 300, above the panel's bottom at
      // 340.
      double x = -470 + i * 24 + rng.Range(-6, 6), y = -340 + rng.Range(0, 120);
      s += "<path d=\"M" + P(x, y) + " L" + P(x, y + rng.Range(200, 520)) + "\"/>";
    }
    s += "</g>";
    for (int i = 0; i < 40; ++i)
      s += Circ(rng.Range(-480, 480), rng.Range(-330, 330), rng.Range(4, 9), "#ffffff", 0,
                " opacity=\"0.9\"");
  }
  return SvgCentred(1000, 700, s);
}

std::string Shadow() {
  // The gradient stretches with the shape it fills, so it becomes a flat oval of 800 by 100.
  return SvgCentred(
      800, 100,
      "<defs><radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000\" "
      "stop-opacity=\"0.35\"/>"
      "<stop offset=\"0.7\" stop-color=\"#000\" stop-opacity=\"0.2\"/><stop offset=\"1\" "
      "stop-color=\"#000\" stop-opacity=\"0\"/></radialGradient></defs>" +
          Ell(0, 0, 400, 50, "url(#g)"));
}

}  // namespace

void AddFaces(AssetList& out) {
  for (const char* m : {"happy", "sad", "cry"})
    out.Add(std::string("Faces/") + m, "face", 240, Face(m));
}

// The width given to Add is the render width and equals the width inside each drawing function, so
// one unit is one pixel. Change both together.
void AddProps(AssetList& out) {
  out.Add("Props/sponge", "prop", 220, Sponge());
  out.Add("Props/shower", "prop", 240, Shower());
  for (int f = 1; f <= 3; ++f)
    out.Add("Props/shower_jet_" + std::to_string(f), "prop", 170, Jet(f));
  out.Add("Props/brush", "prop", 240, Brush());
  out.Add("Props/paint_brush", "prop", 300, PaintBrush());
  for (int k = 1; k <= kPaintCount; ++k)
    out.Add("Props/paint_tip_" + std::to_string(k), "prop", 300, PaintTip(k));
  out.Add("Props/sticker_star", "prop", 200, StickerStar());
  out.Add("Props/hand", "prop", 240, Hand());
  out.Add("Props/shadow", "prop", 800, Shadow());
  for (int m = 1; m <= 2; ++m) {
    // Yields names such as Props/machine_1 and Props/machine_1_spray_3, eight pictures for the two
    // machines.
    std::string base = "Props/machine_" + std::to_string(m);
    out.Add(base, "prop", 1200, Machine(m));
    for (int f = 1; f <= 3; ++f)
      out.Add(base + "_spray_" + std::to_string(f), "prop", 1000, Spray(m, f));
  }
  for (int f = 1; f <= 3; ++f)
    out.Add("Props/machine_lamp_" + std::to_string(f), "prop", 100, Lamp(f));
}

}  // namespace cw::assetgen
