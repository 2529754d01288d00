// Every vehicle as the washing scene from the built archive dresses it, through the real renderer:
// the dirt, foam and water layers stay on the body, a full coat of paint and a full set of stickers
// stay on its painted areas (never a window, a wheel, the face or a part that keeps its look), and
// the lettering and the face keep clear of the wheels and the lights. Each layer is drawn alone
// over a key colour, so what it covers is read from the screen, placed as the scene places it.
// Shots of every vehicle dirty, soapy, clean, painted and stickered go to <build>/vehicle-art/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/canvas/check_data.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/render_texture_painter.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/tools/asset_files.h"

namespace vehicle_art_test {
namespace {

namespace fs = std::filesystem;
using cw::Color32;
using cw::GameObject;
using cw::Vec2;
using cw::Vec3;
using nlohmann::json;

constexpr int kW = cw::kLogicalWidth, kH = cw::kLogicalHeight;  // 1 px = 0.01 world units
// Backdrops no picture of a vehicle uses.
constexpr Color32 kKey{255, 0, 255, 255}, kKey2{0, 255, 0, 255};
constexpr Color32 kInk{43, 35, 64, 255};  // the outlines of all the art

int Diff(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
// How far a layer may reach past the body's outline (its anti-aliased rim and the outline's ink).
constexpr int kSlack = 3;

// Which screen pixels something covers (rows from the bottom).
struct Mask {
  std::vector<uint8_t> on = std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 0);
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < kW && y < kH && on[static_cast<size_t>(y) * kW + x];
  }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) on[static_cast<size_t>(y) * kW + x] = 1;
  }
  int Count() const { return static_cast<int>(std::count(on.begin(), on.end(), 1)); }
  // Every pixel within `r` (a disc) of a covered one.
  Mask Grown(int r) const {
    Mask out;
    std::vector<std::pair<int, int>> disc;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r) disc.push_back({dx, dy});
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y))
          for (auto [dx, dy] : disc) out.Set(x + dx, y + dy);
    return out;
  }
  // Covered here and in `o`.
  int Overlap(const Mask& o) const {
    int n = 0;
    for (size_t i = 0; i < on.size(); ++i) n += on[i] && o.on[i];
    return n;
  }
  int Outside(const Mask& o) const { return Count() - Overlap(o); }
  Mask Minus(const Mask& o) const {
    Mask out = *this;
    for (size_t i = 0; i < on.size(); ++i) out.on[i] = on[i] && !o.on[i];
    return out;
  }
  Mask And(const Mask& o) const {
    Mask out = *this;
    for (size_t i = 0; i < on.size(); ++i) out.on[i] = on[i] && o.on[i];
    return out;
  }
  // Bounding box: x0, y0, x1, y1 (exclusive); all zero when empty.
  std::array<int, 4> Box() const {
    std::array<int, 4> b{kW, kH, 0, 0};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y))
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
    return b[2] ? b : std::array<int, 4>{0, 0, 0, 0};
  }
};

// For messages: how many pixels and where (screen box, y up).
std::string Where(const Mask& m) {
  const auto b = m.Box();
  std::ostringstream os;
  os << m.Count() << " px in [" << b[0] << ", " << b[1] << " .. " << b[2] << ", " << b[3] << "]";
  return os.str();
}

// --- the art data's shapes on screen
// --------------------------------------------------------------

double Num(const json& a, size_t i) { return a.at(i).get<double>(); }

// A shape of vehicles.json (art pixels from the body's centre, y down), reduced to its core: the
// points at least kInset inside its edges and clear of its rounded corners, so the test does not
// depend on how the corners are drawn.
class Shape {
 public:
  static constexpr double kInset = 4;

