// Customisation art: rims (whole wheels), paints (swatch icons plus the fills the per-vehicle
// paint textures use) and stickers (icons plus the decals the per-vehicle textures use).
#include <cmath>
#include <numbers>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {
namespace {

// Held as a std::string so that string literals can be joined to it with + in the helpers below.
const std::string kInkS = kInk;
// Returns attributes rather than an element, with a leading space, so the text can be appended
// straight after a closing quote inside a tag.
std::string Stroke(double w = kLineThin) {
  return " stroke=\"" + kInkS + "\" stroke-width=\"" + N(w) + "\" stroke-linejoin=\"round\"";
}
// `extra` is pasted inside the tag after the fill, so it must begin with a space and hold whole
// attributes, such as the text Stroke returns.
std::string Circ(double x, double y, double r, const std::string& fill,
                 const std::string& extra = "") {
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"" + N(r) + "\" fill=\"" + fill +
         "\"" + extra + "/>";
}
double Rad(double deg) { return deg * std::numbers::pi / 180; }

// Shared by PaintFill for paints 1 to 6, the slices of rim 9 and the bands of decal 9. They all
// index by position, so reordering the colours changes those pictures too.
const char* kSolid[] = {"#ff4040", "#ff9a1f", "#ffd93b", "#3fcf5a", "#3d8bff", "#9b5cff"};

// Builds the wheel around the origin from the outside in. SVG paints in document order, so each
// smaller disc covers the middle of the one before: tyre 71, dark well 52, then the face of radius
// 46 that the switch picks. The closing shine follows the tyre's edge, since (50,-50) lies about
// 70.7 from the centre.
std::string Rim(int k) {
  std::string s = Circ(0, 0, 71, "#2b2f3d", Stroke(kLine));
  // Tread blocks round the tyre.
  s += "<g fill=\"#3d4254\">";
  // 24 blocks at 15 degree steps close the circle. Before it is turned a block spans y -70 to -61,
  // so it stays within the tyre's radius of 71.
  for (int i = 0; i < 24; ++i) {
    double a = Rad(i * 15);
    s += "<rect x=\"-4\" y=\"-70\" width=\"8\" height=\"9\" rx=\"2\" transform=\"rotate(" +
         N(i * 15) + ")\"/>";
    (void)a;
  }
  s += "</g>";
  s += Circ(0, 0, 52, "#22252f");
  // Draws each spoke as an upright bar from radius r0 to r1 above the centre, then turns it by
  // 360/n degrees per step, so five spokes sit 72 degrees apart. The callers start the bars at 8
  // or 10 and draw a wider hub afterwards, which hides the inner ends.
  auto spokes = [&](int n, double w, double r0, double r1, const std::string& fill,
                    double rot = 0) {
    std::string g;
    for (int i = 0; i < n; ++i)
      g += "<rect x=\"" + N(-w / 2) + "\" y=\"" + N(-r1) + "\" width=\"" + N(w) + "\" height=\"" +
           N(r1 - r0) + "\" rx=\"" + N(w / 2.5) + "\" fill=\"" + fill + "\"" + Stroke(3) +
           " transform=\"rotate(" + N(rot + i * 360.0 / n) + ")\"/>";
    return g;
  };
  switch (k) {
    case 1:  // silver five-spoke
      s += Circ(0, 0, 46, "#d9dee8", Stroke()) + Circ(0, 0, 38, "#8c93a6");
      s += spokes(5, 16, 8, 40, "#eef1f6") + Circ(0, 0, 13, "#eef1f6", Stroke(3));
      break;
    case 2:  // black multi-spoke
      s += Circ(0, 0, 46, "#50566a", Stroke()) + Circ(0, 0, 39, "#1c1f28");
      s += spokes(10, 7, 8, 40, "#6b7287") + Circ(0, 0, 12, "#6b7287", Stroke(3));
      break;
    case 3:  // gold star
      s += Circ(0, 0, 46, "#ffcf4a", Stroke()) + Circ(0, 0, 38, "#b8861b");
      s += "<path d=\"" + StarPath(0, 0, 38, 16, 5) + "\" fill=\"#ffe27a\"" + Stroke(3) + "/>";
      s += Circ(0, 0, 9, "#fff2b8", Stroke(3));
      break;
    case 4: {  // red sport, curved three-spoke
      s += Circ(0, 0, 46, "#ff4d5a", Stroke()) + Circ(0, 0, 38, "#7a1a22");
      for (int i = 0; i < 3; ++i)
        s += "<path d=\"M-6,-6 C-20,-24 -6,-36 10,-40 C4,-28 6,-16 8,-4Z\" fill=\"#ff7a84\"" +
             Stroke(3) + " transform=\"rotate(" + N(i * 120) + ")\"/>";
      s += Circ(0, 0, 12, "#ffd0d4", Stroke(3));
      break;
    }
    // Hole centres lie 24 from the middle and 60 degrees apart, so neighbours are also 24 apart.
    // With radius 7 that leaves 10 between holes and 5 to the edge of the inner dish.
    case 5:  // blue dish with holes
      s += Circ(0, 0, 46, "#3d8bff", Stroke()) + Circ(0, 0, 36, "#6aa8ff", Stroke(3));
      for (int i = 0; i < 6; ++i) {
        double a = Rad(i * 60);
        s += Circ(24 * std::cos(a), 24 * std::sin(a), 7, "#1d3f80", Stroke(2.5));
      }
      s += Circ(0, 0, 10, "#d7e7ff", Stroke(3));
      break;
    // Each step draws two bars leaning 14 units to either side, and the 22.5 degree turns make
    // them cross into a mesh. Their ends lie about 40.5 out, on the lighter ring just beyond the
    // inner disc of 39.
    case 6:  // chrome mesh
      s += Circ(0, 0, 46, "#e6eaf2", Stroke()) + Circ(0, 0, 39, "#9aa1b4");
      s += "<g stroke=\"#f6f8fc\" stroke-width=\"3\">";
      for (int i = 0; i < 16; ++i)
        s += "<path d=\"M0,-9 L14,-38\" transform=\"rotate(" + N(i * 22.5) +
             ")\"/><path d=\"M0,-9 L-14,-38\" transform=\"rotate(" + N(i * 22.5) + ")\"/>";
      s += "</g>" + Circ(0, 0, 12, "#f6f8fc", Stroke(3));
      break;
    case 7:  // green flower
      s += Circ(0, 0, 46, "#3fcf5a", Stroke()) + Circ(0, 0, 38, "#1f7a31");
      for (int i = 0; i < 6; ++i)
        s += "<ellipse cx=\"0\" cy=\"-22\" rx=\"11\" ry=\"16\" fill=\"#a8f0b4\"" + Stroke(3) +
             " transform=\"rotate(" + N(i * 60) + ")\"/>";
      s += Circ(0, 0, 12, "#ffd93b", Stroke(3));
      break;
    // Each slice goes out to angle i * 60, along an arc of radius 44 and back to the centre. Slice
    // 0 runs from (44,0) to (22,38.1); y points down, so sweep flag 1 takes the short way round.
    // The white disc of 20 hides where the tips meet.
    case 9:  // rainbow ring
      s += Circ(0, 0, 46, "#ffffff", Stroke());
      for (int i = 0; i < 6; ++i)
        s += "<path d=\"M0,0 L" + P(44 * std::cos(Rad(i * 60)), 44 * std::sin(Rad(i * 60))) +
             " A44,44 0 0 1 " + P(44 * std::cos(Rad(i * 60 + 60)), 44 * std::sin(Rad(i * 60 + 60))) +
             "Z\" fill=\"" + kSolid[i] + "\"/>";
      s += Circ(0, 0, 20, "#ffffff", Stroke(3)) + Circ(0, 0, 8, "#c9ced8");
      break;
    case 10:  // neon turbine
      s += Circ(0, 0, 46, "#2a1f5c", Stroke()) + Circ(0, 0, 40, "#150f33");
      for (int i = 0; i < 12; ++i)
        s += "<path d=\"M0,-10 Q14,-22 8,-40 L-2,-40 Q4,-24 -6,-10Z\" fill=\"#c86bff\"" + Stroke(2) +
             " transform=\"rotate(" + N(i * 30) + ")\"/>";
      s += Circ(0, 0, 12, "#4df2ff", Stroke(3));
      break;
    case 11:  // gold spinner with rubies
      s += Circ(0, 0, 46, "#ffcf4a", Stroke()) + Circ(0, 0, 40, "#e0a91f");
      s += spokes(4, 20, 10, 42, "#fff0a8") + Circ(0, 0, 17, "#fff0a8", Stroke(3));
      // The extra 45 degrees put the rubies between the spokes, which stand at multiples of 90;
      // the first lands at about (21.2,21.2).
      for (int i = 0; i < 4; ++i)
        s += Circ(30 * std::cos(Rad(i * 90 + 45)), 30 * std::sin(Rad(i * 90 + 45)), 5.5, "#e8233a",
                  Stroke(2));
      break;
    // Rim 8 is drawn here, and so is a number without a case of its own. Subtracting 90 degrees
    // puts the first of the five bolts at the top, at (0,-18).
    default:  // white hubcap with bolts
      s += Circ(0, 0, 46, "#ffffff", Stroke()) + Circ(0, 0, 30, "#e9edf5", Stroke(3));
      for (int i = 0; i < 5; ++i) {
        double a = Rad(i * 72 - 90);
        s += Circ(18 * std::cos(a), 18 * std::sin(a), 4.5, "#8c93a6");
      }
      s += Circ(0, 0, 8, "#c9ced8", Stroke(2.5));
      break;
  }
  // Soft shine across the top of the tyre.
  s += "<path d=\"M-50,-50 A71,71 0 0 1 50,-50\" fill=\"none\" stroke=\"#ffffff\" "
       "stroke-opacity=\"0.18\" stroke-width=\"6\" stroke-linecap=\"round\"/>";
  // Half of 150 is 75, which leaves 4 units beyond the tyre's radius for its outline.
  return SvgCentred(150, 150, s);
}

}  // namespace

