// Buttons, bars, panels, popups, loading bar and the dimming screen. Round buttons carry an
// icon, wide ones a word in DejaVu Sans Bold; all share one ink outline and a darker base
// under the face so they read as pressable.
#include <cmath>
#include <numbers>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {
namespace {

using namespace el;

// This copies the palette constant into a std::string because the SVG snippets below are built
// with +, and two char pointers, such as a literal and kInk, cannot be added.
const std::string kI = kInk;
// Word with an ink rim drawn behind it, so it stays readable on any colour.
std::string Label(const std::string& s, double x, double y, double size,
                  const std::string& fill = "#ffffff") {
  // The order matters: the ink copy goes down first and the coloured copy covers its middle. A
  // stroke is centred on the letter edge, so only half of size / 6 shows outside. At size 48 the
  // stroke is 8 and the visible rim is 4.
  return Text(s, x, y, size, kI, true, "middle",
              "stroke=\"" + kI + "\" stroke-width=\"" + N(size / 6) +
                  "\" stroke-linejoin=\"round\"") +
         Text(s, x, y, size, fill);
}

// Stacks four layers from back to front: dark base, face, gloss, icon. The icon is markup drawn
// around the origin, and it comes last so that the gloss does not wash over it.
std::string RoundButton(int size, const std::string& base, const std::string& dark,
                        const std::string& icon) {
  // For size 150, r is 69. The base is centred 6 below the middle with radius 67 and the face 2
  // above it with radius 65, so their lower edges lie at 73 and 63. Those 10 units of dark colour
  // form the lip that makes the button look raised.
  double r = size / 2.0 - 6;
  std::string s = Circ(0, 6, r - 2, dark, kLine) + Circ(0, -2, r - 4, base, kLine);
  s += "<ellipse cx=\"0\" cy=\"" + N(-r * 0.45) + "\" rx=\"" + N(r * 0.6) + "\" ry=\"" +
       N(r * 0.25) + "\" fill=\"#ffffff\" opacity=\"0.35\"/>";
  // Icons are drawn for a 160-unit button and scaled to the real size, 1.75 times for a 280
  // button. Their line widths scale too, unlike the button's own outlines. The shift of -2 puts
  // the icon on the centre of the face rather than of the picture.
  s += "<g transform=\"translate(0,-2) scale(" + N(size / 160.0) + ")\">" + icon + "</g>";
  return SvgCentred(size, size, s);
}

// Builds a wide button with a word and an optional icon at the right. The word is not measured, so
// a longer one needs a larger w from the caller, as the 440-wide "NO, THANKS" button shows.
std::string PillButton(const std::string& word, const std::string& base, const std::string& dark,
                       const std::string& icon = "", int w = 340, int h = 140) {
  // The margins leave room for half the outline and for the base, which sits 8 lower. With 340 by
  // 140 the face starts at (-164, -64) and measures 328 by 122. The base then ends at 66, or 69
  // with its stroke, inside the lower edge at 70.
  double x = -w / 2.0 + 6, y = -h / 2.0 + 6, ww = w - 12, hh = h - 18;
  // A corner radius of half the height turns both ends into half circles.
  std::string s =
      Rect(x, y + 8, ww, hh, hh / 2, dark, kLine) + Rect(x, y, ww, hh, hh / 2, base, kLine);
  // The gloss is inset by 0.4 of the height on each side to keep it clear of the round ends. Its
  // radius is half its own height, so it is a small pill as well.
  s += Rect(x + hh * 0.4, y + 10, ww - hh * 0.8, hh * 0.22, hh * 0.11, "#ffffff", 0,
            " opacity=\"0.35\"");
  // With an icon present the word moves 24 left to make room for it.
  double tx = icon.empty() ? 0 : -24;
  // The y of a text is its baseline, not its middle. Going 18 below the centre of the face makes
  // capitals of size 50 look vertically centred.
  s += Label(word, tx, y + hh / 2 + 18, 50);
  if (!icon.empty())
    s +=
        "<g transform=\"translate(" + N(ww / 2 - 46) + "," + N(y + hh / 2) + ")\">" + icon + "</g>";
  return SvgCentred(w, h, s);
}

const std::string kWhite = "#ffffff";
// The left arrow is the right one with the sign of every x swapped, so a change to one path has to
// be mirrored in the other. The curves round the two back corners, while the tip relies on the
// round line join.
std::string ArrowIcon(bool right) {
  std::string d = right ? "M-30,-40 L38,0 L-30,40 Q-40,44 -40,32 L-40,-32 Q-40,-44 -30,-40Z"
                        : "M30,-40 L-38,0 L30,40 Q40,44 40,32 L40,-32 Q40,-44 30,-40Z";
  return Path(d, kWhite, 6);
}
std::string SmallArrow(bool right, int n = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    // Spreads n arrows evenly around x = 0, 22 apart: one arrow gets offset 0, two get -11 and 11.
    // Dividing by 2.0 matters, as integer division would give 0 and 22 for two arrows and push the
    // pair off centre.
    double o = (i - (n - 1) / 2.0) * 22;
    s += right ? Path("M" + P(o - 12, -18) + " L" + P(o + 14, 0) + " L" + P(o - 12, 18) + "Z",
                      kWhite, 4)
               : Path("M" + P(o + 12, -18) + " L" + P(o - 14, 0) + " L" + P(o + 12, 18) + "Z",
                      kWhite, 4);
  }
  return s;
}

