/*
 * Draws the simulated backend's ads over the game. Ensure builds one canvas in the persistent
 * scene with a presenter on it, and on each LateUpdate the presenter asks the backend for its
 * current overlays and copies them into a pool of slots. The pool grows to the largest number of
 * overlays seen and hides the slots it does not need. The link to the backend is weak, so once it
 * expires the list is empty and every slot is hidden. The code only draws: its images and texts
 * take no raycasts, and the close button has no press handler.
 */
#include "sdk/ad_overlay_canvas.h"

#include <cmath>
#include <limits>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace cw::sdk {

namespace {

constexpr Color kBannerBack{0.98f, 0.80f, 0.22f, 1};
constexpr Color kMrecBack{0.30f, 0.74f, 0.47f, 1};
constexpr Color kDarkText{0.10f, 0.10f, 0.12f, 1};
constexpr Color kFullScreenBack{0.07f, 0.08f, 0.12f, 1};
constexpr Color kFullScreenText{1, 1, 1, 1};
constexpr Color kHintText{1.0f, 0.84f, 0.25f, 1};
constexpr Color kCloseBack{0.93f, 0.93f, 0.95f, 1};

// With a zero sizeDelta the rectangle is exactly the area between its anchors, which are fractions
// of the parent, so it follows the slot's size by itself. The hint's {0.1, 0.28} to {0.9, 0.42} in
// a 1000 by 2000 overlay is 800 wide and 280 high.
RectTransform* AddRect(GameObject* o, Vec2 anchorMin, Vec2 anchorMax) {
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {0, 0};
  // Set, not adopted: a rect made in code would otherwise take its current spot as its offset.
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

Text* AddText(GameObject* o, int size) {
  auto* t = o->AddComponent<Text>();
  t->fontSize = size;
  t->alignment = Text::Alignment::kMiddleCenter;
  t->wrap = true;
  t->raycastTarget = false;
  return t;
}

// One overlay's objects: a background with a label and a hint, and a close button.
struct Slot {
  // Handles rather than pointers, because these objects can be destroyed from outside between two
  // frames; Fill tests them before use.
  Handle<GameObject> object, close;
  Handle<RectTransform> rect, labelRect, hintRect, closeRect;
  Handle<Image> back;
  Handle<Text> label, detail, hint;
  Handle<RectTransform> detailRect;
};

// SDL_ttf left-aligns the lines of a wrapped text, so a two-line label is two centred texts: the
// headline and its detail (the unit of a full-screen ad, the network and format of an MREC).
void SplitLabel(const AdOverlay& o, std::string* headline, std::string* detail) {
  // The split is at the first separator: "A (b)" on a full-screen ad gives "A" and "b", and "A - B
  // - C" on an MREC gives "A" and "B - C".
  const std::string sep = o.fullScreen ? " (" : " - ";
  // A banner has a single line, so it takes the same path as a label without a separator.
  const size_t at = o.format == AdFormat::kBanner ? std::string::npos : o.label.find(sep);
  if (at == std::string::npos) {
    *headline = o.label;
    // The target is the text of a reused slot; without this the previous ad's detail would stay on
    // screen.
    detail->clear();
    return;
  }
  *headline = o.label.substr(0, at);
  *detail = o.label.substr(at + sep.size());
  // The opening bracket went with the separator, so its partner is dropped too.
  if (o.fullScreen && !detail->empty() && detail->back() == ')') detail->pop_back();
}

// Makes everything any format could need, once; Fill later chooses colours, sizes and which parts
// show.
Slot MakeSlot(GameObject* canvas, int index) {
  Slot s;
  GameObject* o = canvas->CreateChild("Ad " + std::to_string(index));
  auto* rt = o->AddComponent<RectTransform>();
  // Anchors and pivot share the parent's origin corner, so Fill can use the overlay's x and y
  // directly as its position.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->SetAnchoredPosition({0, 0});
  auto* back = o->AddComponent<Image>();
  back->raycastTarget = false;

  GameObject* label = o->CreateChild("Label");
  s.labelRect = AddRect(label, {0, 0}, {1, 1});
  s.label = AddText(label, 34);
  // Wrapping would bring back the left-aligned lines that the split into two texts avoids.
  s.label->wrap = false;

  GameObject* detail = o->CreateChild("Detail");
  s.detailRect = AddRect(detail, {0, 0}, {1, 1});
  s.detail = AddText(detail, 30);
  s.detail->wrap = false;

  GameObject* hint = o->CreateChild("Hint");
  s.hintRect = AddRect(hint, {0.1f, 0.28f}, {0.9f, 0.42f});
  s.hint = AddText(hint, 52);
  s.hint->color = kHintText;

  GameObject* close = o->CreateChild("Close");
  auto* crt = close->AddComponent<RectTransform>();
  crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0};
  crt->SetAnchoredPosition({0, 0});
  auto* cback = close->AddComponent<Image>();
  cback->color = kCloseBack;
  cback->raycastTarget = false;
  GameObject* x = close->CreateChild("X");
  AddRect(x, {0, 0}, {1, 1});
  Text* xt = AddText(x, 64);
  xt->text = "X";
  xt->color = kDarkText;

  s.object = o;
  s.close = close;
  s.rect = rt;
  s.closeRect = crt;
  s.back = back;
  return s;
}

// A slot may hold a banner in one frame and a full-screen ad in the next, so each format sets the
// colours and layout it relies on again. All handles are checked first, so a damaged slot is never
// half updated.
void Fill(Slot& s, const AdOverlay& o) {
  RectTransform* rt = s.rect.get();
  Image* back = s.back.get();
  Text* label = s.label.get();
  Text* hint = s.hint.get();
  Text* detail = s.detail.get();
  RectTransform* detailRect = s.detailRect.get();
  RectTransform* labelRect = s.labelRect.get();
  RectTransform* closeRect = s.closeRect.get();
  GameObject* close = s.close.get();
  if (!rt || !back || !label || !hint || !detail || !detailRect || !labelRect || !closeRect ||
      !close) {
    Log::Error("Simulated ads: an overlay's objects were destroyed from outside; not drawn");
    return;
  }
  rt->SetAnchoredPosition({o.x, o.y});
  rt->SetSize({o.width, o.height});
  SplitLabel(o, &label->text, &detail->text);
  hint->text = OverlayHint(o);
  hint->gameObject().SetActive(o.fullScreen);
  close->SetActive(o.fullScreen);
  if (o.fullScreen) {
    back->color = kFullScreenBack;
    label->color = kFullScreenText;
    label->fontSize = 64;
    // The full-screen bands must not overlap: headline 0.6 to 0.72, detail 0.52 to 0.6, and the
    // hint at 0.28 to 0.42, fixed in MakeSlot.
    labelRect->anchorMin = {0.05f, 0.6f};
    labelRect->anchorMax = {0.95f, 0.72f};
    detail->color = {0.72f, 0.74f, 0.80f, 1};
    detail->fontSize = 36;
    detailRect->anchorMin = {0.05f, 0.52f};
    detailRect->anchorMax = {0.95f, 0.6f};
    // The close position comes in screen coordinates but the button is a child of the overlay:
    // with the overlay at x 100 and the button at 900, the offset is 800.
    closeRect->SetAnchoredPosition({o.closeX - o.x, o.closeY - o.y});
    closeRect->SetSize({o.closeSize, o.closeSize});
  } else {
    back->color = o.format == AdFormat::kMrec ? kMrecBack : kBannerBack;
    label->color = kDarkText;
    detail->color = kDarkText;
    if (o.format == AdFormat::kMrec) {
      label->fontSize = 40;
      labelRect->anchorMin = {0, 0.5f};
      labelRect->anchorMax = {1, 0.75f};
      detail->fontSize = 30;
      detailRect->anchorMin = {0, 0.3f};
      detailRect->anchorMax = {1, 0.5f};
    } else {
      // A banner's detail text is empty, so the detail rectangle can keep its earlier layout.
      label->fontSize = 34;
      labelRect->anchorMin = {0, 0};
      labelRect->anchorMax = {1, 1};
    }
  }
}

// Mirrors the backend's overlays into the slots, after the game's updates and before the render.
class SimulatedAdPresenter : public Behaviour {
 public:
  // Locking proves only that the shared pointer cell is alive, so the backend must live at least
  // as long as that cell.
  std::weak_ptr<SimulatedBackend*> source;