// Returns the pattern or gradient that PaintFill points to, so both must be given the same k and
// id and end up in one SVG document. Paints 1 to 6 are flat colours and need no definition, hence
// the empty string.
std::string PaintDefs(int k, const std::string& id) {
  switch (k) {
    // Half of the 60-unit tile is pink, which repeats as stripes 30 wide. With userSpaceOnUse the
    // tile keeps its size in drawing units instead of stretching with the shape it fills.
    case 7:
      return "<pattern id=\"" + id +
             "\" width=\"60\" height=\"60\" patternUnits=\"userSpaceOnUse\" "
             "patternTransform=\"rotate(35)\">"
             "<rect width=\"60\" height=\"60\" fill=\"#ffffff\"/><rect width=\"30\" height=\"60\" "
             "fill=\"#ff5fa2\"/></pattern>";
    // The second dot sits half a tile (28) right of and below the first, so the repeated tiles
    // give staggered rows rather than a square grid.
    case 8:
      return "<pattern id=\"" + id +
             "\" width=\"56\" height=\"56\" patternUnits=\"userSpaceOnUse\">"
             "<rect width=\"56\" height=\"56\" fill=\"#1ec8b0\"/><circle cx=\"14\" cy=\"14\" "
             "r=\"10\" fill=\"#ffffff\"/>"
             "<circle cx=\"42\" cy=\"42\" r=\"10\" fill=\"#ffffff\"/></pattern>";
    case 9:
      return "<linearGradient id=\"" + id +
             "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#2a2f7a\"/>"
             "<stop offset=\"1\" stop-color=\"#151847\"/></linearGradient>";
    case 10: {
      std::string g = "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
      const char* c[] = {"#ff4040", "#ff9a1f", "#ffd93b", "#3fcf5a", "#3d8bff", "#9b5cff"};
      // Each colour gets a stop at both ends of its sixth, and the next colour starts at the same
      // offset, so the bands have hard edges instead of blending. Colour 1, for example, holds
      // from 1/6 to 2/6.
      for (int i = 0; i < 6; ++i)
        g += "<stop offset=\"" + N(i / 6.0) + "\" stop-color=\"" + c[i] + "\"/><stop offset=\"" +
             N((i + 1) / 6.0) + "\" stop-color=\"" + c[i] + "\"/>";
      return g + "</linearGradient>";
    }
    case 11:  // gold leaf
      return "<linearGradient id=\"" + id +
             "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#fff1a8\"/>"
             "<stop offset=\"0.45\" stop-color=\"#f2b825\"/><stop offset=\"0.55\" "
             "stop-color=\"#ffe066\"/><stop offset=\"1\" stop-color=\"#b87d0c\"/></linearGradient>";
    // Two white squares of 32 on the diagonal of a 64-unit tile repeat as a checkerboard.
    case 12:  // candy checks
      return "<pattern id=\"" + id +
             "\" width=\"64\" height=\"64\" patternUnits=\"userSpaceOnUse\">"
             "<rect width=\"64\" height=\"64\" fill=\"#7be0d6\"/><rect width=\"32\" height=\"32\" "
             "fill=\"#ffffff\"/><rect x=\"32\" y=\"32\" width=\"32\" height=\"32\" "
             "fill=\"#ffffff\"/></pattern>";
    case 13:  // night sky (stars drawn over it by PaintExtras)
      return "<linearGradient id=\"" + id +
             "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#7a3cff\"/>"
             "<stop offset=\"1\" stop-color=\"#1c1466\"/></linearGradient>";
    default:
      return "";
  }
}