  static bool From(const json& s, Shape& out) {
    auto rect = [&](double x, double y, double w, double h, double r) {
      out.pts_ = {{x, y, r}, {x + w, y, r}, {x + w, y + h, r}, {x, y + h, r}};
    };
    if (s.contains("poly")) {
      for (const auto& p : s["poly"])
        out.pts_.push_back({Num(p, 0), Num(p, 1), p.size() > 2 ? Num(p, 2) : 0});
    } else if (s.contains("rect")) {
      const auto& r = s["rect"];
      rect(Num(r, 0), Num(r, 1), Num(r, 2), Num(r, 3), r.size() > 4 ? Num(r, 4) : 0);
    } else if (s.contains("awning") || s.contains("checker") || s.contains("rungs")) {
      const auto& r = s.contains("awning")    ? s["awning"]
                      : s.contains("checker") ? s["checker"]
                                              : s["rungs"];
      rect(Num(r, 0), Num(r, 1), Num(r, 2), Num(r, 3), 0);
    } else if (s.contains("waffle")) {
      const auto& r = s["waffle"];
      out.pts_ = {{Num(r, 0), Num(r, 1), 4},
                  {Num(r, 0) + Num(r, 2), Num(r, 1), 4},
                  {Num(r, 0) + Num(r, 2) / 2, Num(r, 1) + Num(r, 3), 4}};
    } else if (s.contains("circle")) {
      const auto& c = s["circle"];
      out.circle_ = true;
      out.pts_ = {{Num(c, 0), Num(c, 1), Num(c, 2)}};
    } else {
      return false;
    }
    return true;
  }
  // Inside at all (the corners taken as drawn sharp), grown by `margin`.
  bool Covers(double x, double y, double margin) const {
    if (circle_) return std::hypot(x - pts_[0][0], y - pts_[0][1]) <= pts_[0][2] + margin;
    bool in = false;
    double edge = 1e9;
    for (size_t i = 0, j = pts_.size() - 1; i < pts_.size(); j = i++) {
      const double xi = pts_[i][0], yi = pts_[i][1], xj = pts_[j][0], yj = pts_[j][1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
      const double ex = xi - xj, ey = yi - yj, len2 = ex * ex + ey * ey;
      const double t = len2 > 0 ? std::clamp(((x - xj) * ex + (y - yj) * ey) / len2, 0.0, 1.0) : 0;
      edge = std::min(edge, std::hypot(x - xj - t * ex, y - yj - t * ey));
    }
    return in || edge <= margin;
  }
  bool Core(double x, double y) const {
    if (circle_) return std::hypot(x - pts_[0][0], y - pts_[0][1]) <= pts_[0][2] - kInset;
    bool in = false;
    for (size_t i = 0, j = pts_.size() - 1; i < pts_.size(); j = i++) {
      const double xi = pts_[i][0], yi = pts_[i][1], xj = pts_[j][0], yj = pts_[j][1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
      // Distance to the edge j-i.
      const double ex = xi - xj, ey = yi - yj, len2 = ex * ex + ey * ey;
      const double t = len2 > 0 ? std::clamp(((x - xj) * ex + (y - yj) * ey) / len2, 0.0, 1.0) : 0;
      if (std::hypot(x - xj - t * ex, y - yj - t * ey) < kInset) return false;
      if (std::hypot(x - xi, y - yi) < pts_[i][2] + kInset) return false;
    }
    return in;
  }

 private:
  std::vector<std::array<double, 3>> pts_;
  bool circle_ = false;
};

const json& Catalog() {
  static const json art = asset_files::ReadJson(asset_files::kSource / "art/vehicles.json");
  return art;
}

const json& Entry(const std::string& vehicle) {
  for (const auto& v : Catalog()["vehicles"])
    if (v["name"] == vehicle) return v;
  static const json none = json::object();
  ADD_FAILURE() << vehicle << " is not in vehicles.json";
  return none;
}

std::vector<std::string> VehicleNames() {
  std::vector<std::string> out;
  for (const auto& v : Catalog()["vehicles"]) out.push_back(v["name"]);
  return out;
}

// The cores of the art's shapes that `pick` selects, on screen with the body's centre at `centre`.
// Shell parts are drawn in their order, so of a picked shell part only what no later shell part
// covers counts.
Mask ArtMask(const std::string& vehicle, Vec2 centre,
             const std::function<bool(const json&, bool shell)>& pick) {
  Mask m;
  const json& art = Entry(vehicle).value("art", json::object());
  struct Picked {
    Shape shape;
    std::vector<Shape> over;  // later shell parts
  };
  std::vector<Picked> shapes;
  const json shell = art.value("shell", json::array());
  for (size_t i = 0; i < shell.size(); ++i) {
    Picked p;
    if (!pick(shell[i], true) || !Shape::From(shell[i], p.shape)) continue;
    for (size_t k = i + 1; k < shell.size(); ++k)
      if (Shape later; Shape::From(shell[k], later)) p.over.push_back(later);
    shapes.push_back(p);
  }
  for (const auto& s : art.value("decor", json::array())) {
    Picked p;
    if (pick(s, false) && Shape::From(s, p.shape)) shapes.push_back(p);
  }
  const int x0 = static_cast<int>(centre.x) - 600, x1 = static_cast<int>(centre.x) + 600;
  const int y0 = static_cast<int>(centre.y) - 400, y1 = static_cast<int>(centre.y) + 400;
  for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) {
      const double ax = x + 0.5 - centre.x, ay = centre.y - (y + 0.5);
      for (const Picked& p : shapes) {
        if (!p.shape.Core(ax, ay)) continue;
        bool covered = false;
        for (const Shape& o : p.over) covered = covered || o.Covers(ax, ay, Shape::kInset);
        if (covered) continue;
        m.Set(x, y);
        break;
      }
    }
  return m;
}

// Glass, and the parts that keep their look when the body is painted (lights among them).
bool IsWindow(const json& s, bool) { return s.value("window", false); }
bool KeepsItsLook(const json& s, bool) {
  return s.value("nopaint", false) || s.value("light", false);
}
bool IsLight(const json& s, bool shell) { return !shell && s.value("light", false); }

// The lettering's boxes on screen: each text centred at "at" on its baseline (bold DejaVu capitals
// are under 0.72 of the size wide).
Mask LetteringMask(const std::string& vehicle, Vec2 centre) {
  Mask m;
  const json& art = Entry(vehicle).value("art", json::object());
  for (const auto& d : art.value("decor", json::array())) {
    if (!d.contains("text")) continue;
    const double size = d.value("size", 40.0);
    const double half = 0.36 * size * d["text"].get<std::string>().size();
    const double x = Num(d["at"], 0), y = Num(d["at"], 1);
    for (int py = static_cast<int>(centre.y - y - 0.04 * size); py < centre.y - y + 0.76 * size;
         ++py)
      for (int px = static_cast<int>(centre.x + x - half); px < centre.x + x + half; ++px)
        m.Set(px, py);
  }
  return m;
}

// --- the washing scene from the archive
// -------------------------------------------------------------

class VehicleArt : public tools_test::WashingTools,
                   public ::testing::WithParamInterface<std::string> {
 protected:
  // The scene files and pictures are read from the archive, as the game reads them.
  VehicleArt() : WashingTools("scenes", {std::string(CW_BINARY_DIR) + "/assets.pak"}) {}
  void SetUp() override {
    renderer_ = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(renderer_);
    ui.reset();
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer_.get());
    Arrive(GetParam());
    ASSERT_NE(w, nullptr);
    index_ = -1;
    for (size_t k = 0; k < w->Vehcicle_Array.size(); ++k)
      if (w->Vehcicle_Array[k] && w->Vehcicle_Array[k]->name == GetParam())
        index_ = static_cast<int>(k);
    ASSERT_GE(index_, 0);
  }
  void TearDown() override {
    ui.reset();
    WashingTools::TearDown();
  }