  void LateUpdate() override { Sync(); }

  // Slots are matched by position in the list, not by ad. After three overlays drop to one, slot 0
  // is filled and slots 1 and 2 are hidden.
  void Sync() {
    std::vector<AdOverlay> overlays;
    if (auto s = source.lock()) overlays = (*s)->Overlays();
    while (slots_.size() < overlays.size())
      slots_.push_back(MakeSlot(&gameObject(), static_cast<int>(slots_.size())));
    for (size_t i = 0; i < slots_.size(); ++i) {
      GameObject* o = slots_[i].object.get();
      // A destroyed slot keeps its place, so the indexes of the others do not shift.
      if (!o) continue;
      const bool used = i < overlays.size();
      // Filled before it is activated, so a slot does not appear with its previous ad.
      if (used) Fill(slots_[i], overlays[i]);
      if (o->activeSelf() != used) o->SetActive(used);
    }
  }

 private:
  std::vector<Slot> slots_;
};

}  // namespace

std::string OverlayHint(const AdOverlay& o) {
  if (!o.fullScreen) return {};
  if (o.format == AdFormat::kRewarded || o.format == AdFormat::kRewardedInterstitial) {
    if (o.secondsLeft <= 0) return "Reward earned - close the ad";
    // Rounded up, so 4.2 shows as 5 and 0.3 as 1; the countdown does not reach 0 before the reward
    // text replaces it.
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(o.secondsLeft))) + " s";
  }
  return "Close the ad with X";
}

