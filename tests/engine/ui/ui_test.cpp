/*
 * Feeds pointer states in logical screen pixels to a running engine, steps it frame by frame and
 * checks what the UI did: clicks, selection, values, tints and layout. Many of the tests share a
 * fixture whose Build must run first, because it creates the canvas that elements are then
 * parented to. Input takes effect only when a step follows it, so a click is a press, a step, a
 * release and another step. The scene-file tests instead load JSON text, to check how button
 * bindings are resolved, and the last test works with several event systems on one bare harness.
 */
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/camera.h"
#include "engine/core/physics.h"
#include "engine/harness/harness.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/selectable.h"

namespace cw {
namespace {

// A canvas with UI elements at logical screen positions (the canvas is 1920x1080, so canvas
// units are screen pixels).
struct UiFixture {
  Harness h{{.registrations = {RegisterUiComponents}}};
  // Declared after the harness, so it is built on a live engine and destroyed before that engine.
  // The null stands where a renderer could be passed; these tests run without one.
  EventSystem ui{h.engine(), nullptr};
  GameObject* canvas = nullptr;

  // The optional callback adds further objects while the scene is still being built, so they are
  // present in the first frame. That frame has already run when this returns.
  void Build(const std::function<void(Scene&)>& more = {}) {
    h.BuildScene([&](Scene& s) {
      canvas = s.CreateObject("Canvas");
      canvas->AddComponent<RectTransform>();
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<CanvasScaler>();
      if (more) more(s);
    });
    h.Step();
  }
  // A child of the canvas centred on `centre` (screen pixels).
  GameObject* Element(const std::string& name, Vec2 centre, Vec2 size) {
    // Needs the canvas made by Build; before that the pointer is null.
    GameObject* o = canvas->CreateChild(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    // Anchored positions count from the canvas centre, (960, 540), with y upwards. A centre of
    // (400, 300) therefore becomes (-560, -240).
    rt->SetAnchoredPosition({centre.x - 960, centre.y - 540});
    // The image is what the pointer hits; a component such as Button or Toggle added afterwards to
    // the same object reacts to it.
    o->AddComponent<Image>();
    return o;
  }
  Button* MakeButton(const std::string& name, Vec2 centre, int* clicks) {
    auto* b = Element(name, centre, {200, 100})->AddComponent<Button>();
    // The listener keeps the raw pointer, so the counter must stay alive for as long as the button
    // can be clicked.
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Press and release get a frame each, so the event system sees two separate changes of state.
  void Tap(Vec2 p) {
    h.FeedScreen(true, p);
    h.Step();
    h.FeedScreen(false, p);
    h.Step();
  }
};

TEST(Button, PointerClickRunsOnClickOnlyWhenReleasedOverIt) {
  UiFixture f;
  int clicks = 0;
  f.Build();
  f.MakeButton("Next_btn", {400, 300}, &clicks);
  f.Tap({400, 300});
  EXPECT_EQ(clicks, 1);
  // Pressed on it, released away: no click.
  f.h.FeedScreen(true, {400, 300});
  f.h.Step();
  // Still pressed, only moved: this is a drag off the button, which covers x 300 to 500 and y 250
  // to 350.
  f.h.FeedScreen(true, {900, 900});
  f.h.Step();
  f.h.FeedScreen(false, {900, 900});
  f.h.Step();
  EXPECT_EQ(clicks, 1);
}

TEST(Button, DisabledAndNotInteractableButtonsIgnoreClicks) {
  UiFixture f;
  int disabledClicks = 0, greyedClicks = 0;
  f.Build();
  Button* disabled = f.MakeButton("Left", {400, 300}, &disabledClicks);
  Button* greyed = f.MakeButton("Right", {1400, 300}, &greyedClicks);
  // Two different ways to switch a button off: the component itself is disabled, or it stays
  // enabled and only refuses interaction. Clicks are refused alike, but the tints below differ.
  disabled->SetEnabled(false);
  greyed->interactable = false;
  f.Tap({400, 300});
  f.Tap({1400, 300});
  // Clicking from code must obey the same conditions as the pointer, and reports the refusal by
  // returning false.
  EXPECT_FALSE(disabled->Click());
  EXPECT_FALSE(greyed->Click());
  EXPECT_FALSE(f.h.ClickButton("Right"));
  EXPECT_EQ(disabledClicks, 0);
  EXPECT_EQ(greyedClicks, 0);
  // A press on a button that cannot be used does not select it either.
  EXPECT_EQ(f.ui.currentSelectedGameObject(), nullptr);
  // Greyed out is drawn in the disabled colour; the disabled component is not tinted.
  f.ui.LayoutCanvases();
  // Tints are refreshed by hand here, so the colours can be read without running another frame.
  greyed->UpdateTint();
  disabled->UpdateTint();
  EXPECT_EQ(greyed->gameObject().GetComponent<Image>()->stateTint, greyed->disabledColor);
  EXPECT_EQ(disabled->gameObject().GetComponent<Image>()->stateTint, disabled->normalColor);
  // Switched back on, both click.
  disabled->SetEnabled(true);
  greyed->interactable = true;
  // One button is clicked by pointer and the other by name, so both routes are shown to recover.
  f.Tap({400, 300});
  EXPECT_TRUE(f.h.ClickButton("Right"));
  EXPECT_EQ(disabledClicks, 1);
  EXPECT_EQ(greyedClicks, 1);
}

TEST(EventSystem, SelectedObjectIsTheButtonLastPressed) {
  UiFixture f;
  int a = 0, b = 0;
  f.Build();
  Button* first = f.MakeButton("A", {400, 300}, &a);
  Button* second = f.MakeButton("B", {1400, 300}, &b);
  f.h.FeedScreen(true, {400, 300});
  f.h.Step();
  EXPECT_EQ(f.ui.currentSelectedGameObject(), &first->gameObject());  // already on the press
  f.h.FeedScreen(false, {400, 300});
  f.h.Step();
  f.Tap({1400, 300});
  EXPECT_EQ(f.ui.currentSelectedGameObject(), &second->gameObject());
  // A press on nothing leaves the selection as it was.
  f.Tap({1000, 1000});
  EXPECT_EQ(f.ui.currentSelectedGameObject(), &second->gameObject());
}

// A behaviour with a button operation taking a texture.
struct Wheels : Behaviour {
  // Kept as a plain pointer so that a test can compare identity: the very texture that was
  // registered, not an equal one.
  Texture* got = nullptr;
  int calls = 0;
  void SetRim(Handle<Texture> t) {
    got = t.get();
    ++calls;
  }
};

TEST(Button, SceneFileBindingWithATextureArgumentReachesTheBehaviour) {
  Harness h({.registrations = {RegisterUiComponents, [](Registry& r) {
                                 // The names given here are the ones the scene text uses for
                                 // "component" and "op"; a binding is found by these strings.
                                 r.Add<Wheels>("Wheels").Op("SetRim", &Wheels::SetRim);
                               }}});
  EventSystem ui(h.engine(), nullptr);
  // Registered before the scene is loaded, under the same path that the binding gives as its
  // "arg".
  Texture* rim = Resources::Add<Texture>("Rims/rim_2", std::make_unique<Texture>("rim_2", 8, 8));
  const std::string text = R"({ "objects": [
    { "name": "Canvas", "components": [ {"type": "RectTransform"}, {"type": "Canvas"} ],
      "children": [
        { "name": "Rim_btn", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, 0]},
            {"type": "Image"},
            {"type": "Button", "onClick": [
               {"target": "Controller", "component": "Wheels", "op": "SetRim", "arg": "Rims/rim_2"} ]} ] } ] },
    { "name": "Controller", "components": [ {"type": "Wheels"} ] } ] })";
  std::string error;
  // The loader callback and the load call both write to the same error string, so a failure at
  // either level is printed.
  ASSERT_TRUE(h.engine().scenes().LoadSourceNow(
      {"ui", "", [&](Scene& s) { return SceneLoader::LoadText(text, "ui.json", s, error); }}, -1,
      &error))
      << error;
  h.Step();
  // An anchored position of (0, 0) puts the button in the middle of the screen, at (960, 540).
  h.FeedScreen(true, {960, 540});
  h.Step();
  h.FeedScreen(false, {960, 540});
  h.Step();
  auto* wheels = GameObject::Find("Controller")->GetComponent<Wheels>();
  EXPECT_EQ(wheels->calls, 1);
  EXPECT_EQ(wheels->got, rim);
  // A click by name runs the same binding again, taking the count from 1 to 2.
  EXPECT_TRUE(h.ClickButton("Rim_btn"));
  EXPECT_EQ(wheels->calls, 2);
}