  GameObject* Body() { return w->vehicle.get(); }
  Vec2 Centre() {
    const Vec3 p = Body()->transform().position();
    return cw::Renderer::WorldToLogical(*cw::Camera::main(), {p.x, p.y});
  }

  // Draws the frame with only the drawers that `show` picks (and that are on), over the key colour,
  // and reads what they cover.
  Mask Drawn(const std::function<bool(GameObject&, cw::Component&)>& show,
             const std::string& shot = "", Mask* opaque = nullptr) {
    std::vector<std::pair<cw::Component*, bool>> was;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      for (const auto& c : o.components()) {
        cw::Component* k = c.get();
        if (!dynamic_cast<cw::SpriteRenderer*>(k) && !dynamic_cast<cw::MeshRenderer*>(k) &&
            !dynamic_cast<cw::Graphic*>(k))
          continue;
        was.push_back({k, k->enabled()});
        if (k->enabled() && !show(o, *k)) k->SetEnabled(false);
      }
      for (const auto& ch : o.children()) walk(*ch);
    };
    for (const auto& root : h.scene().roots()) walk(*root);
    // Drawn over two backdrops: a pixel that differs from either is covered, one that comes out the
    // same over both is opaque.
    cw::Camera* cam = cw::Camera::main();
    const cw::Color bg = cam->backgroundColor;
    std::vector<Color32> first(static_cast<size_t>(kW) * kH);
    Mask m;
    for (Color32 key : {kKey, kKey2}) {
      cam->backgroundColor = {key.r / 255.f, key.g / 255.f, key.b / 255.f, 1};
      renderer_->Render();
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const size_t i = static_cast<size_t>(y) * kW + x;
          const Color32 c = renderer_->ReadPixel(x, y);
          // About a tenth opaque or more.
          if (Diff(c, key) > 60) m.on[i] = 1;
          if (key == kKey)
            first[i] = c;
          else if (opaque)
            opaque->on[i] = Diff(c, first[i]) <= 12 && m.on[i];
        }
      if (!shot.empty() && key == kKey) Save(shot);
    }
    cam->backgroundColor = bg;
    last_ = std::move(first);
    for (auto [c, on] : was) c->SetEnabled(on);
    return m;
  }
  // Only what lies in `root`'s subtree.
  Mask DrawnUnder(GameObject* root, const std::string& shot = "", Mask* opaque = nullptr) {
    return Drawn(
        [root](GameObject& o, cw::Component&) {
          for (GameObject* p = &o; p; p = p->parent())
            if (p == root) return true;
          return false;
        },
        shot, opaque);
  }
  // The body picture alone.
  Mask BodyAlone(Mask* opaque = nullptr, const std::string& shot = "") {
    GameObject* body = Body();
    return Drawn([body](GameObject& o, cw::Component&) { return &o == body; }, shot, opaque);
  }
  // The ink line round the body: opaque pixels of the outline's colour near the backdrop, less
  // the rims of the wheel arches (inside the body, where the dirt may go).
  Mask Outline() {
    const Mask arches = Wheels().Grown(14);
    Mask opaque;
    const Mask body = BodyAlone(&opaque, "layer_body");
    Mask backdrop;
    for (size_t i = 0; i < body.on.size(); ++i) backdrop.on[i] = !body.on[i];
    const Mask nearEdge = backdrop.Grown(8);
    Mask m;
    for (size_t i = 0; i < m.on.size(); ++i)
      m.on[i] = opaque.on[i] && nearEdge.on[i] && !arches.on[i] && Diff(last_[i], kInk) <= 30;
    return m;
  }
  Mask Wheels() {
    Mask m;
    for (int k = 0; k < 3; ++k) {
      auto* r = Body()->child(k)->GetComponent<cw::SpriteRenderer>();
      if (r && r->enabled()) {
        const Mask one = DrawnUnder(Body()->child(k));
        for (size_t i = 0; i < m.on.size(); ++i) m.on[i] |= one.on[i];
      }
    }
    return m;
  }

  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "vehicle-art";
    fs::create_directories(dir);
    std::string n = GetParam() + "_" + name + ".png";
    std::replace(n.begin(), n.end(), ' ', '_');
    EXPECT_TRUE(renderer_->SavePng((dir / n).string())) << n;
  }
  // The whole scene as the player sees it.
  void Shot(const std::string& name) {
    renderer_->Render();
    Save(name);
  }

  // Ends the sponge stage as the canvas controller does, through a real sweep of the sponge over a
  // single check point on the foam.
  void EndSpongeStage() {
    ASSERT_TRUE(h.ClickButton("spong"));
    h.StepSeconds(0.35f);
    GameObject* layer = w->Soap_Canvas->child(0);
    auto* checker = layer->GetComponent<PaintCompleteChecker>();
    ASSERT_NE(checker, nullptr);
    check_ = std::make_unique<ScribbleCheckData>();
    const Vec3 local = layer->transform().InverseTransformPoint({0, -1.2f, 0});
    check_->checkPoints.push_back({local.x, local.y});
    checker->checkData = check_.get();
    checker->Reset();
    Rub(Must("Sponge"), -1.2f, -1.5f, 0.5f, 6, false);
    ASSERT_TRUE(w->Msoap_helper);
    h.StepSeconds(2.5f);  // the reward's confetti has landed
  }
  // A canvas showing the whole of its picture: an erasing layer shows it until it is rubbed, a
  // painted one gets it blitted in full.
  static void ShowAll(GameObject* layer) {
    auto* p = layer ? layer->GetComponent<RenderTexturePainter>() : nullptr;
    ASSERT_NE(p, nullptr);
    if (p->isErase()) return;
    p->ShowScribbleComplete();
  }
  // Opens the paint or sticker panel and takes choice k, as a player does.
  void Choose(bool sticker, int k) {
    ASSERT_TRUE(h.ClickButton(sticker ? "Sticker_btn" : "Paint_btn"));
    h.StepSeconds(0.4f);
    GameObject* panel =
        sticker ? w->Sticker_PArray.at(index_).get() : w->Panel_Array.at(index_).get();
    const std::string n = std::to_string(k);
    GameObject* b = panel->FindChild(sticker ? "Sticker (" + n + ")"
                                             : "Paint (" + n + ") slot/Paint (" + n + ")");
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->GetComponent<cw::Button>()->Click());
    h.StepSeconds(0.4f);
  }

  std::unique_ptr<cw::Renderer> renderer_;
  std::unique_ptr<ScribbleCheckData> check_;
  std::vector<Color32> last_;  // the last Drawn frame over kKey
  int index_ = -1;
};