// The green strip has the same top edge as the yellow body and is drawn over it, hiding its upper
// 20 units. The pores pass no width, so they get the default of 0 and no outline.
std::string SpongeIcon() {
  return Rect(-50, -32, 100, 64, 16, "#ffd93b", 5) + Rect(-50, -32, 100, 20, 10, "#3fcf5a", 5) +
         Circ(-20, 10, 6, "#e2b21e") + Circ(14, 16, 5, "#e2b21e") + Circ(30, 0, 4, "#e2b21e");
}
std::string ShowerIcon() {
  std::string s =
      Path("M26,-50 C52,-50 56,-20 34,0 L18,14 L8,4 L24,-12 C36,-24 34,-34 24,-34Z", "#3d8bff", 5);
  s += Path("M-46,10 L10,-26 L34,10 Q34,32 0,44 L-22,44 Q-52,34 -46,10Z", "#c9ced8", 5);
  // Four slanted drops start at x = -30, -16, -2 and 12, each running 6 left and 14 down from
  // below the shower head.
  for (int i = 0; i < 4; ++i)
    s += "<path d=\"M" + P(-30 + i * 14, 52) +
         " l-6,14\" stroke=\"#3d8bff\" stroke-width=\"5\" stroke-linecap=\"round\"/>";
  return s;
}
std::string BrushIcon() {
  std::string s;
  // The bristles are drawn before the wooden back, which reaches down to y = 10 and so hides their
  // upper ends at y = 4.
  for (int i = 0; i < 6; ++i) s += Rect(-44 + i * 15, 4, 10, 40, 5, "#3d8bff", 3);
  return s + Rect(-52, -14, 104, 24, 10, "#a0673a", 5) +
         Path("M-12,-14 L-20,-50 L20,-50 L12,-14Z", "#c98a52", 5);
}
std::string PaintIcon() {
  std::string s = Path(
      "M0,-52 C40,-52 58,-22 52,4 C48,20 30,16 22,26 C14,38 28,52 6,54 C-34,56 -56,28 -54,-4 "
      "C-52,-32 -30,-52 0,-52Z",
      "#fff6e0", 5);
  const char* c[] = {"#ff4040", "#ffd93b", "#3fcf5a", "#3d8bff"};
  // The colours and both coordinate lists are matched by index. An extra paint dab needs an entry
  // in all three arrays and a higher loop limit.
  double px[] = {-26, 0, 26, -32}, py[] = {-22, -32, -16, 12};
  for (int i = 0; i < 4; ++i) s += Circ(px[i], py[i], 11, c[i], 3.5);
  return s;
}
std::string StickerIcon() {
  return Rect(-46, -46, 92, 92, 18, "#ffffff", 5) + Path(StarPath(0, 0, 34, 15, 5), "#ffd93b", 4) +
         Path("M46,14 L46,28 Q46,46 28,46 L14,46 Q20,20 46,14Z", "#e3e7ef", 4);
}
std::string WheelIcon() {
  std::string s = Circ(0, 0, 50, "#2b2f3d", 5) + Circ(0, 0, 30, "#d9dee8", 4);
  // Each spoke is the same upright bar above the centre, turned about the origin in steps of 72
  // degrees, so five fill the circle. The bar spans 6 to 28 units from the centre: its outer end
  // stays within the light disc of radius 30, and the hub drawn afterwards covers the inner end.
  for (int i = 0; i < 5; ++i)
    s += "<rect x=\"-5\" y=\"-28\" width=\"10\" height=\"22\" rx=\"4\" fill=\"#8c93a6\" "
         "transform=\"rotate(" +
         N(i * 72) + ")\"/>";
  return s + Circ(0, 0, 8, "#ffffff", 3);
}