TEST(Button, BadBindingsFailTheLoadNamingTheProblem) {
  Harness h({.registrations = {RegisterUiComponents, [](Registry& r) {
                                 r.Add<Wheels>("Wheels").Op("SetRim", &Wheels::SetRim);
                               }}});
  // Each row pairs one faulty binding with a piece of text its error must contain: an unknown
  // object, an unknown operation, an argument of the wrong type, and a binding that is not an
  // object.
  const struct {
    const char* binding;
    const char* message;
  } cases[] = {
      {R"({"target": "Nobody", "op": "SetRim"})", "no object \"Nobody\""},
      {R"({"target": "Controller", "op": "Fly"})", "operation \"Fly\""},
      {R"({"target": "Controller", "op": "SetRim", "arg": 3})", "expected a resource path"},
      {R"("Controller.SetRim")", "expected a binding"},
  };
  for (const auto& c : cases) {
    // The binding is spliced into an otherwise valid scene that does contain the Controller, so
    // the binding is the only reason for the load to fail.
    const std::string text = std::string(R"({ "objects": [ { "name": "B", "components": [
        {"type": "Button", "onClick": [ )") +
                             c.binding + R"( ]} ] },
        { "name": "Controller", "components": [ {"type": "Wheels"} ] } ] })";
    // Two strings keep the levels apart: the checks below read what the scene loader wrote, not
    // what the load call reported.
    std::string error, loadError;
    EXPECT_FALSE(h.engine().scenes().LoadSourceNow(
        {"ui", "", [&](Scene& s) { return SceneLoader::LoadText(text, "ui.json", s, error); }}, -1,
        &loadError));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The message must also name the field, so that whoever edits the scene can find the place.
    EXPECT_NE(error.find("onClick"), std::string::npos) << error;
  }
}