// Dirt, foam and water: each layer the vehicle carries in the washing scene, drawn alone, covers
// nothing more than kSlack pixels away from the body.
TEST_P(VehicleArt, DirtFoamAndWaterStayOnTheBody) {
  Shot("dirty");
  const Mask body = BodyAlone().Grown(kSlack);
  ASSERT_GT(body.Count(), 50000);
  const Mask outline = Outline();
  ASSERT_GT(outline.Count(), 4000) << "the body's outline is drawn";
  GameObject* v = Body();
  struct Layer {
    std::string name;
    std::function<GameObject*()> object;
  };
  const std::vector<Layer> before = {
      {"dirt", [&] { return v->child(3); }},
      {"water", [&] { return v->child(4); }},
      {"soap", [&] { return w->Soap_Canvas->child(0); }},
      {"scrub dirt", [&] { return w->TD_canvas.get(); }},
  };
  const std::vector<Layer> after = {
      {"rinse soap", [&] { return w->Soap_Rcanvas.get(); }},
      {"rinse dirt", [&] { return w->DirtR_canvas.get(); }},
  };
  std::ostringstream report;
  auto measure = [&](const Layer& l) {
    GameObject* o = l.object();
    ASSERT_NE(o, nullptr) << l.name;
    ASSERT_TRUE(o->activeInHierarchy()) << l.name;
    auto* r = o->GetComponent<cw::SpriteRenderer>();
    const float alpha = r ? r->color.a : 1;
    if (r)
      r->color.a = 1;  // the water is faded in
    else
      ShowAll(o);
    const Mask m = DrawnUnder(o, "layer_" + l.name);
    if (r) r->color.a = alpha;
    EXPECT_GT(m.Count(), 2000) << l.name << " draws (almost) nothing";
    const int out = m.Outside(body), onLine = m.Overlap(outline);
    report << " " << l.name << " " << out << "/" << onLine;
    EXPECT_EQ(out, 0) << l.name << ": more than " << kSlack
                      << " px outside the body: " << Where(m.Minus(body));
    // Over the outline the layer hides it, and seems to stick out of the body there.
    EXPECT_EQ(onLine, 0) << l.name << " covers the body's outline: " << Where(m.And(outline));
  };
  for (const Layer& l : before) measure(l);
  Shot("soapy");
  EndSpongeStage();
  for (const Layer& l : after) measure(l);
  std::cout << "[ layers  ] " << GetParam() << " outside the body / on its outline:" << report.str()
            << "\n";
}

