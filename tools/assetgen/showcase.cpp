// The painting demonstrations' art: pen shapes (two plain white ones to be tinted, a star that is
// stamped in its own colours), the paper the finger paints on, the picture a scribble reveals and
// the scratch-card cover the eraser rubs off.
#include <cmath>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {

namespace {

std::string Star(double r, const std::string& fill, const std::string& edge) {
  std::string d;
  for (int i = 0; i < 10; ++i) {
    const double a = -1.5707963 + i * 0.31415927 * 2;
    const double k = i % 2 ? r * 0.45 : r;
    d += (i ? " L" : "M") + P(k * std::cos(a), k * std::sin(a));
  }
  return "<path d=\"" + d + " Z\" fill=\"" + fill + "\" stroke=\"" + edge +
         "\" stroke-width=\"" + N(r * 0.12) + "\" stroke-linejoin=\"round\"/>";
}

// A sunny hill with a house: bright, opaque everywhere, so every revealed pixel shows.
std::string Picture(int w, int h) {
  const double hw = w / 2.0, hh = h / 2.0;
  std::string b;
  b += "<rect x=\"" + N(-hw) + "\" y=\"" + N(-hh) + "\" width=\"" + N(w) + "\" height=\"" + N(h) +
       "\" fill=\"#6fc3ff\"/>";
  b += el::Circ(hw * 0.6, -hh * 0.55, hh * 0.22, "#ffd23a");
  b += "<path d=\"M" + P(-hw, hh * 0.2) + " Q" + P(-hw * 0.3, -hh * 0.25) + " " + P(hw * 0.2, hh * 0.15) +
       " T" + P(hw, hh * 0.1) + " L" + P(hw, hh) + " L" + P(-hw, hh) + " Z\" fill=\"#4cbf4f\"/>";
  b += "<rect x=\"" + N(-hw * 0.45) + "\" y=\"" + N(-hh * 0.05) + "\" width=\"" + N(hw * 0.5) +
       "\" height=\"" + N(hh * 0.45) + "\" fill=\"#ff7b5c\"/>";
  b += "<path d=\"M" + P(-hw * 0.52, -hh * 0.05) + " L" + P(-hw * 0.2, -hh * 0.4) + " L" +
       P(hw * 0.12, -hh * 0.05) + " Z\" fill=\"#b8433a\"/>";
  b += "<rect x=\"" + N(-hw * 0.28) + "\" y=\"" + N(hh * 0.12) + "\" width=\"" + N(hw * 0.14) +
       "\" height=\"" + N(hh * 0.28) + "\" fill=\"#6b3d2a\"/>";
  return SvgCentred(w, h, b);
}

// Silver scratch-card cover with darker diagonal stripes, opaque.
std::string Cover(int w, int h) {
  const double hw = w / 2.0, hh = h / 2.0;
  std::string b = "<rect x=\"" + N(-hw) + "\" y=\"" + N(-hh) + "\" width=\"" + N(w) + "\" height=\"" +
                  N(h) + "\" fill=\"#a9b0bd\"/>";
  for (double x = -hw - hh; x < hw; x += 40)
    b += "<path d=\"M" + P(x, hh) + " L" + P(x + h, -hh) + "\" stroke=\"#8c93a1\" stroke-width=\"12\"/>";
  return SvgCentred(w, h, b);
}

// The turning box's faces: a 3 x 2 atlas of 128 px cells, each its own colour with a white frame
// and a dot, so the turn is easy to follow.
std::string BoxAtlas() {
  static const char* kColours[] = {"#ff8a3d", "#3dc1ff", "#8be04e", "#c77dff", "#ffd23a", "#ff5f7e"};
  std::string b;
  for (int i = 0; i < 6; ++i) {
    // Cell i: column i % 3, row i / 3 counted from the bottom (texture coordinates grow upwards).
    const double x = -192 + (i % 3) * 128.0, y = (i / 3 == 0 ? 0 : -128);
    b += "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"128\" height=\"128\" fill=\"" +
         kColours[i] + "\" stroke=\"#ffffff\" stroke-width=\"8\"/>";
    b += el::Circ(x + 64, y + 64, 14, "#ffffff");
  }
  return SvgCentred(384, 256, b);
}

}  // namespace

void AddShowcase(AssetList& out) {
  out.Add("Showcase/pen_round", "pen", 32, SvgCentred(32, 32, el::Circ(0, 0, 15, "#ffffff")));
  out.Add("Showcase/pen_square", "pen", 24,
          SvgCentred(24, 24, "<rect x=\"-11\" y=\"-11\" width=\"22\" height=\"22\" rx=\"4\" fill=\"#ffffff\"/>"));
  out.Add("Showcase/pen_star", "pen", 40, SvgCentred(40, 40, Star(18, "#ffcc22", "#e0442c")));
  out.Add("Showcase/paper", "showcase", 640,
          SvgCentred(640, 400, "<rect x=\"-320\" y=\"-200\" width=\"640\" height=\"400\" fill=\"#fffaf0\"/>"));
  out.Add("Showcase/picture", "showcase", 400, Picture(400, 300));
  out.Add("Showcase/cover", "showcase", 400, Cover(400, 300));
  out.Add("Showcase/box", "showcase", 384, BoxAtlas());
}

}  // namespace cw::assetgen