TEST(Slider, FollowsADragAcrossItsArea) {
  UiFixture f;
  f.Build();
  // 400 wide from x = 760 to 1160, with a fill that stretches with the value.
  GameObject* s = f.Element("Size", {960, 540}, {400, 40});
  auto* slider = s->AddComponent<Slider>();
  GameObject* fill = s->CreateChild("Fill");
  auto* fillRect = fill->AddComponent<RectTransform>();
  // Anchored to the full area with a zero sizeDelta, the fill has no width of its own: its size
  // comes from the anchors.
  fillRect->anchorMin = {0, 0};
  fillRect->anchorMax = {1, 1};
  fillRect->sizeDelta = {0, 0};
  slider->fillRect = fillRect;
  slider->minValue = 10;
  slider->maxValue = 20;
  // Starts outside the range of 10 to 20, so a missing notification cannot pass for a real value.
  float notified = -1;
  slider->onValueChanged.AddListener([&](float v) { notified = v; });
  f.h.FeedScreen(true, {860, 540});  // a quarter along
  f.h.Step();
  // x = 860 is 100 of 400 pixels along, a ratio of 0.25, so the value is 10 + 0.25 * 10 = 12.5.
  EXPECT_NEAR(slider->value(), 12.5f, 1e-3f);
  f.h.FeedScreen(true, {1060, 560});  // dragged to three quarters
  f.h.Step();
  EXPECT_NEAR(slider->value(), 17.5f, 1e-3f);
  EXPECT_NEAR(notified, 17.5f, 1e-3f);
  // At a ratio of 0.75 the fill takes 0.75 * 400 = 300 pixels.
  EXPECT_NEAR(fillRect->size().x, 300, 1e-2f);
  f.h.FeedScreen(true, {2000, 560});  // past the end: clamped
  f.h.Step();
  EXPECT_EQ(slider->value(), 20);
  f.h.FeedScreen(false, {2000, 560});
  f.h.Step();
  // x = 760 is the left end, which would give 10 if the drag were still going on.
  f.h.FeedScreen(false, {760, 540});  // moving without a press changes nothing
  f.h.Step();
  EXPECT_EQ(slider->value(), 20);
}

TEST(ToggleGroup, OneToggleOnAtATimeAndTheLastOneStaysOn) {
  UiFixture f;
  f.Build();
  GameObject* groupObject = f.canvas->CreateChild("Colours");
  // The toggles are children of the canvas, not of this object; they belong to the group only
  // through their group pointer.
  auto* group = groupObject->AddComponent<ToggleGroup>();
  Toggle* toggles[3];
  for (int i = 0; i < 3; ++i) {
    // Centres at x = 300, 600 and 900 with a width of 100, so the toggles do not overlap and a tap
    // hits just one.
    toggles[i] = f.Element("T" + std::to_string(i), {300.f + 300 * i, 200}, {100, 100})
                     ->AddComponent<Toggle>();
    toggles[i]->group = group;
  }
  toggles[0]->SetIsOn(true);
  // Hits the middle toggle, and switching it on must switch the first one off.
  f.Tap({600, 200});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(group->FirstActiveToggle(), toggles[1]);
  f.Tap({600, 200});  // the one that is on cannot switch itself off
  EXPECT_TRUE(toggles[1]->isOn());
  group->allowSwitchOff = true;
  f.Tap({600, 200});
  EXPECT_FALSE(group->AnyTogglesOn());
}