// A full coat of paint and every sticker spot, chosen as a player chooses them: only on the body's
// painted areas. The face and the wheels are drawn over the paint, so they keep their pixels; the
// stickers stay clear of them, as a sticker under the face or a wheel would be cut off.
TEST_P(VehicleArt, PaintAndStickersStayOnThePaintedAreas) {
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f + 2.5f);  // clean, happy, the burst for it settled
  Shot("clean");
  const Mask body = BodyAlone();
  const Mask wheels = Wheels().Grown(6);  // with the dark rim of the wheel arch
  GameObject* face = w->Happy.at(index_).get();
  ASSERT_TRUE(face && face->activeInHierarchy());
  Mask faceOpaque;
  const Mask faceMask = DrawnUnder(face, "", &faceOpaque);
  ASSERT_GT(faceMask.Count(), 3000);
  const Vec2 c = Centre();
  const Mask windows = ArtMask(GetParam(), c, IsWindow);
  const Mask keep = ArtMask(GetParam(), c, KeepsItsLook);

  // What the player sees where the face and the wheels are, before and after.
  auto whole = [&] {
    renderer_->Render();
    std::vector<Color32> px(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) px[static_cast<size_t>(y) * kW + x] = renderer_->ReadPixel(x, y);
    return px;
  };
  const Mask wheelsOnly = Wheels();
  auto changedOn = [&](const std::vector<Color32>& a, const std::vector<Color32>& b,
                       const Mask& where) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += where.on[i] && Diff(a[i], b[i]) > 24;
    return n;
  };
  std::ostringstream report;
  struct Coat {
    const char* name;
    bool sticker;
    int choice;
    const char* layer;
  };
  for (const Coat& coat :
       {Coat{"paint", false, 2, "Paint_layer"}, Coat{"stickers", true, 1, "Sticker_layer"}}) {
    SCOPED_TRACE(coat.name);
    const auto bare = whole();
    Choose(coat.sticker, coat.choice);
    GameObject* layer = GameObject::Find(coat.layer);
    ASSERT_NE(layer, nullptr);
    auto* p = layer->GetComponent<RenderTexturePainter>();
    ASSERT_NE(p, nullptr);
    p->SetIsErase(false);
    p->ShowScribbleComplete();
    const Mask m = DrawnUnder(layer, std::string("layer_") + coat.name);
    const auto done = whole();
    Save(coat.sticker ? "stickered" : "painted");
    const int outside = m.Outside(body), onGlass = m.Overlap(windows), onKept = m.Overlap(keep);
    const int onFace =
        coat.sticker ? m.Overlap(faceMask.Grown(4)) : changedOn(bare, done, faceOpaque);
    const int onWheels = m.Overlap(wheels) + changedOn(bare, done, wheelsOnly);
    report << " " << coat.name << ": outside " << outside << " glass " << onGlass << " kept "
           << onKept << " face " << onFace << " wheels " << onWheels;
    EXPECT_GT(m.Count(), coat.sticker ? 1500 : 50000) << "the coat draws (almost) nothing";
    EXPECT_EQ(outside, 0) << "off the body: " << Where(m.Minus(body));
    EXPECT_EQ(onGlass, 0) << "on a window";
    EXPECT_EQ(onKept, 0) << "on a part that keeps its look";
    EXPECT_EQ(onFace, 0) << "on the face";
    EXPECT_EQ(onWheels, 0) << "on a wheel or its arch";
  }
  std::cout << "[ coats   ] " << GetParam() << report.str() << "\n";
}

