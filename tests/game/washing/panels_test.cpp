// The customisation panels on the real washing scene: each opens over the dimming screen with the
// bar, Next and Back switched off and closes from its close button; the rim choice; the guidance
// hands; the scene's panel arrays and pictures; bad data as one error line.
#include <gtest/gtest.h>

#include <algorithm>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/particles/particle_pass.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/collection.h"
#include "game/washing/collection_panel.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace fs = std::filesystem;
using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

namespace {

// CW_SOURCE_DIR comes from the build, so the scenes are found whatever folder the tests are
// started from.
const fs::path kScenes = fs::path(CW_SOURCE_DIR) / "assets/scenes";

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  // The tolerance applies to each axis separately, not to the distance between the points. A NaN
  // in any component makes its comparison false, so it is reported as a mismatch.
  if (std::fabs(actual.x - expected.x) <= tolerance &&
      std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

// Every object under `root`, depth first.
std::vector<GameObject*> Descendants(GameObject* root) {
  std::vector<GameObject*> out;
  // A std::function is used because the lambda calls itself, which it could not do through an
  // `auto` variable still being initialised. A child is stored before its own children are walked,
  // and that gives the depth-first order.
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    for (const auto& c : o->children()) {
      out.push_back(c.get());
      walk(c.get());
    }
  };
  // A null root gives an empty list, so callers may pass the result of a failed lookup.
  if (root) walk(root);
  return out;
}

// Looks at x alone, which is enough to tell a shut panel (0) from an open one (0.8). A missing
// object reads as -1, so it can pass neither for shut nor for open.
float ScaleOf(GameObject* o) { return o ? o->transform().localScale().x : -1; }

class Panels : public ::testing::Test {
 protected:
  // Members are built in declaration order and `ui` takes h.engine(), so the harness has to stay
  // declared before it.
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(kScenes)}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  // The rim choice reads the button the UI system selected.
  std::unique_ptr<cw::EventSystem> ui = std::make_unique<cw::EventSystem>(h.engine(), nullptr);
  // `w` and `i` are filled by Enter, so a test calls it before touching either. A second Enter
  // loads the scene again, and pointers taken from the earlier one must then be fetched anew.
  Washing_Scene_script* w = nullptr;
  int i = 0;  // the vehicle's index

  void TearDown() override {
    // The event system goes first because PanelShots gives it a raw pointer to a renderer, which
    // that fixture frees right after this method returns. The names and the time scale below are
    // process-wide, so leaving them set would leak into the next test.
    ui.reset();
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    GameManager::Instance().Wheel_Name.clear();
    cw::Time::SetTimeScale(1);
  }

  // The washing scene after the arrival, with the customisation bar's buttons live.
  void Enter(const std::string& car) {
    // Both names are written before the load so that the scene already finds them when it starts.
    GameManager::Instance().Car_Name = car;
    GameManager::Instance().Scene_Name = "Washing";
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
    w = GameObject::FindObjectOfType<Washing_Scene_script>();
    ASSERT_NE(w, nullptr);
    h.StepSeconds(5);
    // Stays -1 when no vehicle has this name, as with "rocket"; tests that index the arrays with
    // `i` need a name that matches. Empty entries in the vehicle array are skipped.
    i = -1;
    for (size_t k = 0; k < w->Vehcicle_Array.size(); ++k)
      if (w->Vehcicle_Array[k] && w->Vehcicle_Array[k]->name == car) i = static_cast<int>(k);
    // Whatever loading and arrival logged is dropped here, so the error counts in the tests cover
    // their own actions alone.
    h.log().Clear();
  }
  std::vector<std::string> Events() {
    // Reads the calls recorded by the scripted backend, in the order they were made. They are kept
    // apart from the harness log, so h.log().Clear() in the middle of a test does not shorten this
    // list.
    std::vector<std::string> out;
    for (const auto& c : sdk->CallsNamed("FirebaseAnalytics.LogEvent"))
      out.push_back(c.Arg("name"));
    return out;
  }
  // Events read "Washingcar_" + action + value.
  std::string LastEvent() {
    auto e = Events();
    // With no event yet the result is "", which fails a comparison cleanly, where back() on an
    // empty vector would be undefined.
    return e.empty() ? "" : e.back();
  }
  static cw::SpriteRenderer* Renderer(GameObject* o) {
    return o ? o->GetComponent<cw::SpriteRenderer>() : nullptr;
  }
  static bool ButtonOn(GameObject* o) {
    // A missing object or one without a button counts as off. It is therefore the comparisons with
    // kOn that prove the five buttons exist.
    return o && o->GetComponent<cw::Button>() && o->GetComponent<cw::Button>()->enabled();
  }
  static bool ButtonOn(const std::string& name) { return ButtonOn(GameObject::Find(name)); }
  // The customisation bar's three buttons, Next and Back.
  static std::vector<bool> BarButtons() {
    // The bar's buttons are taken by child position and Next and Back by name. The order of the
    // result is what kOff, kOn and the rim test's expected list rely on: the last entry is Back.
    GameObject* bar = GameObject::Find("TobBar2");
    return {ButtonOn(bar->child(0)), ButtonOn(bar->child(1)), ButtonOn(bar->child(2)),
            ButtonOn("Next_btn"), ButtonOn("Back_btn")};
  }
  // The hand must exist and have a sprite renderer, as the result of the lookup is used without a
  // check.
  static bool HandShown(const char* hand) { return Renderer(GameObject::Find(hand))->enabled(); }
  std::vector<std::string> Errors() { return h.log().Texts(cw::LogLevel::kError); }
  // One wheel panel serves all the vehicles, from the fixed slot 11. at() throws if the array has
  // been cut short, so this is not called after a test shrinks it.
  GameObject* WheelPanel() { return w->Panel_Array.at(11).get(); }
};