// Counts the presses that get past the UI to an object in the world.
struct WorldTarget : Behaviour {
  int downs = 0;
  void OnPointerDown() override { ++downs; }
};

TEST(EventSystem, UiUnderThePointerShieldsWorldColliders) {
  UiFixture f;
  WorldTarget* target = nullptr;
  f.Build([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    // Ten units back from the car at the origin, so the collider lies in front of the camera.
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* car = s.CreateObject("Car");
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {19.2f, 10.8f, 0};  // the whole view
    target = car->AddComponent<WorldTarget>();
  });
  // A panel that only shows a picture (no selectable) still catches the press.
  GameObject* panel = f.Element("Panel", {400, 300}, {300, 300});
  f.Tap({400, 300});
  EXPECT_EQ(target->downs, 0);
  // Outside the panel, which covers x 250 to 550 and y 150 to 450, so the collider receives the
  // press.
  f.Tap({1500, 800});
  EXPECT_EQ(target->downs, 1);
  // Not a raycast target: the press goes through to the world.
  panel->GetComponent<Image>()->raycastTarget = false;
  f.Tap({400, 300});
  EXPECT_EQ(target->downs, 2);
}

TEST(Image, FillAmountIsClampedToZeroToOne) {
  Image image;
  // NaN needs its own row: it compares false with both bounds, so a plain clamp would let it
  // through.
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1, 0}, {1.05f, 1}, {NAN, 0}};
  for (auto [in, out] : cases) {
    image.SetFillAmount(in);
    EXPECT_EQ(image.fillAmount(), out) << in;
  }
  // Twenty steps of 0.05 from empty reach exactly 1 with clamping.
  image.SetFillAmount(0);
  for (int i = 0; i < 20; ++i) image.SetFillAmount(image.fillAmount() + 0.05f);
  EXPECT_EQ(image.fillAmount(), 1.f);
}

TEST(RectTransform, AnchorsPivotAndScreenPointToLocalPoint) {
  UiFixture f;
  f.Build();
  // Anchored to the top-right corner, pivot at its own top right, 20 px in from the corner.
  GameObject* o = f.canvas->CreateChild("Corner");
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->sizeDelta = {100, 50};
  rt->SetAnchoredPosition({-20, -20});
  f.h.Step();
  // The position is that of the pivot: 1920 - 20 = 1900 and 1080 - 20 = 1060.
  EXPECT_EQ(o->transform().position().xy(), Vec2(1900, 1060));
  Vec2 local;
  // Local points count from the pivot: 1850 - 1900 = -50 and 1040 - 1060 = -20.
  EXPECT_TRUE(ScreenPointToLocalPointInRectangle(*rt, {1850, 1040}, local));
  EXPECT_EQ(local, Vec2(-50, -20));
  // The rectangle ends at y = 1060, so this point is 10 pixels above it.
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, {1850, 1070}, local));
  // A tween-style move of the transform is kept as the new anchored position.
  o->transform().SetPosition({1800, 1000, 0});
  f.h.Step();
  // Measured from the anchor corner: 1800 - 1920 = -120 and 1000 - 1080 = -80. Layout must take
  // over the move instead of putting the old position back.
  EXPECT_EQ(rt->anchoredPosition(), Vec2(-120, -80));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

TEST(EventSystemTest, SystemsMayBeDestroyedInAnyOrderAndThePointerFollowsTheNewest) {
  Harness h;
  // Held by unique_ptr so that the test picks the order of destruction, which scope alone would
  // fix as newest first.
  auto first = std::make_unique<EventSystem>(h.engine(), nullptr);
  auto second = std::make_unique<EventSystem>(h.engine(), nullptr);
  EXPECT_EQ(EventSystem::current(), second.get());
  first.reset();  // the older one goes first
  EXPECT_EQ(EventSystem::current(), second.get());
  auto third = std::make_unique<EventSystem>(h.engine(), nullptr);
  // Destroying the newest hands the role of current system back to the one before it.
  third.reset();
  EXPECT_EQ(EventSystem::current(), second.get());
  h.Step(2);  // frame-start layout through the current system only
  second.reset();
  EXPECT_EQ(EventSystem::current(), nullptr);
  h.Step(2);  // no system left: the hooks do nothing, and say nothing
  EXPECT_EQ(h.log().Count(LogLevel::kError), 0u);
  EXPECT_EQ(h.log().Count(LogLevel::kWarning), 0u);
}

}  // namespace
}  // namespace cw