// Square tool button: an icon on a light tile (the bar tints these; full colour reads as lit).
std::string ToolButton(const std::string& icon, const std::string& base) {
  // The base tile ends at y = 82 and the face at 70, leaving a 12-unit lip. With half the outline
  // added the base reaches 85, exactly the edge of the 170-unit picture, so a larger tile or
  // thicker line would be cropped.
  std::string s =
      Rect(-76, -70, 152, 152, 34, "#c7b08a", kLine) + Rect(-76, -78, 152, 148, 34, base, kLine);
  s += Rect(-56, -70, 112, 20, 10, "#ffffff", 0, " opacity=\"0.5\"");
  // The face runs from -78 to 70, so its centre is at -4, and the icon is moved there. At 1.15 an
  // icon reaching 50 from its centre extends to 57.5, still inside the tile's half width of 76.
  s += "<g transform=\"translate(0,-4) scale(1.15)\">" + icon + "</g>";
  return SvgCentred(170, 170, s);
}

// Returns bare elements instead of a document, so that a caller can add more on top before
// wrapping them. The wrapper must use the same w and h, since the layout is measured from the
// centre of that size.
std::string Panel(int w, int h, const std::string& head, const std::string& title) {
  double x = -w / 2.0 + 8, y = -h / 2.0 + 8, ww = w - 16, hh = h - 24;
  std::string s =
      Rect(x, y + 10, ww, hh, 48, "#c7b08a", kLine) + Rect(x, y, ww, hh, 48, "#fff6e0", kLine);
  // The coloured head is a square-cornered rectangle, and this clip cuts it to the panel's rounded
  // outline. Only the shape counts in a clip, not its fill. The id has to be unique within a
  // document, so one document can hold just one panel.
  s += "<clipPath id=\"top\">" + Rect(x, y, ww, hh, 48, "#000") + "</clipPath>";
  s += "<g clip-path=\"url(#top)\">" + Rect(x, y, ww, 120, 0, head) +
       Rect(x, y + 20, ww, 18, 0, "#ffffff", 0, " opacity=\"0.25\"") + "</g>";
  s += "<path d=\"M" + P(x, y + 120) + " L" + P(x + ww, y + 120) + "\" stroke=\"" + kI +
       "\" stroke-width=\"" + N(kLine) + "\"/>";
  // The head was painted over the inner half of the face's outline, so the outline is drawn again
  // without a fill to restore its full width.
  s += Rect(x, y, ww, hh, 48, "none", kLine);
  // An empty title leaves a plain coloured head. Otherwise the baseline lies 82 below the panel's
  // top, inside the 120-unit head.
  if (!title.empty()) s += Label(title, 0, y + 82, 62);
  return s;
}

std::string Star(bool filled, int size) {
  // An upright five-pointed star reaches further above its centre than below it. Moving it down by
  // 6 balances that: at size 130 the outer radius is 59.8 and the shape runs from about -54 to 54.
  std::string s =
      Path(StarPath(0, 6, size * 0.46, size * 0.2, 5), filled ? "#ffd23f" : "#d8d2c4", kLine);
  if (filled) s += Path(StarPath(-6, 0, size * 0.2, size * 0.09, 5), "#fff3a0", 0);
  return SvgCentred(size, size, s);
}

// Adds left-to-right lines of plain text, centred under the head of a panel. There is no wrapping:
// the caller breaks the text into lines that fit and picks first_y to suit their number. An empty
// list gives just the panel, and first_y then has no effect.
std::string Popup(int w, int h, const std::string& head, const std::string& title,
                  const std::vector<std::string>& lines, double first_y) {
  std::string s = Panel(w, h, head, title);
  double y = first_y;
  for (const auto& l : lines) {
    s += Text(l, 0, y, 42, kI, false);
    // Baselines are 58 apart, so the four lines of the consent popup, starting at -150, lie at
    // -150, -92, -34 and 24.
    y += 58;
  }
  return SvgCentred(w, h, s);
}

}  // namespace