using AllOff = std::vector<bool>;
const AllOff kOff{false, false, false, false, false};
const AllOff kOn{true, true, true, true, true};

// --- the scene holds the panels, their buttons and pictures ---------------------------------

TEST_F(Panels, SceneHoldsAPanelPerVehicleAndTheWheelPanelAtEleven) {
  Enter("taxi");
  const size_t n = w->Vehcicle_Array.size();
  // Slots 0 to n - 1 hold the paint panels by vehicle index, 10 is empty and 11 is the wheel
  // panel. The sticker array has no such extras, so its size is exactly the number of vehicles.
  ASSERT_EQ(w->Panel_Array.size(), 12u);
  ASSERT_EQ(w->Sticker_PArray.size(), n);
  GameObject* dim = w->Dark_screen.get();
  ASSERT_TRUE(dim);
  EXPECT_FALSE(dim->activeSelf());
  // The ASSERT inside returns from the lambda alone, so a missing panel is reported and the
  // remaining ones are still checked.
  auto checkPanel = [&](GameObject* panel, const std::string& name, const std::string& close,
                        const std::string& choice, int choices) {
    ASSERT_TRUE(panel) << name;
    EXPECT_EQ(panel->name(), name);
    EXPECT_EQ(ScaleOf(panel), 0) << name << " starts closed";
    // Drawn over the dim screen: a later sibling in the same canvas.
    EXPECT_EQ(panel->parent(), dim->parent()) << name;
    EXPECT_GT(panel->siblingIndex(), dim->siblingIndex()) << name;
    // The free choices, then the collection's items of that kind (locked until unlocked).
    int found = 0, collection = 0;
    for (GameObject* o : Descendants(panel)) {
      // rfind with position 0 is a prefix test. In "Paint (6) slot/Paint (6)" both the slot and
      // its child start with "Paint (", and the demand for a button is what keeps the slot from
      // being counted as a second choice.
      if (o->name().rfind(choice, 0) == 0 && o->GetComponent<cw::Button>()) {
        // The conditional yields one of the two counters itself, and that one is incremented:
        // buttons with a Collection_item go to `collection`, the others to `found`.
        ++(o->GetComponent<Collection_item>() ? collection : found);
        auto* image = o->GetComponent<cw::Image>();
        EXPECT_TRUE(image && image->sprite) << o->Path();
      }
    }
    EXPECT_EQ(found, choices) << name;
    const std::string kind = choice == "Paint (" ? "paint" : choice == "Sticker (" ? "sticker" : "rim";
    // The expected number comes from the collection's own order, so an item added there needs a
    // button in the panel of every vehicle for paints and stickers, and in the wheel panel for
    // rims.
    EXPECT_EQ(collection, std::count_if(Collection::Order().begin(), Collection::Order().end(),
                                        [&](const CollectionItem& i) { return i.kind == kind; }))
        << name;
    // Stays null when no descendant has the name; ButtonOn then returns false and the check fails
    // instead of crashing.
    GameObject* closeBtn = nullptr;
    for (GameObject* o : Descendants(panel))
      if (o->name() == close) closeBtn = o;
    EXPECT_TRUE(ButtonOn(closeBtn)) << close;
  };
  for (size_t k = 0; k < n; ++k) {
    const std::string car = w->Vehcicle_Array[k]->name;
    SCOPED_TRACE(car);
    checkPanel(w->Panel_Array[k].get(), "Paint_panel (" + car + ")", "PClose (" + car + ")",
               "Paint (", 10);
    checkPanel(w->Sticker_PArray[k].get(), "Sticker_panel (" + car + ")", "SClose (" + car + ")",
               "Sticker (", 8);
    // The pictures a choice hands to the paint or sticker canvas, made for this body.
    for (int p = 1; p <= 10; ++p)
      EXPECT_TRUE(
          cw::Resources::Load<cw::Texture>("Paints/" + car + "/paint_" + std::to_string(p)));
    for (int s = 1; s <= 8; ++s)
      EXPECT_TRUE(
          cw::Resources::Load<cw::Texture>("Stickers/" + car + "/sticker_" + std::to_string(s)));
  }
  EXPECT_FALSE(w->Panel_Array[10]) << "10 is left empty";
  checkPanel(WheelPanel(), "Wheel_panel", "WClose", "Rim (", 8);
  // A rim is loaded again by "Rims/" and its button's sprite name.
  for (GameObject* o : Descendants(WheelPanel())) {
    // The same prefix and button test as in checkPanel, so that labels and holders without a
    // picture of their own are passed over.
    if (o->name().rfind("Rim (", 0) != 0 || !o->GetComponent<cw::Button>()) continue;
    EXPECT_TRUE(
        cw::Resources::Load<cw::Sprite>("Rims/" + o->GetComponent<cw::Image>()->sprite->name))
        << o->Path();
  }
  for (const char* name :
       {"hand (2)", "hand (3)", "hand (4)", "Particle", "Sticker star", "Paint brush"})
    EXPECT_TRUE(GameObject::Find(name)) << name;
  // The streamed text is evaluated only when the check fails, that is when there is at least one
  // error, so front() is never called on an empty list here. The other checks of this form rely on
  // the same thing.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// --- opening and closing ------------------------------------------------------------------------

struct PanelCase {
  // Also becomes the suffix of the generated test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  const char* opener;     // button on "TobBar2"
  const char* openEvent;  // the wheel button reports itself as the sticker button
  const char* closeEvent;
  // The panel opened for vehicle i; its close button's name.
  std::function<GameObject*(Washing_Scene_script*, int)> panel;
  // A function rather than a string because the paint and sticker close buttons carry the
  // vehicle's name, as in "PClose (taxi)", while the wheel panel's is the same for all.
  std::function<std::string(const std::string& car)> close;
};

// GoogleTest finds this through the type's namespace and prints the name in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from Panels.
class PanelOpenClose : public Panels, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelOpenClose, OpensAloneOverTheDimScreenAndClosesFromItsButton) {
  const PanelCase& c = GetParam();
  Enter("firetruck");
  // Ties the fixed indices below to this vehicle. Slot 3 of both arrays is the firetruck's own
  // pair, so opening its paint panel has to shut its sticker panel and the other way round.
  ASSERT_EQ(i, 3);
  GameObject* panel = c.panel(w, i);
  ASSERT_TRUE(panel);
  // Leftovers of other panels (as if open): every one is shut at once by the opening.
  for (auto* other : {w->Panel_Array[0].get(), w->Sticker_PArray[5].get(), WheelPanel(),
                      w->Panel_Array[3].get(), w->Sticker_PArray[3].get()})
    if (other != panel) other->transform().SetLocalScale({0.8f, 0.8f, 0});