// Numbers 1 to 6 map to kSolid[k - 1], so paint 3 is "#ffd93b". Other numbers give a reference
// that resolves only if PaintDefs output for the same id is in the document.
std::string PaintFill(int k, const std::string& id) {
  if (k >= 1 && k <= 6) return kSolid[k - 1];
  return "url(#" + id + ")";
}

// Only paints 9 and 13 add shapes; the others return an empty string. The result is meant to be
// drawn after the filled box it is given, or the fill would hide it.
std::string PaintExtras(int k, double x, double y, double w, double h) {
  if (k == 13) {
    // Little stars scattered over the night sky, the same ones wherever the box is.
    std::string s;
    // Each entry is x and y as fractions of the box, then the inner radius as a fraction of its
    // shorter side; the outer radius is twice that. In the 124-unit swatch the first star sits at
    // about (-47.1,-37.2) with radii 12.4 and 6.2.
    const double spots[][3] = {{0.12, 0.2, 0.05}, {0.35, 0.55, 0.035}, {0.6, 0.18, 0.045},
                               {0.82, 0.62, 0.05}, {0.25, 0.85, 0.04}, {0.7, 0.88, 0.03},
                               {0.5, 0.38, 0.03}, {0.9, 0.3, 0.035}};
    for (const auto& p : spots)
      s += "<path d=\"" + StarPath(x + w * p[0], y + h * p[1], std::min(w, h) * p[2] * 2,
                                    std::min(w, h) * p[2], 5) + "\" fill=\"#fff3a0\"/>";
    return s;
  }
  if (k != 9) return "";
  // Hot-rod flames licking back from the front (right) end.
  std::string s;
  const char* cols[] = {"#ff4d1f", "#ff9a1f", "#ffd93b"};
  // Three nested flames, largest first, so the later colours leave a rim of the earlier ones
  // showing. Each layer starts 9% of the width further right, and its half-height falls from 0.32
  // to 0.24 to 0.16 of the box.
  for (int layer = 0; layer < 3; ++layer) {
    double inset = layer * 0.09 * w;
    double x1 = x + w, x0 = x + w * 0.25 + inset, cy = y + h * 0.62,
           amp = h * (0.32 - layer * 0.08);
    std::string d = "M" + P(x1, cy - amp);
    int tongues = 5;
    // The flame's height is cut into five equal bands with one tongue in each. One curve runs out
    // to the tip at the band's middle, the next returns to the band's lower edge. Tips step right
    // by 15% of the span, so the top tongue is longest; in the swatch's first layer they go from x
    // -31 to 24.8.
    for (int i = 0; i < tongues; ++i) {
      double tx = x0 + (x1 - x0) * (0.15 * i), ty = cy - amp + (2 * amp) * (i + 0.5) / tongues;
      d += " Q" + P(x1 - (x1 - x0) * 0.3, ty - amp * 0.2) + " " + P(tx, ty);
      d += " Q" + P(x1 - (x1 - x0) * 0.45, ty + amp * 0.15) + " " +
           P(x1 - (x1 - x0) * 0.2, ty + amp / tongues);
    }
    d += " L" + P(x1, cy + amp) + "Z";
    s += "<path d=\"" + d + "\" fill=\"" + cols[layer] + "\"/>";
  }
  return s;
}