// Adds the interface pictures to out one by one; no picture depends on another, so their order is
// free. The number passed with each equals the pixel width of its document, and the two must be
// changed together. Colours come in pairs, the lighter for a button's face and the darker for the
// base under it.
void AddUi(AssetList& out) {
  const std::string green = "#3fcf5a", gdark = "#23913a", orange = "#ff9a1f", odark = "#c96a08";
  const std::string red = "#ff4d5a", rdark = "#b82733", blue = "#3d8bff", bdark = "#2358b8";
  const std::string yellow = "#ffd23f", ydark = "#c99b12", purple = "#9b5cff", pdark = "#6a33c2";
  const std::string teal = "#1ec8b0", tdark = "#0d7f70";
  out.Add("UI/next", "ui", 340, PillButton("NEXT", green, gdark, SmallArrow(true)));
  out.Add("UI/back", "ui", 340, PillButton("BACK", orange, odark));
  out.Add("UI/skip", "ui", 340, PillButton("SKIP", blue, bdark, SmallArrow(true, 2)));
  out.Add("UI/yes", "ui", 340, PillButton("YES", green, gdark));
  out.Add("UI/no", "ui", 340, PillButton("NO", red, rdark));
  out.Add("UI/accept", "ui", 340, PillButton("ACCEPT", green, gdark));
  // The empty string stands in for the icon, because it has to be given before the width can be.
  out.Add("UI/decline", "ui", 440, PillButton("NO, THANKS", "#9aa3b5", "#6b7287", "", 440));
  out.Add("UI/rate_now", "ui", 340, PillButton("RATE", yellow, ydark));
  out.Add("UI/menu", "ui", 340, PillButton("MENU", blue, bdark));
  out.Add("UI/quit_game", "ui", 340, PillButton("QUIT", red, rdark));
  out.Add("UI/tool_sponge", "ui", 170, ToolButton(SpongeIcon(), "#fff6e0"));
  out.Add("UI/tool_shower", "ui", 170, ToolButton(ShowerIcon(), "#fff6e0"));
  out.Add("UI/tool_brush", "ui", 170, ToolButton(BrushIcon(), "#fff6e0"));
  // The mark a finished stage's tool button gets: a green badge with a white tick.
  out.Add("UI/done", "ui", 80,
          SvgCentred(80, 80,
                     Circ(0, 3, 34, "#17823f", kLine) + Circ(0, 0, 34, "#21b35c", kLine) +
                         Path("M-17,1 L-5,13 L18,-12", "none", 0,
                              " stroke=\"#ffffff\" stroke-width=\"10\" stroke-linecap=\"round\" "
                              "stroke-linejoin=\"round\"")));
  out.Add("UI/paint", "ui", 170, ToolButton(PaintIcon(), "#fff6e0"));
  out.Add("UI/stickers", "ui", 170, ToolButton(StickerIcon(), "#fff6e0"));
  out.Add("UI/wheels", "ui", 170, ToolButton(WheelIcon(), "#fff6e0"));
  out.Add(
      "UI/close", "ui", 110,
      RoundButton(110, red, rdark,
                  Path("M-26,-26 L26,26 M26,-26 L-26,26", "none", 0,
                       " stroke=\"#ffffff\" stroke-width=\"18\" stroke-linecap=\"round\"") +
                      Path("M-26,-26 L26,26 M26,-26 L-26,26", "none", 0,
                           " stroke=\"#ffffff\" stroke-width=\"12\" stroke-linecap=\"round\"")));
  // This group sits inside the button's own 1.75 scale, so the 6 becomes 10.5 pixels and the arrow
  // grows to 1.925 times its drawn size. The shift to the right offsets the arrow's heavier left
  // side.
  out.Add("UI/play", "ui", 280,
          RoundButton(280, green, gdark,
                      "<g transform=\"translate(6,0) scale(1.1)\">" + ArrowIcon(true) + "</g>"));
  out.Add("UI/arrow_left", "ui", 150, RoundButton(150, orange, odark, ArrowIcon(false)));
  out.Add("UI/arrow_right", "ui", 150, RoundButton(150, orange, odark, ArrowIcon(true)));
  // The arc flags choose the long way round, below the centre, which leaves a gap at the top for
  // the upright bar. Width 0 turns off the shared ink outline, so the extra attributes can supply
  // a white stroke.
  out.Add(
      "UI/quit", "ui", 150,
      RoundButton(150, red, rdark,
                  Path("M-22,-26 A34,34 0 1 0 22,-26", "none", 0,
                       " stroke=\"#ffffff\" stroke-width=\"12\" stroke-linecap=\"round\"") +
                      Path("M0,-44 L0,-4", "none", 0,
                           " stroke=\"#ffffff\" stroke-width=\"12\" stroke-linecap=\"round\"")));
  out.Add("UI/rate", "ui", 150,
          RoundButton(150, yellow, ydark, Path(StarPath(0, 4, 46, 20, 5), "#ffffff", 5)));
  out.Add(
      "UI/more_games", "ui", 150,
      RoundButton(150, blue, bdark,
                  Rect(-40, -40, 34, 34, 8, "#ffffff", 4) + Rect(6, -40, 34, 34, 8, "#ffd23f", 4) +
                      Rect(-40, 6, 34, 34, 8, "#ff4d5a", 4) + Rect(6, 6, 34, 34, 8, "#3fcf5a", 4)));
  out.Add(
      "UI/privacy", "ui", 150,
      RoundButton(
          150, teal, tdark,
          Path("M0,-48 L40,-32 Q40,24 0,48 Q-40,24 -40,-32Z", "#ffffff", 5) +
              Path(
                  "M-16,0 L-4,14 L18,-14", "none", 0,
                  " stroke=\"" + tdark +
                      "\" stroke-width=\"9\" stroke-linecap=\"round\" stroke-linejoin=\"round\"")));
  // The slash is drawn twice over the word, 14 wide in ink and then 8 wide in red, which leaves a
  // 3-unit ink rim on both sides.
  out.Add("UI/remove_ads", "ui", 150,
          RoundButton(150, purple, pdark,
                      Label("AD", 0, 17, 48) +
                          Path("M-40,-40 L40,40", "none", 0,
                               " stroke=\"" + std::string(kInk) +
                                   "\" stroke-width=\"14\" stroke-linecap=\"round\"") +
                          Path("M-40,-40 L40,40", "none", 0,
                               " stroke=\"#ff4d5a\" stroke-width=\"8\" stroke-linecap=\"round\"")));
  // The mute button: a speaker with sound waves, and the same speaker crossed out.
  auto speaker = [&](bool on) {
    std::string s = Path("M-44,-16 L-22,-16 L4,-40 L4,40 L-22,16 L-44,16Z", kWhite, 5);
    const std::string stroke = " stroke=\"#ffffff\" stroke-width=\"10\" stroke-linecap=\"round\"";
    // Both states share the speaker and differ only to the right of it. The cross is a 20-wide ink
    // stroke under a 12-wide red one, so a 4-unit rim separates the red from the blue face.
    if (on)
      s += Path("M18,-18 Q30,0 18,18", "none", 0, stroke) +
           Path("M30,-32 Q50,0 30,32", "none", 0, stroke);
    else
      s += Path("M18,-20 L46,20 M46,-20 L18,20", "none", 0,
                " stroke=\"" + kI + "\" stroke-width=\"20\" stroke-linecap=\"round\"") +
           Path("M18,-20 L46,20 M46,-20 L18,20", "none", 0,
                " stroke=\"" + red + "\" stroke-width=\"12\" stroke-linecap=\"round\"");
    return RoundButton(120, blue, bdark, "<g transform=\"translate(4,0)\">" + s + "</g>");
  };
  out.Add("UI/sound_on", "ui", 120, speaker(true));
  // The photo button: a camera with a lens and a flash window.
  out.Add("UI/camera", "ui", 150,
          RoundButton(150, teal, tdark,
                      Rect(-16, -40, 32, 16, 5, "#ffffff", 5) +
                          Rect(-48, -28, 96, 66, 14, "#ffffff", 5) + Circ(0, 6, 22, tdark, 5) +
                          Circ(0, 6, 11, "#bff3ff", 0) + Rect(26, -20, 12, 8, 3, "#ffd23f", 0)));
  out.Add("UI/sound_off", "ui", 120, speaker(false));
  // The garage: a little garage with its roll door half up and a car's nose peeking out.
  out.Add("UI/garage", "ui", 150,
          RoundButton(150, orange, odark,
                      Path("M-50,-6 L0,-46 L50,-6 L50,44 L-50,44Z", "#ffffff", 5) +
                          Rect(-34, 0, 68, 44, 4, "#ffd23f", 4) +
                          Path("M-34,12 L34,12 M-34,24 L34,24", "none", 0,
                               " stroke=\"" + kI + "\" stroke-width=\"3\"") +
                          Rect(-26, 28, 52, 16, 7, red, 4) + Circ(-15, 44, 7, kI, 0) +
                          Circ(15, 44, 7, kI, 0)));
  out.Add("UI/parade", "ui", 340,
          PillButton("PARADE", purple, pdark,
                     Path("M-14,-24 L-14,26 M-14,-24 L20,-14 L-14,-2", "#ffd23f", 0,
                          " stroke=\"#ffffff\" stroke-width=\"6\" stroke-linejoin=\"round\" "
                          "stroke-linecap=\"round\"")));
  out.Add("UI/photo", "ui", 340, PillButton("PHOTO", teal, tdark));
  // The finish scene's banners, by the stars of the wash: a ribbon with folded ends.
  const auto banner = [&](const std::string& words, const std::string& base, const std::string& dark) {
    // These are doubles so that halving them and mixing them with offsets stays exact; they are
    // cast back to int for the document size.
    const double w = 1100, h = 190, body = 860, fold = 70;
    std::string s;
    for (int side : {-1, 1}) {
      // Multiplying by side mirrors the tail. On the right it runs from x = 410 to 542, starting
      // 20 units inside the ribbon's edge at 430 so that no gap shows, and its notch is cut back
      // by fold to 472.
      const double x0 = side * (body / 2 - 20), x1 = side * (w / 2 - 8);
      s += "<path d=\"M" + P(x0, -h / 2 + 50) + " L" + P(x1, -h / 2 + 50) + " L" +
           P(x1 - side * fold, 10) + " L" + P(x1, h / 2 - 10) + " L" + P(x0, h / 2 - 10) +
           " Z\" fill=\"" + dark + "\" stroke=\"" + kI + "\" stroke-width=\"" + N(kLine) +
           "\" stroke-linejoin=\"round\"/>";
    }
    // The ribbon goes over the inner ends of the tails. It ends at y = 65 while they reach 85, so
    // they look folded behind it. Its width is fixed at 860 and the words must fit that at size
    // 66.
    s += Rect(-body / 2, -h / 2 + 14, body, h - 44, 26, base, kLine);
    s += Rect(-body / 2 + 30, -h / 2 + 26, body - 60, 22, 11, "#ffffff", 0, " opacity=\"0.35\"");
    s += Label(words, 0, 30, 66);
    return SvgCentred(static_cast<int>(w), static_cast<int>(h), s);
  };
  out.Add("UI/banner_3", "ui", 1100, banner("SPARKLING CLEAN!", "#ffcf3f", "#d99a12"));
  out.Add("UI/banner_2", "ui", 1100, banner("GREAT WASH!", "#4fc3ff", "#2a8fd0"));
  out.Add("UI/banner_1", "ui", 1100, banner("NICE WORK!", "#7ad96b", "#4aa53e"));
  // The collection: a padlock over a locked item, the offer's panel and its button.
  out.Add("UI/lock", "ui", 96,
          SvgCentred(96, 96, "<path d=\"M-20,-6 L-20,-20 A20,20 0 0 1 20,-20 L20,-6\" fill=\"none\" "
                             "stroke=\"" + kI + "\" stroke-width=\"16\" stroke-linecap=\"round\"/>"
                             "<path d=\"M-20,-6 L-20,-20 A20,20 0 0 1 20,-20 L20,-6\" fill=\"none\" "
                             "stroke=\"#c9ced8\" stroke-width=\"8\" stroke-linecap=\"round\"/>" +
                                 Rect(-32, -8, 64, 50, 12, "#ffcf3f", kLine) +
                                 Circ(0, 12, 7, kI, 0) + Rect(-3, 14, 6, 14, 3, kI, 0)));
  // The panel's size is given twice, once for its layout and once for the document around it, and
  // both must agree.
  out.Add("UI/panel_offer", "ui", 900, SvgCentred(900, 640, Panel(900, 640, "#6b4bd8", "UNLOCK")));
  out.Add("UI/watch_ad", "ui", 400, PillButton("WATCH AD", green, gdark, "", 400));
  out.Add("UI/unlock_note", "ui", 760,
          SvgCentred(760, 120, Rect(-374, -54, 748, 100, 50, "#6b4bd8", kLine) +
                                   Label("NEW ITEM UNLOCKED!", 0, 16, 50)));
  out.Add("UI/garage_title", "ui", 900, SvgCentred(900, 160, Label("MY GARAGE", 0, 38, 110)));
  // A shelf item: a light card with an ink rim, the picture sits inside its upper part.
  out.Add("UI/garage_card", "ui", 400,
          SvgCentred(400, 300,
                     Rect(-188, -136, 376, 282, 28, "#c7b08a", kLine) +
                         Rect(-188, -144, 376, 278, 28, "#fff6e0", kLine)));
  // The wooden shelf the cards stand on.
  out.Add("UI/garage_shelf", "ui", 1920,
          SvgCentred(1920, 80,
                     Rect(-964, -30, 1928, 44, 0, "#a0673a", kLine) +
                         Rect(-964, -30, 1928, 12, 0, "#c98a52", 0) +
                         Rect(-964, 14, 1928, 14, 0, "#000000", 0, " opacity=\"0.2\"")));
  // Shown for a kept wash whose picture is missing or damaged.
  out.Add("UI/garage_placeholder", "ui", 320,
          SvgCentred(320, 180,
                     Rect(-160, -90, 320, 180, 0, "#d8d2c4") +
                         Path("M-90,30 L-70,-10 L-20,-30 L50,-30 L80,-6 L100,4 L100,30Z", "#b5ad9c",
                              5) +
                         Circ(-50, 34, 16, "#8c8476", 5) + Circ(60, 34, 16, "#8c8476", 5) +
                         Label("?", 0, 12, 70)));
  out.Add("UI/privacy_link", "ui", 400,
          SvgCentred(400, 70,
                     Text("Privacy policy", 0, 14, 38, "#2358b8", true, "middle",
                          "text-decoration=\"underline\"")));
  // Bars the tool and customisation buttons sit on.
  auto bar = [](const std::string& col) {
    // The shadow is the bar's own shape moved 10 down. It ends at y = 84, which still fits the
    // picture's half height of 90.
    std::string s = Rect(-314, -74, 628, 158, 50, "#000000", 0, " opacity=\"0.18\"") +
                    Rect(-314, -84, 628, 158, 50, col, kLine) +
                    Rect(-280, -74, 560, 22, 11, "#ffffff", 0, " opacity=\"0.35\"");
    return SvgCentred(640, 180, s);
  };
  out.Add("UI/tool_bar", "ui", 640, bar("#7fd3ff"));
  out.Add("UI/custom_bar", "ui", 640, bar("#ffb3d9"));
  out.Add("UI/panel", "ui", 1200, SvgCentred(1200, 760, Panel(1200, 760, orange, "")));
  out.Add("UI/panel_paint", "ui", 1200, SvgCentred(1200, 760, Panel(1200, 760, red, "PAINT")));
  out.Add("UI/panel_stickers", "ui", 1200,
          SvgCentred(1200, 760, Panel(1200, 760, purple, "STICKERS")));
  out.Add("UI/panel_wheels", "ui", 1200, SvgCentred(1200, 760, Panel(1200, 760, blue, "WHEELS")));
  out.Add("UI/slot", "ui", 200,
          SvgCentred(200, 200,
                     Rect(-90, -84, 180, 180, 32, "#e3d3b2", kLine) +
                         Rect(-90, -92, 180, 178, 32, "#ffffff", kLine)));
  // The rectangle fills the whole picture, and its opacity of 0.6 lets what lies behind show
  // through darkened.
  out.Add(
      "UI/dim_screen", "ui", 1920,
      SvgCentred(1920, 1080, Rect(-960, -540, 1920, 1080, 0, "#10081e", 0, " opacity=\"0.6\"")));
  // The inner trough is 912 by 56 and the fill picture below is 900 by 52. Centred on it, the fill
  // leaves 6 units free at each end and 2 above and below, so the two sizes belong together.
  out.Add("UI/loading_frame", "ui", 960,
          SvgCentred(960, 100,
                     Rect(-472, -42, 944, 84, 42, "#fff6e0", kLine) +
                         Rect(-456, -28, 912, 56, 28, "#d8ccb4")));
  {
    // The base colour and the stripes run past the rounded ends, and this clip trims them to the
    // pill shape.
    std::string s = "<clipPath id=\"f\">" + Rect(-450, -26, 900, 52, 26, "#000") + "</clipPath>";
    s += "<g clip-path=\"url(#f)\">" + Rect(-450, -26, 900, 52, 0, green);
    // Each stripe is 22 wide and leans 22 to the right at its top. With a step of 44, light and
    // dark bands are equally wide. The loop starts left of the bar's edge at -450 and runs past
    // the right one, so the pattern has no bare end.
    for (int x = -470; x < 460; x += 44)
      s += Path("M" + P(x, 26) + " L" + P(x + 22, -26) + " L" + P(x + 44, -26) + " L" +
                    P(x + 22, 26) + "Z",
                "#6ee37f", 0);
    s += Rect(-450, -22, 900, 12, 6, "#ffffff", 0, " opacity=\"0.4\"") + "</g>";
    out.Add("UI/loading_fill", "ui", 900, SvgCentred(900, 52, s));
  }
  // The menu's star bar: how far the stars are to the next item of the collection.
  out.Add("UI/stars_bar", "ui", 560,
          SvgCentred(560, 110, Rect(-226, -34, 500, 68, 34, "#fff6e0", kLine) +
                                   Rect(-200, -20, 448, 40, 20, "#d8ccb4") +
                                   Path(StarPath(-226, 2, 50, 22, 5), "#ffd23f", kLine)));
  // The size matches the trough in the bar above, 448 by 40. That trough spans x = -200 to 248, so
  // its centre is 24 right of the bar's centre, and the fill has to be placed with that offset.
  out.Add("UI/stars_fill", "ui", 448, SvgCentred(448, 40, Rect(-224, -20, 448, 40, 20, "#ffc21a") +
                                                           Rect(-210, -14, 420, 10, 5, "#ffffff", 0,
                                                                " opacity=\"0.4\"")));
  // The vibration button: a phone with buzz marks, and the same phone crossed out.
  auto vibrate = [&](bool on) {
    std::string s = Rect(-18, -32, 36, 64, 8, kWhite, 5) + Rect(-9, 20, 18, 5, 2, kI, 0);
    const std::string stroke = " stroke=\"#ffffff\" stroke-width=\"7\" stroke-linecap=\"round\"";
    // As with the sound button, the two states share one drawing, and the slash for off has an ink
    // stroke under the red one.
    if (on)
      s += Path("M-30,-14 Q-38,0 -30,14 M30,-14 Q38,0 30,14 M-40,-22 Q-52,0 -40,22 M40,-22 Q52,0 40,22",
                "none", 0, stroke);
    else
      s += Path("M-34,-30 L34,30", "none", 0,
                " stroke=\"" + kI + "\" stroke-width=\"20\" stroke-linecap=\"round\"") +
           Path("M-34,-30 L34,30", "none", 0,
                " stroke=\"" + red + "\" stroke-width=\"12\" stroke-linecap=\"round\"");
    return RoundButton(120, purple, pdark, s);
  };
  out.Add("UI/vibrate_on", "ui", 120, vibrate(true));
  out.Add("UI/vibrate_off", "ui", 120, vibrate(false));
  out.Add("UI/loading_label", "ui", 520, SvgCentred(520, 110, Label("LOADING...", 0, 28, 76)));
  out.Add("UI/consent_popup", "ui", 1100,
          Popup(1100, 700, teal, "YOUR PRIVACY",
                {"This game is free because it shows ads.", "May we use your data to show ads",
                 "that suit you better? You can still", "play either way."},
                -150));
  out.Add("UI/quit_popup", "ui", 900,
          Popup(900, 560, red, "QUIT?", {"Leave the car wash?", "The cars will miss you!"}, -60));
  // The words of the notice for a scene that cannot be opened are the game's text, under the head.
  out.Add("UI/notice_popup", "ui", 900, Popup(900, 560, orange, "OOPS!", {}, 0));
  out.Add(
      "UI/rate_popup", "ui", 1000,
      Popup(1000, 640, yellow, "RATE US", {"Do you enjoy washing cars?", "Tap the stars!"}, -120));
  // Both states use the same outline and picture size, so one can replace the other without a
  // visible jump.
  out.Add("UI/star_empty", "ui", 130, Star(false, 130));
  out.Add("UI/star_filled", "ui", 130, Star(true, 130));
  {
    // Title: chunky letters with an ink rim and a few bubbles around them.
    std::string s;
    // The fixed seed makes the bubbles land in the same places on every run. Another seed, or one
    // more draw inside the loop, would rearrange them.
    Rng rng("logo");
    for (int i = 0; i < 14; ++i) {
      // The three draws are separate initialisers, which run from left to right. Placed directly
      // in the arguments of one call, their order would be up to the compiler and the picture
      // could differ between builds.
      double x = rng.Range(-460, 460), y = rng.Range(-170, 170), r = rng.Range(12, 30);
      // The small highlight sits up and to the left in proportion to the bubble: for r = 20 it is
      // shifted by 7 each way and has radius 5.
      s += Circ(x, y, r, "#dff3ff", 4, " fill-opacity=\"0.8\"") +
           Circ(x - r * 0.35, y - r * 0.35, r * 0.25, "#ffffff");
    }
    // The title is three layers: a 34-wide ink stroke showing 17 around the letters, the blue
    // letters, then a lighter copy raised by 12. The clip keeps only the part of that copy above y
    // = -40, which gives the letters a bright top edge.
    s += Text("CAR WASH", 0, 52, 140, kI, true, "middle",
              "stroke=\"" + std::string(kInk) + "\" stroke-width=\"34\" stroke-linejoin=\"round\"");
    s += Text("CAR WASH", 0, 52, 140, "#3d8bff");
    s += Text("CAR WASH", 0, 40, 140, "#7fc0ff", true, "middle", "clip-path=\"url(#hl)\"");
    s = "<clipPath id=\"hl\"><rect x=\"-500\" y=\"-120\" width=\"1000\" "
        "height=\"80\"/></clipPath>" +
        s;
    out.Add("UI/logo", "ui", 1000, SvgCentred(1000, 400, s));
  }
}

}  // namespace cw::assetgen