  ASSERT_TRUE(h.ClickButton(c.opener));
  EXPECT_EQ(LastEvent(), c.openEvent);
  // Checked straight after the click, before the test steps the clock, so the others must be shut
  // at once and not by a tween. Null entries are skipped because slot 10 of the paint array is
  // empty.
  for (auto* array : {&w->Panel_Array, &w->Sticker_PArray}) {
    for (auto& p : *array) {
      if (!p || p.get() == panel) continue;
      EXPECT_EQ(ScaleOf(p.get()), 0) << p->name();
    }
  }
  EXPECT_TRUE(w->Dark_screen->activeSelf());
  EXPECT_EQ(BarButtons(), kOff);

  // 0.3 s with the in-out-bounce ease to 0.8. A third of the way in, in-out-bounce is
  // (1 - out-bounce(1/3)) / 2 = (1 - 7.5625 / 9) / 2 = 0.0799, so the scale is 0.0639.
  h.Step(6);
  // The six steps are the 0.1 s, at 60 steps a second. In its first half the ease is (1 -
  // out-bounce(1 - 2t)) / 2; with t = 1/3 the argument is 1/3 again, below 1/2.75 = 0.364, so the
  // first arc 7.5625 * x * x applies and gives 7.5625 / 9.
  EXPECT_NEAR(ScaleOf(panel), 0.8f * (1 - 7.5625f / 9) / 2, 1e-3f);
  // 0.1 s plus 0.25 s passes the 0.3 s of the tween, so the scale must have come to rest at its
  // end value.
  h.StepSeconds(0.25f);
  EXPECT_TRUE(Near(panel->transform().localScale(), {0.8f, 0.8f, 0}));