// Creates no objects; the canvas waits for Ensure.
AdOverlayCanvas::AdOverlayCanvas(std::weak_ptr<SimulatedBackend*> source)
    : source_(std::move(source)) {}

AdOverlayCanvas::~AdOverlayCanvas() {
  // The canvas stays in the engine while it lives; without its backend it would only show stale
  // ads, so it goes with it.
  if (GameObject* o = root_.get()) GameObject::Destroy(o);
}

GameObject* AdOverlayCanvas::root() const { return root_.get(); }

// Can be called repeatedly: a living canvas is kept and a destroyed one is rebuilt. Without an
// engine or a canvas object root_ stays unset, so a later call tries again.
void AdOverlayCanvas::Ensure() {
  if (root_.get()) return;
  Engine* engine = Engine::TryGet();
  if (!engine) return;
  GameObject* o = engine->scenes().persistentScene().CreateObject(kAdOverlayCanvasName);
  if (!o) {
    Log::Error("Simulated ads: cannot make the overlay canvas; ads are not drawn");
    return;
  }
  o->AddComponent<RectTransform>();  // the rectangle the overlays are placed in
  auto* canvas = o->AddComponent<Canvas>();
  // Above every canvas of the game, whatever order its scenes give theirs.
  canvas->sortingOrder = std::numeric_limits<int>::max();
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::kConstantPixelSize;
  scaler->scaleFactor = 1;  // overlay rectangles are logical screen pixels already
  auto* presenter = o->AddComponent<SimulatedAdPresenter>();
  presenter->source = source_;
  // Shows current ads at once instead of at the next LateUpdate. It must follow the source
  // assignment, as an empty source yields no overlays.
  presenter->Sync();
  root_ = o;
}

}  // namespace cw::sdk