std::string Decal(int k, double cx, double cy, double size) {
  // The scale also multiplies the stroke, so dividing 4 by s keeps the outline 4 units wide at any
  // size from 40 up: at 110, 3.64 * 1.1 is 4. Below that the divisor stops at 0.4 and the line
  // thins, to 2 units at size 20. Shapes inherit this outline unless they set their own stroke.
  double s = size / 100.0;  // decals are drawn in a 100-unit box
  std::string g = "<g transform=\"translate(" + P(cx, cy) + ") scale(" + N(s) + ")\" stroke=\"" +
                  kInkS + "\" stroke-width=\"" + N(4 / std::max(s, 0.4)) +
                  "\" stroke-linejoin=\"round\">";
  switch (k) {
    case 1:
      g += "<path d=\"" + StarPath(0, 2, 50, 22, 5) + "\" fill=\"#ffd93b\"/>";
      g += "<path d=\"" + StarPath(-6, -2, 18, 8, 5) + "\" fill=\"#fff3a0\" stroke=\"none\"/>";
      break;
    case 2:
      g += "<path d=\"M0,42 C-40,14 -52,-8 -42,-26 C-32,-44 -8,-42 0,-22 C8,-42 32,-44 42,-26 "
           "C52,-8 40,14 0,42Z\" fill=\"#ff4d6d\"/>";
      g += "<ellipse cx=\"-24\" cy=\"-20\" rx=\"8\" ry=\"12\" fill=\"#ffb3c1\" stroke=\"none\" "
           "transform=\"rotate(-30 -24 -20)\"/>";
      break;
    case 3:
      g += "<path d=\"M10,-50 L-30,6 L-4,6 L-14,50 L30,-10 L4,-10 Z\" fill=\"#ffd23f\"/>";
      break;
    case 4:
      for (int i = 0; i < 5; ++i)
        g += "<circle cx=\"0\" cy=\"-27\" r=\"20\" fill=\"#ff8fc8\" transform=\"rotate(" +
             N(i * 72) + ")\"/>";
      g += "<circle cx=\"0\" cy=\"0\" r=\"16\" fill=\"#ffd93b\"/>";
      break;
    case 5:
      g += "<circle cx=\"0\" cy=\"0\" r=\"46\" fill=\"#ffd93b\"/><ellipse cx=\"-15\" cy=\"-12\" "
           "rx=\"6\" ry=\"10\" fill=\"" +
           kInkS + "\" stroke=\"none\"/><ellipse cx=\"15\" cy=\"-12\" rx=\"6\" ry=\"10\" fill=\"" +
           kInkS +
           "\" stroke=\"none\"/><path d=\"M-26,8 Q0,36 26,8\" fill=\"none\" "
           "stroke-linecap=\"round\"/>";
      break;
    case 6:
      g += "<path d=\"M0,48 C-34,48 -40,14 -22,-8 C-20,8 -10,10 -8,4 C-14,-18 0,-36 8,-50 C12,-30 "
           "40,-16 34,16 C30,40 16,48 0,48Z\" fill=\"#ff6a2a\"/>";
      g += "<path d=\"M0,42 C-16,42 -20,24 -10,12 C-6,20 2,20 2,14 C0,2 8,-8 10,-14 C16,0 26,12 "
           "20,28 C16,38 8,42 0,42Z\" fill=\"#ffd23f\" stroke=\"none\"/>";
      break;
    case 7:
      g += "<circle cx=\"0\" cy=\"0\" r=\"46\" fill=\"#3d8bff\"/><circle cx=\"0\" cy=\"0\" "
           "r=\"34\" fill=\"#ffffff\"/>";
      // Text is placed in the caller's coordinates, so the scaled group is closed first. The empty
      // group opened after it gives the closing tag at the end of the function something to match.
      g += "</g>" + Text("7", cx, cy + size * 0.2, size * 0.56, "#3d8bff") + "<g>";
      break;
    case 9:  // rainbow
      // The radii step down by 8 (46, 38, 30, 22, 14) while the strokes are 9 wide, so
      // neighbouring bands overlap slightly and show no gap.
      for (int i = 0; i < 5; ++i)
        g += "<path d=\"M" + P(-46 + i * 8, 20) + " A" + N(46 - i * 8) + "," + N(46 - i * 8) +
             " 0 0 1 " + P(46 - i * 8, 20) + "\" fill=\"none\" stroke=\"" + kSolid[i] +
             "\" stroke-width=\"9\"/>";
      g += "<ellipse cx=\"-40\" cy=\"24\" rx=\"18\" ry=\"11\" fill=\"#ffffff\"/><ellipse "
           "cx=\"40\" cy=\"24\" rx=\"18\" ry=\"11\" fill=\"#ffffff\"/>";
      break;
    case 10:  // crown
      g += "<path d=\"M-42,30 L-46,-26 L-22,-2 L0,-38 L22,-2 L46,-26 L42,30 Z\" fill=\"#ffcf3f\"/>";
      g += "<circle cx=\"0\" cy=\"10\" r=\"8\" fill=\"#e8233a\"/><circle cx=\"-26\" cy=\"14\" "
           "r=\"6\" fill=\"#3d8bff\"/><circle cx=\"26\" cy=\"14\" r=\"6\" fill=\"#3fcf5a\"/>";
      break;
    case 11:  // rocket
      g += "<path d=\"M0,-50 C22,-30 24,6 14,30 L-14,30 C-24,6 -22,-30 0,-50Z\" fill=\"#eef1f6\"/>";
      g += "<circle cx=\"0\" cy=\"-12\" r=\"10\" fill=\"#4dc3ff\"/>";
      g += "<path d=\"M-14,14 L-32,36 L-12,30Z M14,14 L32,36 L12,30Z\" fill=\"#ff4d5a\"/>";
      g += "<path d=\"M-9,32 L0,50 L9,32Z\" fill=\"#ff9a1f\"/>";
      break;
    // Decal 8, a pad with four toes, is drawn here, as is a number without a case.
    default:
      g += "<ellipse cx=\"0\" cy=\"16\" rx=\"26\" ry=\"22\" fill=\"#a0673a\"/>";
      g += "<ellipse cx=\"-32\" cy=\"-12\" rx=\"11\" ry=\"14\" fill=\"#a0673a\"/><ellipse "
           "cx=\"-12\" cy=\"-32\" rx=\"11\" ry=\"14\" fill=\"#a0673a\"/>";
      g += "<ellipse cx=\"12\" cy=\"-32\" rx=\"11\" ry=\"14\" fill=\"#a0673a\"/><ellipse cx=\"32\" "
           "cy=\"-12\" rx=\"11\" ry=\"14\" fill=\"#a0673a\"/>";
      break;
  }
  return g + "</g>";
}