  ASSERT_TRUE(h.ClickButton(c.close(w->Vehcicle_Array[i]->name)));
  EXPECT_EQ(LastEvent(), c.closeEvent);
  // Closing has no tween: the scale is 0 before the test takes another step.
  EXPECT_EQ(ScaleOf(panel), 0);
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_EQ(BarButtons(), kOn);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_P(PanelOpenClose, ACloseDuringTheOpeningKeepsThePanelShut) {
  const PanelCase& c = GetParam();
  Enter("taxi");
  GameObject* panel = c.panel(w, i);
  ASSERT_TRUE(h.ClickButton(c.opener));
  // Five steps are about 0.083 s of the 0.3 s, so the tween is still running. The scale must
  // already be above 0, or the final check would also pass for a panel that never began to open.
  h.Step(5);
  ASSERT_GT(ScaleOf(panel), 0);
  ASSERT_TRUE(h.ClickButton(c.close("taxi")));
  // Longer than what is left of the opening, so a tween that survived the close would have brought
  // the panel back to 0.8 by now.
  h.StepSeconds(0.5f);
  EXPECT_EQ(ScaleOf(panel), 0) << "the opening tween grew it back";
}

// The wheel case ignores the vehicle index, since its panel sits in slot 11 for everyone. Its open
// event is the sticker button's, so only the close event tells the two kinds apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PanelOpenClose,
    ::testing::Values(
        PanelCase{"Paint", "Paint_btn", "Washingcar_PaintButton_0",
                  "Washingcar_PaintselectionClose_0",
                  [](Washing_Scene_script* w, int i) { return w->Panel_Array[i].get(); },
                  [](const std::string& car) { return "PClose (" + car + ")"; }},
        PanelCase{"Sticker", "Sticker_btn", "Washingcar_StickerButton_0",
                  "Washingcar_StickerselectionClose_0",
                  [](Washing_Scene_script* w, int i) { return w->Sticker_PArray[i].get(); },
                  [](const std::string& car) { return "SClose (" + car + ")"; }},
        PanelCase{"Wheel", "Wheel_btn", "Washingcar_StickerButton_0",
                  "Washingcar_WheelselectionClose_0",
                  [](Washing_Scene_script* w, int) { return w->Panel_Array[11].get(); },
                  [](const std::string&) { return std::string("WClose"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a paint or sticker choice closes the panel it was made in ---------------------------------

struct ChoiceCase {
  const char* name;
  const char* opener;
  std::function<GameObject*(Washing_Scene_script*, int)> panel;
  // Makes the vehicle's panel unavailable in one of two ways: the paint case empties the entry,
  // the sticker case cuts the array short. Each has its own wording in `missing`.
  std::function<void(Washing_Scene_script*, int)> losePanel;
  const char* choice;  // inside the panel
  const char* tool;    // comes in
  const char* missing;  // the error line when the vehicle has no panel
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PanelChoice : public Panels, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  // The choice is looked up inside the given panel because the same choice names occur in each
  // vehicle's panel, and a search of the whole scene by name could find another vehicle's button.
  static void Choose(GameObject* panel, const char* choice) {
    GameObject* b = panel ? panel->FindChild(choice) : nullptr;
    ASSERT_TRUE(b && b->GetComponent<cw::Button>()) << choice;
    ASSERT_TRUE(b->GetComponent<cw::Button>()->Click());
  }
};

TEST_P(PanelChoice, ClosesTheVehiclesOwnPanelAndBringsTheToolIn) {
  const ChoiceCase& c = GetParam();
  for (const char* car : {"firetruck", "pickup"}) {  // neither is at index 0
    SCOPED_TRACE(car);
    // Each pass loads the scene afresh, which is why `panel` is fetched again inside the loop.
    Enter(car);
    ASSERT_GT(i, 0);
    GameObject* panel = c.panel(w, i);
    ASSERT_TRUE(h.ClickButton(c.opener));
    h.StepSeconds(0.4f);
    ASSERT_NEAR(ScaleOf(panel), 0.8f, 1e-3f);
    Choose(panel, c.choice);
    // Shut straight after the choice. The later check, once the tool has had 0.4 s to slide in,
    // makes sure that nothing opened it again in the meantime.
    EXPECT_EQ(ScaleOf(panel), 0);
    h.StepSeconds(0.4f);
    EXPECT_EQ(ScaleOf(panel), 0) << "open again";
    EXPECT_FALSE(w->Dark_screen->activeSelf());
    EXPECT_EQ(BarButtons(), kOn);
    EXPECT_TRUE(Near(GameObject::Find(c.tool)->transform().localPosition(), {5.29f, 1.56f, 0}));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
  }
}

// The counterpart of the close during the opening: here the choice itself has to stop the tween.
// The panel is caught after five steps, and 0.5 s is enough for a surviving tween to finish.
TEST_P(PanelChoice, AChoiceDuringTheOpeningKeepsThePanelShut) {
  const ChoiceCase& c = GetParam();
  Enter("bus");
  GameObject* panel = c.panel(w, i);
  ASSERT_TRUE(h.ClickButton(c.opener));
  h.Step(5);
  ASSERT_GT(ScaleOf(panel), 0);
  Choose(panel, c.choice);
  h.StepSeconds(0.5f);
  EXPECT_EQ(ScaleOf(panel), 0) << "the opening tween grew it back";
}

TEST_P(PanelChoice, AVehicleWithoutItsPanelIsOneErrorLineAndTheChoiceStillWorks) {
  const ChoiceCase& c = GetParam();
  Enter("taxi");
  GameObject* panel = c.panel(w, i);
  ASSERT_TRUE(h.ClickButton(c.opener));
  h.StepSeconds(0.4f);
  // Done after the opening, since the choice needs a panel to be made in. Only the array's
  // reference goes; the object stays in the scene, so the raw `panel` pointer can still be used to
  // click.
  c.losePanel(w, i);
  Choose(panel, c.choice);
  // The taxi has index 2. Reset leaves an entry 2 that is none, while resize(2) keeps only entries
  // 0 and 1, so 2 is the first one missing; the two error texts differ accordingly. After the
  // error the dim screen, the bar and the tool must still behave as for a normal choice.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(c.missing), std::string::npos) << Errors()[0];
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_EQ(BarButtons(), kOn);
  h.StepSeconds(0.4f);
  EXPECT_TRUE(Near(GameObject::Find(c.tool)->transform().localPosition(), {5.29f, 1.56f, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PanelChoice,
    ::testing::Values(
        ChoiceCase{"Paint", "Paint_btn",
                   [](Washing_Scene_script* w, int i) { return w->Panel_Array[i].get(); },
                   [](Washing_Scene_script* w, int i) { w->Panel_Array[i].Reset(); },
                   "Paint (6) slot/Paint (6)", "Paint brush", "Panel_Array[2] is none"},
        ChoiceCase{"Sticker", "Sticker_btn",
                   [](Washing_Scene_script* w, int i) { return w->Sticker_PArray[i].get(); },
                   [](Washing_Scene_script* w, int) { w->Sticker_PArray.resize(2); },
                   "Sticker (3)", "Sticker star", "Sticker_PArray has no entry 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Panels, PaintPanelSetsUpThePaintCanvasAndParksTheStickerTool) {
  Enter("firetruck");
  // Despite its name, VPaint_pos is applied as a scale: x and y go to the first two children of
  // the paint canvas, with z at 0. Unequal values are used so that swapped axes would show.
  w->VPaint_pos[i] = {0.7f, 0.9f};
  cw::PlayerPrefs::SetInt("Hand2", 7);
  GameObject* star = GameObject::Find("Sticker star");
  // The star is first put where a tool in use stands; otherwise the parked position checked below
  // could be one it already had.
  star->transform().SetLocalPosition({5.29f, 1.56f, 0});
  ASSERT_TRUE(h.ClickButton("Paint_btn"));
  ASSERT_TRUE(w->Paint_canvas->activeSelf());
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(Near(w->Paint_canvas->child(c)->transform().localScale(), {0.7f, 0.9f, 0})) << c;
  EXPECT_TRUE(Near(star->transform().localPosition(), {16.51f, 0, 0}));
  // Parking from the paint panel also moves the collider's centre, unlike parking from the wheel
  // panel, which leaves it alone.
  EXPECT_TRUE(Near(star->GetComponent<cw::BoxCollider>()->center, {1, 1, 0}));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Hand2 Pref Value 7"));
}

// Nothing is stored under "Hand2" here, so the line must show the default 0. The count also makes
// sure that one opening logs the line once.
TEST_F(Panels, HandTwoLineReadsZeroOnAFreshInstall) {
  Enter("taxi");
  ASSERT_TRUE(h.ClickButton("Paint_btn"));
  const auto lines = h.log().Texts(cw::LogLevel::kInfo);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Hand2 Pref Value 0"), 1);
}

TEST_F(Panels, StickerPanelPlacesTheStickerCanvasAndParksThePaintTool) {
  Enter("truck");
  // Here the two arrays do different jobs: Spaint_pos places the canvas itself and Spaint_scale
  // sizes its first two children. The four numbers all differ, so mixing up arrays or axes would
  // fail.
  w->Spaint_pos[i] = {0.25f, -0.4f};
  w->Spaint_scale[i] = {1.1f, 0.95f};
  ASSERT_FALSE(w->Sticker_canvas->activeSelf());
  ASSERT_TRUE(h.ClickButton("Sticker_btn"));
  EXPECT_TRUE(w->Sticker_canvas->activeSelf());
  EXPECT_TRUE(Near(w->Sticker_canvas->transform().localPosition(), {0.25f, -0.4f, 0}));
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(Near(w->Sticker_canvas->child(c)->transform().localScale(), {1.1f, 0.95f, 0}));
  GameObject* brush = GameObject::Find("Paint brush");
  EXPECT_TRUE(Near(brush->transform().localPosition(), {16.51f, 0, 0}));
  EXPECT_TRUE(Near(brush->GetComponent<cw::BoxCollider>()->center, {1, 1, 0}));
}

TEST_F(Panels, WheelPanelParksBothToolsWithoutMovingTheirColliders) {
  Enter("taxi");
  for (const char* t : {"Sticker star", "Paint brush"}) {
    GameObject::Find(t)->transform().SetLocalPosition({5.29f, 1.56f, 0});
    // Set to something other than the {1, 1, 0} that the paint and sticker panels write when they
    // park a tool, so that such a write would be noticed here.
    GameObject::Find(t)->GetComponent<cw::BoxCollider>()->center = {-3.21f, -4.3f, 0};
  }
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  for (const char* t : {"Sticker star", "Paint brush"}) {
    EXPECT_TRUE(Near(GameObject::Find(t)->transform().localPosition(), {16.51f, 0, 0})) << t;
    EXPECT_TRUE(
        Near(GameObject::Find(t)->GetComponent<cw::BoxCollider>()->center, {-3.21f, -4.3f, 0}))
        << t;
  }
}

// --- rims --------------------------------------------------------------------------------------

struct RimCase {
  const char* car;
  // Whether child 2 of the vehicle is a wheel too. Children 0 and 1 are wheels in each case.
  bool thirdWheel;
};

void PrintTo(const RimCase& c, std::ostream* os) { *os << c.car; }

class RimChoice : public Panels, public ::testing::WithParamInterface<RimCase> {};

TEST_P(RimChoice, ChangesTheWheelsClosesThePanelAndLeavesBackOff) {
  const RimCase& c = GetParam();
  Enter(c.car);
  GameObject* v = w->vehicle.get();
  // Kept for the vehicle without a third wheel, whose child 2 also has a sprite renderer and must
  // come through the choice with its picture unchanged.
  const cw::Sprite* before = Renderer(v->child(2))->sprite.get();
  // Shrunk on purpose: the choice has to write the scale as well as the sprite, so both wheels
  // must read 1 afterwards.
  v->child(0)->transform().SetLocalScale({0.5f, 0.5f, 0});
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  h.StepSeconds(0.4f);
  ASSERT_TRUE(h.ClickButton("Rim (3)"));

  const cw::Sprite* rim = cw::Resources::Load<cw::Sprite>("Rims/rim_3");
  ASSERT_TRUE(rim);
  EXPECT_EQ(Renderer(v->child(0))->sprite.get(), rim);
  EXPECT_EQ(Renderer(v->child(1))->sprite.get(), rim);
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(Near(v->child(k)->transform().localScale(), {1, 1, 0}));
  // The third wheel takes the same rim but is drawn at 0.6 instead of 1.
  if (c.thirdWheel) {
    EXPECT_EQ(Renderer(v->child(2))->sprite.get(), rim);
    EXPECT_TRUE(Near(v->child(2)->transform().localScale(), {0.6f, 0.6f, 0}));
  } else {
    EXPECT_EQ(Renderer(v->child(2))->sprite.get(), before);
  }
  // The stored name is that of the button's sprite, not of the button: "Rim (3)" gives "rim_3".
  EXPECT_EQ(GameManager::Instance().Wheel_Name, "rim_3");
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_EQ(ScaleOf(WheelPanel()), 0);
  EXPECT_TRUE(GameObject::Find("Particle")->GetComponent<cw::ParticleSystem>()->isPlaying());
  // The same order as BarButtons(), with Back alone off. The parentheses keep the commas inside
  // the braces from being read as separate macro arguments.
  EXPECT_EQ(BarButtons(), (AllOff{true, true, true, true, false}));
  EXPECT_EQ(LastEvent(), "Washingcar_WheelSelection_0");

  // Another rim replaces it; Back stays off until the scene ends.
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  ASSERT_TRUE(h.ClickButton("Rim (5)"));
  EXPECT_EQ(Renderer(v->child(0))->sprite.get(), cw::Resources::Load<cw::Sprite>("Rims/rim_5"));
  EXPECT_EQ(GameManager::Instance().Wheel_Name, "rim_5");
  EXPECT_FALSE(ButtonOn("Back_btn"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, RimChoice,
                         ::testing::Values(RimCase{"truck", true}, RimCase{"firetruck", true},
                                           RimCase{"taxi", false}),
                         [](const auto& info) { return std::string(info.param.car); });

// --- guidance hands ----------------------------------------------------------------------------

struct HandCase {
  const char* opener;
  const char* action;  // a close button, or a rim
  int handPref;
  const char* hand;
  // The hand's state set by the test before the clicks. Together with shownAfter it tells an
  // action that changes the hand from one that leaves it as it was.
  bool shownBefore;
  bool shownAfter;
};

void PrintTo(const HandCase& c, std::ostream* os) {
  *os << c.action << " with Hand " << c.handPref << ": " << c.hand;
}

class Hands : public Panels, public ::testing::WithParamInterface<HandCase> {};

TEST_P(Hands, FollowTheHandSetting) {
  const HandCase& c = GetParam();
  Enter("taxi");
  // The setting and the hand are written after Enter, so nothing the scene does during the arrival
  // can override them.
  cw::PlayerPrefs::SetInt("Hand", c.handPref);
  Renderer(GameObject::Find(c.hand))->SetEnabled(c.shownBefore);
  ASSERT_TRUE(h.ClickButton(c.opener));
  ASSERT_TRUE(h.ClickButton(c.action));
  EXPECT_EQ(HandShown(c.hand), c.shownAfter);
}

// Closing the paint panel shows "hand (3)" with Hand at 0 but not at 1; closing the sticker panel
// shows "hand (4)" at 1 but not at 0. Closing the wheel panel hides a visible "hand (4)" at 2 and
// leaves it at 0. A rim choice shows "hand (2)" at 0 but not at 1.
INSTANTIATE_TEST_SUITE_P(
    Closes, Hands,
    ::testing::Values(HandCase{"Paint_btn", "PClose (taxi)", 0, "hand (3)", false, true},
                      HandCase{"Paint_btn", "PClose (taxi)", 1, "hand (3)", false, false},
                      HandCase{"Sticker_btn", "SClose (taxi)", 0, "hand (4)", false, false},
                      HandCase{"Sticker_btn", "SClose (taxi)", 1, "hand (4)", false, true},
                      HandCase{"Wheel_btn", "WClose", 2, "hand (4)", true, false},
                      HandCase{"Wheel_btn", "WClose", 0, "hand (4)", true, true},
                      HandCase{"Wheel_btn", "Rim (2)", 0, "hand (2)", false, true},
                      HandCase{"Wheel_btn", "Rim (2)", 1, "hand (2)", false, false}));

// --- bad data and no vehicle -------------------------------------------------------------------

TEST_F(Panels, MissingPanelsAreOneErrorAndLeaveTheBarUsable) {
  Enter("taxi");
  // Entries 0 to 4 remain, so the taxi's own paint panel at 2 is still there and just the wheel
  // panel is out of range.
  w->Panel_Array.resize(5);  // no wheel panel at 11
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Panel_Array has no entry 11"), std::string::npos) << Errors()[0];
  // Nothing to close, so nothing dims and the bar stays live.
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_EQ(BarButtons(), kOn);
  // The press is reported even though no panel could open.
  EXPECT_EQ(LastEvent(), "Washingcar_StickerButton_0");

  h.log().Clear();
  // This time the entry exists but is empty, which gives the "is none" wording. The log was
  // cleared above so that the count of one belongs to this click.
  w->Sticker_PArray[i].Reset();
  ASSERT_TRUE(h.ClickButton("Sticker_btn"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Sticker_PArray[2] is none"), std::string::npos) << Errors()[0];
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_EQ(BarButtons(), kOn);
}

TEST_F(Panels, ShortPlacementArraysSkipOnlyThatPlacement) {
  Enter("taxi");
  // The paint canvas loses its scale for this vehicle, which costs one error line; the dim screen
  // and the canvas must still come on.
  w->VPaint_pos.clear();
  ASSERT_TRUE(h.ClickButton("Paint_btn"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("VPaint_pos"), std::string::npos);
  EXPECT_TRUE(w->Dark_screen->activeSelf());
  EXPECT_TRUE(w->Paint_canvas->activeSelf());
  ASSERT_TRUE(h.ClickButton("PClose (taxi)"));

  h.log().Clear();
  // The taxi's index is 2, so one entry (0) and two entries (0 and 1) are both too short. Each
  // array gives its own error, position before scale, which the indexed checks below depend on.
  w->Spaint_pos.resize(1);
  w->Spaint_scale.resize(2);
  ASSERT_TRUE(h.ClickButton("Sticker_btn"));
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Spaint_pos"), std::string::npos);
  EXPECT_NE(errors[1].find("Spaint_scale"), std::string::npos);
  h.StepSeconds(0.35f);
  EXPECT_NEAR(ScaleOf(w->Sticker_PArray[i].get()), 0.8f, 1e-3f);
}

TEST_F(Panels, RimWithoutAPictureOrWithoutAPressedButton) {
  Enter("taxi");
  GameObject* v = w->vehicle.get();
  const cw::Sprite* before = Renderer(v->child(0))->sprite.get();
  ASSERT_TRUE(before);
  // No button selected (the operation called from elsewhere): the wheels stay, the panel closes.
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  // A real click would select its button, so the selection is cleared and the operation is called
  // directly. It must then leave both the wheels and the stored name alone.
  ui->SetSelectedGameObject(nullptr);
  w->Wheel_selection();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no button is selected"), std::string::npos);
  EXPECT_EQ(Renderer(v->child(0))->sprite.get(), before);
  EXPECT_EQ(GameManager::Instance().Wheel_Name, "");
  EXPECT_FALSE(w->Dark_screen->activeSelf());

  // A rim whose name has no picture under "Rims/": the wheels show the magenta placeholder.
  h.log().Clear();
  // The image is given a raw pointer, so `lost` has to stay in scope while the button is used.
  auto lost = std::make_shared<cw::Sprite>("rim_99", nullptr, cw::Rect{0, 0, 1, 1});
  GameObject::Find("Rim (1)")->GetComponent<cw::Image>()->sprite = lost.get();
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  ASSERT_TRUE(h.ClickButton("Rim (1)"));
  for (int wheel : {0, 1}) {
    ASSERT_TRUE(Renderer(v->child(wheel))->sprite);
    EXPECT_TRUE(Renderer(v->child(wheel))->sprite->texture->placeholder());
  }
  // The name is stored even when its picture could not be loaded.
  EXPECT_EQ(GameManager::Instance().Wheel_Name, "rim_99");
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "Rims/rim_99"));
}

TEST_F(Panels, WithoutAVehicleMatchOnlyTheWheelPanelOpens) {
  Enter("rocket");
  ASSERT_EQ(i, -1);
  // Left open on purpose: the openers must shut it even though there is no panel to open for this
  // vehicle.
  w->Panel_Array[0]->transform().SetLocalScale({0.8f, 0.8f, 0});
  for (const char* opener : {"Paint_btn", "Sticker_btn"}) {
    ASSERT_TRUE(h.ClickButton(opener));
    h.StepSeconds(0.35f);
    EXPECT_FALSE(w->Dark_screen->activeSelf()) << opener;
    EXPECT_EQ(BarButtons(), kOn) << opener;
    for (auto* array : {&w->Panel_Array, &w->Sticker_PArray}) {
      for (auto& p : *array) {
        if (!p) continue;
        EXPECT_EQ(ScaleOf(p.get()), 0) << p->name();
      }
    }
  }
  // Both presses are reported although nothing opened. Comparing the whole list also proves that
  // no other event was logged since the scene was entered.
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"Washingcar_PaintButton_0", "Washingcar_StickerButton_0"}));

  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  EXPECT_TRUE(w->Dark_screen->activeSelf());
  const cw::Sprite* before = Renderer(w->vehicle->child(0))->sprite.get();
  ASSERT_TRUE(h.ClickButton("Rim (4)"));
  // With no vehicle matched, the rim choice changes no wheel and stores no name, but it still logs
  // its event.
  EXPECT_EQ(Renderer(w->vehicle->child(0))->sprite.get(), before);
  EXPECT_EQ(GameManager::Instance().Wheel_Name, "");
  EXPECT_EQ(LastEvent(), "Washingcar_WheelSelection_0");
  // The panel's own close is the way out.
  EXPECT_TRUE(w->Dark_screen->activeSelf());
  ASSERT_TRUE(h.ClickButton("WClose"));
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace

// --- how the panels look -----------------------------------------------------------------------

namespace {

// Shots through the headless renderer after the rinse, written to the build folder for a look;
// checked where a broken layout would show: the panel's cream body in the middle of the screen,
// the dimmed bay around it, the choices drawn on the body.
class PanelShots : public Panels {
 protected:
  void SetUp() override {
    // Replaces the fixture's event system, made without a renderer, by one that has it. If no
    // renderer can be made, the ASSERT in SetUp keeps the test body from running.
    renderer_ = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(renderer_);
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer_.get());
  }
  void TearDown() override {
    // The base goes first because it destroys the event system, which holds a pointer to the
    // renderer freed on the next line.
    Panels::TearDown();
    renderer_.reset();
  }
  int Count(cw::Color32 colour, int x0, int y0, int x1, int y1, int tolerance = 30) const {
    return cw::test::CountNear(*renderer_, colour, x0, y0, x1, y1, tolerance);
  }
  int Brightness(int x, int y) const {
    const cw::Color32 c = renderer_->ReadPixel(x, y);
    // The plain sum of the three channels, 0 to 765, without alpha.
    return c.r + c.g + c.b;
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "washing_shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer_->SavePng((dir / name).string()));
  }
  std::unique_ptr<cw::Renderer> renderer_;
};

TEST_F(PanelShots, EachPanelOpensOverTheDimmedBayAfterTheRinse) {
  const cw::Color32 cream{253, 243, 220, 255};
  Enter("taxi");
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f);
  h.Step();
  Save("customise.png");
  // This point lies outside an open panel: at 0.8 the 1200 wide body covers x from 480 to 1440. It
  // therefore shows the bay both before and during the opening, and serves as the reference for
  // each panel.
  const int bayBefore = Brightness(200, 700);
  struct Shot {
    const char* opener;
    const char* close;
    const char* file;
    cw::Color32 choice;  // a colour of the first choice, drawn top left on the body
  };
  for (const Shot& s :
       {Shot{"Paint_btn", "PClose (taxi)", "panel_paint.png", {255, 64, 64, 255}},
        Shot{"Sticker_btn", "SClose (taxi)", "panel_stickers.png", {255, 210, 63, 255}},
        Shot{"Wheel_btn", "WClose", "panel_wheels.png", {40, 44, 60, 255}}}) {
    SCOPED_TRACE(s.file);
    ASSERT_TRUE(h.ClickButton(s.opener));
    h.StepSeconds(0.4f);
    Save(s.file);
    // The body at 0.8 of 1200 x 760 around the centre; the title band above it.
    EXPECT_GT(Count(cream, 960 - 450, 540 - 280, 960 + 450, 540 + 180), 6000);
    // Multiplying before dividing matters in integers, as 3 / 4 alone would be 0. A bay of 400
    // gives a limit of 300.
    EXPECT_LT(Brightness(200, 700), bayBefore * 3 / 4) << "the bay is dimmed";
    // The area is the left part of the body, x from 500 to 840. The tolerance is 60 instead of the
    // default 30, which lets more shades of the picture count.
    EXPECT_GT(Count(s.choice, 960 - 460, 540 - 100, 960 - 120, 540 + 200, 60), 100);
    ASSERT_TRUE(h.ClickButton(s.close));
    h.Step();
    // An exact match, so the dimming must be gone completely and nothing in the bay may be moving
    // at this point.
    EXPECT_EQ(Brightness(200, 700), bayBefore);
  }
}

}  // namespace