// The lettering is not hidden by a wheel, and no face (happy, sad or crying) covers the lettering
// or comes near a light or a wheel; the happy face is not tiny on its body (under a seventh of its
// length).
TEST_P(VehicleArt, LetteringAndFacesKeepClearOfWheelsAndLights) {
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f + 2.5f);
  const Vec2 c = Centre();
  const Mask letters = LetteringMask(GetParam(), c);
  const Mask lights = ArtMask(GetParam(), c, IsLight);
  ASSERT_GT(lights.Count(), 50) << "the head and tail lights are marked in the art data";
  const Mask wheels = Wheels();
  const auto bb = BodyAlone().Box();
  const int underWheels = letters.Overlap(wheels);
  EXPECT_EQ(underWheels, 0) << "a wheel hides the lettering";
  std::ostringstream report;
  report << "lettering under wheels " << underWheels;
  const std::vector<GameObject*> faces = {w->Happy.at(index_).get(), w->Sad.at(index_).get(),
                                          w->cry.at(index_).get()};
  for (GameObject* f : faces) f->SetActive(false);
  for (GameObject* face : faces) {
    SCOPED_TRACE(face->name());
    face->SetActive(true);
    const Mask m = DrawnUnder(face);
    const Mask near = m.Grown(8);
    const auto fb = m.Box();
    const double share = double(fb[2] - fb[0]) / (bb[2] - bb[0]);
    report << "; " << face->name().substr(0, face->name().find(' ')) << ": on lettering "
           << m.Overlap(letters) << ", near lights " << near.Overlap(lights) << ", near wheels "
           << m.Grown(4).Overlap(wheels) << ", length share " << share;
    EXPECT_EQ(m.Overlap(letters), 0) << "the face covers the lettering";
    EXPECT_EQ(near.Overlap(lights), 0) << "the face is on or against a light";
    EXPECT_EQ(m.Grown(4).Overlap(wheels), 0) << "the face is on a wheel";
    // The sad face is drawn narrower; the happy one is the face of the clean vehicle.
    if (face == faces[0]) { EXPECT_GE(share, 1.0 / 7) << "the face is tiny on this body"; }
    Shot("face_" + face->name().substr(0, face->name().find(' ')));
    face->SetActive(false);
  }
  faces[0]->SetActive(true);
  std::cout << "[ faces   ] " << GetParam() << ": " << report.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Vehicles, VehicleArt, ::testing::ValuesIn(VehicleNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
}  // namespace vehicle_art_test