// Resource names carry the same 1-based numbers the drawing functions switch on. Raising a count
// therefore needs a matching case too: a twelfth rim without one would repeat the default hubcap.
void AddCustomisation(AssetList& out) {
  for (int k = 1; k <= kRimCount; ++k) out.Add("Rims/rim_" + std::to_string(k), "rim", 150, Rim(k));
  for (int k = 1; k <= kPaintCount; ++k) {
    // A paint pot seen from above: the colour in a round tin.
    std::string s =
        "<defs>" + PaintDefs(k, "p") + "<clipPath id=\"c\"><circle r=\"62\"/></clipPath></defs>";
    s += Circ(0, 0, 74, "#c9ced8", Stroke(kLine)) + Circ(0, 0, 62, "#ffffff", Stroke());
    // The square box just covers the tin's circle of radius 62, and the clip cuts fill, flames,
    // stars and highlight to that circle. The short ids do not clash because each swatch is its
    // own SVG.
    s += "<g clip-path=\"url(#c)\"><rect x=\"-62\" y=\"-62\" width=\"124\" height=\"124\" fill=\"" +
         PaintFill(k, "p") + "\"/>" + PaintExtras(k, -62, -62, 124, 124) +
         "<ellipse cx=\"-20\" cy=\"-24\" rx=\"24\" ry=\"12\" fill=\"#ffffff\" opacity=\"0.45\" "
         "transform=\"rotate(-30 -20 -24)\"/></g>";
    // Drawn again because the clipped colour covered the inner half of the first outline.
    s += Circ(0, 0, 62, "none", Stroke());
    out.Add("Paints/paint_" + std::to_string(k), "paint", 160, SvgCentred(160, 160, s));
  }
  for (int k = 1; k <= kStickerCount; ++k) {
    // Sticker on a white backing with a peeled corner, as it looks on the panel button.
    std::string s =
        "<rect x=\"-80\" y=\"-80\" width=\"160\" height=\"160\" rx=\"28\" fill=\"#ffffff\"" +
        Stroke(kLine) + "/>";
    // The peel's outer edge bends from (80,52) to (52,80), where the card's 28-unit corner begins
    // and ends, so it covers that corner.
    s += "<path d=\"M80,30 L80,52 Q80,80 52,80 L30,80 Q40,40 80,30Z\" fill=\"#e3e7ef\"" + Stroke() +
         "/>";
    s += Decal(k, 0, -4, 110);
    out.Add("Stickers/sticker_" + std::to_string(k), "sticker", 180, SvgCentred(180, 180, s));
  }
}

}  // namespace cw::assetgen
