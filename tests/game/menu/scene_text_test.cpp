// Every text fits what holds it with room to spare, in every scene that ships: each scene read
// from the packed archive, its texts laid out and rendered with the shipped font by the engine's
// own text code at the 1920 x 1080 reference size, and the glyphs' ink measured against the rect
// of the button it is on (else the panel picture it is on, else the screen). Popups and panels that start hidden are measured too. The words drawn into the
// game's own button pictures (BACK, NO, THANKS...) are measured in the picture, as it is shown.
// What each scene shows first goes to <build>/text-shots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/harness/harness.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/register.h"
#include "tests/support/headless_screen.h"

namespace {

namespace fs = std::filesystem;

// Room a player needs between a word and its button's edge, in reference pixels.
constexpr float kMargin = 8;

struct Box {
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
  void Add(cw::Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  bool empty() const { return x0 > x1; }
};

// Canvas units (reference pixels) of the root canvas above `o`.
cw::Affine2 ToCanvas(const cw::GameObject& o) {
  const cw::GameObject* root = &o;
  for (const cw::GameObject* p = &o; p; p = p->parent())
    if (p->GetComponent<cw::Canvas>()) root = p;
  return root->transform().LocalToWorld().Inverse() * o.transform().LocalToWorld();
}

Box RectOf(cw::RectTransform& rt) {
  const cw::Rect r = rt.rect();
  const cw::Affine2 m = ToCanvas(rt.gameObject());
  Box b;
  for (cw::Vec2 p : {cw::Vec2{r.x, r.y}, cw::Vec2{r.x + r.width, r.y}, cw::Vec2{r.x, r.y + r.height},
                     cw::Vec2{r.x + r.width, r.y + r.height}})
    b.Add(m.Apply(p));
  return b;
}

// Where the text's glyphs are drawn (their coverage, not the line box), in canvas units: the
// quad the text itself puts in a draw list, narrowed to the rendered texture's inked pixels.
Box InkOf(cw::Text& text) {
  cw::DrawList list;
  text.Populate(list, {1, 1, 1, 1});
  const cw::Texture* tex = text.rendered();
  if (list.items().empty() || !tex) return {};
  const auto& v = list.vertices();
  const cw::GameObject* root = &text.gameObject();
  for (const cw::GameObject* p = root; p; p = p->parent())
    if (p->GetComponent<cw::Canvas>()) root = p;
  const cw::Affine2 toCanvas = root->transform().LocalToWorld().Inverse();
  Box quad;
  for (const auto& vertex : v) quad.Add(toCanvas.Apply(vertex.position));
  int c0 = tex->width(), c1 = -1, r0 = tex->height(), r1 = -1;
  const auto px = tex->rawData();
  for (int r = 0; r < tex->height(); ++r)
    for (int c = 0; c < tex->width(); ++c)
      if (px[(static_cast<size_t>(r) * tex->width() + c) * 4 + 3] > 0) {
        c0 = std::min(c0, c), c1 = std::max(c1, c);
        r0 = std::min(r0, r), r1 = std::max(r1, r);
      }
  if (c1 < 0) return {};
  const float sx = (quad.x1 - quad.x0) / tex->width(), sy = (quad.y1 - quad.y0) / tex->height();
  Box ink;  // row 0 is the texture's bottom row
  ink.Add({quad.x0 + c0 * sx, quad.y0 + r0 * sy});
  ink.Add({quad.x0 + (c1 + 1) * sx, quad.y0 + (r1 + 1) * sy});
  return ink;
}

void AllTexts(cw::GameObject& o, std::vector<cw::Text*>& out) {
  if (auto* t = o.GetComponent<cw::Text>(); t && !t->text.empty()) out.push_back(t);
  for (int i = 0; i < o.childCount(); ++i) AllTexts(*o.child(i), out);
}

// What a text must fit: the button it is on, else the panel (a picture) it is on, else the screen.
struct Holder {
  cw::GameObject* object = nullptr;
  const char* kind = "screen";
};
Holder HolderOf(cw::GameObject& text) {
  Holder panel;
  for (cw::GameObject* p = text.parent(); p; p = p->parent()) {
    if (!p->GetComponent<cw::RectTransform>()) continue;
    if (p->GetComponent<cw::Selectable>()) return {p, "button"};
    if (!panel.object && (p->GetComponent<cw::Image>() || p->GetComponent<cw::RawImage>())) panel = {p, "panel"};
    if (auto* c = p->GetComponent<cw::Canvas>(); c && c->isRootCanvas())
      return panel.object ? panel : Holder{p, "screen"};
  }
  return {};  // not on a canvas
}

// A popup that grows in from nothing (scale 0 until a tween opens it) is measured at the size it
// is laid out at; the menu's popups open a little larger than that.
void Unfold(cw::GameObject& o) {
  const cw::Vec3 s = o.transform().localScale();
  if (s.x == 0 || s.y == 0) o.transform().SetLocalScale({1, 1, 1});
  for (int i = 0; i < o.childCount(); ++i) Unfold(*o.child(i));
}

void Buttons(cw::GameObject& o, std::vector<cw::GameObject*>& out) {
  if (o.GetComponent<cw::Selectable>() && o.GetComponent<cw::RectTransform>()) out.push_back(&o);
  for (int i = 0; i < o.childCount(); ++i) Buttons(*o.child(i), out);
}

std::string PathOf(const cw::GameObject& o) {
  return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

// The button pictures with a word in them: a white word with an ink rim on a pill with an ink
// outline (tools/assetgen/ui.cpp).
const std::vector<std::string> kWordPictures = {"UI/next", "UI/back",     "UI/skip",  "UI/yes",
                                                "UI/no",   "UI/accept",   "UI/decline", "UI/rate_now",
                                                "UI/photo", "UI/parade"};

bool White(const uint8_t* p) { return p[3] == 255 && p[0] >= 250 && p[1] >= 250 && p[2] >= 250; }
bool Ink(const uint8_t* p) {  // the outline and rim colour, #2b2340, its antialiased edge, or clear
  return p[3] < 128 || std::abs(p[0] - 0x2b) + std::abs(p[1] - 0x23) + std::abs(p[2] - 0x40) < 90;
}

// The least room, in picture pixels, between the word (its rim) and the button's outline on the
// left and on the right, over every row the word is in: going in from the picture's edge, past
// the clear border and the outline, the face pixels before the first ink or white of the word.
// Rows through the pill's round ends count, so a word crowding a curve is found too.
std::pair<int, int> WordRoom(const cw::Texture& t) {
  const auto px = t.rawData();
  auto at = [&](int x, int y) { return px.data() + (static_cast<size_t>(y) * t.width() + x) * 4; };
  auto run = [&](int y, int x, int dx) {
    while (x >= 0 && x < t.width() && at(x, y)[3] < 128) x += dx;  // clear
    while (x >= 0 && x < t.width() && Ink(at(x, y))) x += dx;      // the outline
    int n = 0;
    while (x >= 0 && x < t.width() && !Ink(at(x, y)) && !White(at(x, y))) x += dx, ++n;
    return n;
  };
  int left = std::numeric_limits<int>::max(), right = left;
  for (int y = 0; y < t.height(); ++y) {
    bool word = false;
    for (int x = 0; x < t.width() && !word; ++x) word = White(at(x, y));
    if (!word) continue;
    left = std::min(left, run(y, 0, 1));
    right = std::min(right, run(y, t.width() - 1, -1));
  }
  return {left, right};
}

TEST(SceneText, EveryTextFitsItsButtonOrPanelWithRoomOnEachSide) {
  cw::Harness h({.registrations = {RegisterGameComponents}});
  // What ships, and that alone: the archive's scenes, pictures and font.
  ASSERT_TRUE(cw::Resources::MountLocations({std::string(CW_BINARY_DIR) + "/assets.pak"}));
  auto renderer = cw::test::HeadlessScreen(h.engine());
  ASSERT_NE(renderer, nullptr);
  cw::EventSystem ui(h.engine(), renderer.get());

  std::vector<std::string> scenes;
  for (const auto& e : fs::directory_iterator(fs::path(CW_SOURCE_DIR) / "assets/scenes"))
    if (e.path().extension() == ".json") scenes.push_back(e.path().filename().string());
  std::sort(scenes.begin(), scenes.end());
  ASSERT_FALSE(scenes.empty());

  int onButtons = 0;
  for (const std::string& file : scenes) {
    SCOPED_TRACE(file);
    std::string error;
    ASSERT_TRUE(h.LoadSceneFile("scenes/" + file, &error)) << error;
    h.Step(2);  // laid out for the screen, and drawn
    const fs::path shots = fs::path(CW_BINARY_DIR) / "text-shots";
    fs::create_directories(shots);
    EXPECT_TRUE(renderer->SavePng((shots / (fs::path(file).stem().string() + ".png")).string()));
    std::vector<cw::GameObject*> buttons;
    std::vector<cw::Text*> texts;
    for (const auto& root : h.scene().roots()) Unfold(*root), Buttons(*root, buttons), AllTexts(*root, texts);

    // Words in the buttons' own pictures, shown at the buttons' size.
    for (cw::GameObject* b : buttons) {
      auto* image = b->GetComponent<cw::Image>();
      const cw::Sprite* sprite = image ? image->sprite.get() : nullptr;
      if (!sprite || !sprite->texture ||
          std::find(kWordPictures.begin(), kWordPictures.end(), "UI/" + sprite->name) == kWordPictures.end())
        continue;
      auto* rt = b->GetComponent<cw::RectTransform>();
      rt->Layout();
      const Box button = RectOf(*rt);
      const auto [inLeft, inRight] = WordRoom(*sprite->texture);
      const float scale = (button.x1 - button.x0) / sprite->texture->width();
      const float left = inLeft * scale, right = inRight * scale;
      ++onButtons;
      std::printf("[ margins  ] %-22s %-48s %-24s left %5.1f right %5.1f (in its picture)\n", file.c_str(),
                  PathOf(*b).c_str(), ("UI/" + sprite->name).c_str(), left, right);
      EXPECT_TRUE(left >= kMargin && right >= kMargin)
          << PathOf(*b) << ": the word in UI/" << sprite->name << " has " << left << " px left and " << right
          << " px right of it inside the outline; at least " << kMargin << " each side";
    }

    for (cw::Text* t : texts) {
      const Holder holder = HolderOf(t->gameObject());
      if (!holder.object) continue;  // not on a canvas
      auto* hrt = holder.object->GetComponent<cw::RectTransform>();
      hrt->Layout();
      if (auto* trt = t->gameObject().GetComponent<cw::RectTransform>()) trt->Layout();
      const Box box = RectOf(*hrt), ink = InkOf(*t);
      ASSERT_FALSE(ink.empty()) << PathOf(t->gameObject()) << ": \"" << t->text << "\" draws nothing";
      const float left = ink.x0 - box.x0, right = box.x1 - ink.x1;
      const float bottom = ink.y0 - box.y0, top = box.y1 - ink.y1;
      onButtons += std::string(holder.kind) == "button";
      std::printf("[ margins  ] %-22s %-48s %-24s left %5.1f right %5.1f top %5.1f bottom %5.1f (%s)\n",
                  file.c_str(), PathOf(t->gameObject()).c_str(), ("\"" + t->text + "\"").substr(0, 24).c_str(),
                  left, right, top, bottom, holder.kind);
      EXPECT_TRUE(left >= kMargin && right >= kMargin && top >= kMargin && bottom >= kMargin)
          << PathOf(t->gameObject()) << ": \"" << t->text << "\" at " << t->fontSize << " px has " << left
          << " px left, " << right << " right, " << top << " top, " << bottom << " bottom of its " << holder.kind
          << " (" << box.x1 - box.x0 << " x " << box.y1 - box.y0 << "); at least " << kMargin << " each side";
    }
  }
  EXPECT_GT(onButtons, 0) << "no button carries a text";
}

}  // namespace
