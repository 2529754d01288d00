/*
 * Turns the pointer events sent by EventSystem into press state, selection and callbacks. The base
 * class keeps two flags, pressed_ and over_, which UpdateTint reads before drawing to choose a
 * colour. Buttons and toggles act on release through Click, while a slider follows the pointer
 * from the press onwards. Toggle::Apply and Slider::Set store the new state and update the visuals
 * before they run onValueChanged, so handlers see the finished change.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace cw {

// --- Selectable ----------------------------------------------------------------------------------

RectTransform* Selectable::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

// The flags are set even when the element is not interactable; UpdateTint tests that first, so it
// still shows disabledColor.
void Selectable::OnPointerDown(Vec2) {
  pressed_ = true;
  over_ = true;
  if (IsInteractable())
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

// This test against the element's own rect only steers the tint. Whether a release clicks is
// decided by the overThis that EventSystem passes.
void Selectable::OnPointerDrag(Vec2 screen) {
  RectTransform* rt = rectTransform();
  over_ = rt && rt->ContainsScreenPoint(screen);
}

void Selectable::OnPointerUp(Vec2, bool) {
  pressed_ = false;
  over_ = false;
}

// Dropping pressed_ also stops a slider from following the rest of a drag.
void Selectable::HandleDisable() {
  pressed_ = false;
  over_ = false;
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g) g = gameObject().GetComponent<Graphic>();
  if (!g) return;
  // A disabled component comes first and gets normalColor, so it is not greyed even when
  // interactable is false too.
  if (!enabled())
    g->stateTint = normalColor;
  else if (!interactable)
    g->stateTint = disabledColor;
  else if (pressed())
    g->stateTint = pressedColor;
  else
    g->stateTint = normalColor;
}

// --- Button --------------------------------------------------------------------------------------

bool Button::Click() {
  // Checked here because a press can reach an element that is enabled but not interactable, and
  // Click can also be called directly.
  if (!IsInteractable()) return false;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
  onClick.InvokeFrom(gameObject().Path());
  return true;
}

void Button::OnPointerUp(Vec2 screen, bool overThis) {
  // The base call clears the press before any onClick handler runs.
  Selectable::OnPointerUp(screen, overThis);
  if (overThis) Click();
}

// --- Toggle --------------------------------------------------------------------------------------

void Toggle::OnAttachedAwake() {
  // Apply returns early when the state is unchanged, so a toggle that stays off needs its
  // checkmark hidden here.
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Apply(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group.get();
  // In a group that may not be empty, the one toggle that is on stays on.
  if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    bool otherOn = false;
    for (Toggle* t : g->toggles())
      if (t != this && t->isOn_) otherOn = true;
    // With A on and B off, switching A off ends here with no change and no callback. Click still
    // returns true in that case.
    if (!otherOn) return;
  }
  isOn_ = on;
  if (Graphic* gr = graphic.get()) gr->SetEnabled(on);
  // The other toggles' handlers run even when notify is false, which silences only this toggle.
  if (on && g) g->NotifyToggleOn(*this);
  if (notify) onValueChanged.InvokeFrom(gameObject().Path(), on);
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

bool Toggle::Click() {
  if (!IsInteractable()) return false;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
  SetIsOn(!isOn_);
  return true;
}

void Toggle::OnPointerUp(Vec2 screen, bool overThis) {
  Selectable::OnPointerUp(screen, overThis);
  if (overThis) Click();
}

// --- ToggleGroup ---------------------------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::toggles() const {
  // Searched afresh on each call, so toggles on inactive objects and disabled toggles do not count
  // as members.
  std::vector<Toggle*> out;
  detail::VisitActiveObjects([&](GameObject& o) {
    for (Toggle* t : o.GetComponents<Toggle>())
      if (t->group.get() == this && t->enabled()) out.push_back(t);
    return false;
  });
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
  for (Toggle* t : toggles())
    if (t != &on && t->isOn_) {
      t->isOn_ = false;
      if (Graphic* gr = t->graphic.get()) gr->SetEnabled(false);
      t->onValueChanged.InvokeFrom(t->gameObject().Path(), false);
    }
}

// --- Slider --------------------------------------------------------------------------------------

void Slider::Set(float v, bool notify) {
  // NaN compares false with both limits and would pass through the clamp.
  if (std::isnan(v)) v = minValue;
  // The limits may be reversed: minValue 10 and maxValue 0 clamp to 0..10.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, since the limits or direction may have changed.
  UpdateVisuals();
  if (changed && notify) onValueChanged.InvokeFrom(gameObject().Path(), v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for reversed limits: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const bool vertical =
      direction == Direction::kBottomToTop || direction == Direction::kTopToBottom;
  const bool reversed =
      direction == Direction::kRightToLeft || direction == Direction::kTopToBottom;
  auto axis = [&](Vec2& v) -> float& { return vertical ? v.y : v.x; };
  // At n = 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed. Anchors on the other
  // axis are left alone.
  if (RectTransform* f = fillRect.get()) {
    axis(f->anchorMin) = reversed ? 1 - n : 0;
    axis(f->anchorMax) = reversed ? 1 : n;
    f->Layout();
  }
  if (RectTransform* h = handleRect.get()) {
    axis(h->anchorMin) = axis(h->anchorMax) = reversed ? 1 - n : n;
    h->Layout();
  }
}

void Slider::FollowPointer(Vec2 screen) {
  if (!IsInteractable()) return;
  // Anchors are fractions of the parent's rect, so the pointer is measured in the handle's parent,
  // then the fill's, and only then in the slider's own rect.
  RectTransform* area = nullptr;
  for (RectTransform* r : {handleRect.get(), fillRect.get()})
    if (r && r->gameObject().parent())
      if ((area = r->gameObject().parent()->GetComponent<RectTransform>())) break;
  if (!area) area = rectTransform();
  if (!area) return;
  const Vec2 local = area->ScreenToLocal(screen);
  const Rect r = area->rect();
  const bool vertical =
      direction == Direction::kBottomToTop || direction == Direction::kTopToBottom;
  const bool reversed =
      direction == Direction::kRightToLeft || direction == Direction::kTopToBottom;
  const float len = vertical ? r.height : r.width;
  if (!(len > 0)) return;
  // Subtracting the rect's origin makes the result independent of the pivot: with x = -100 and
  // width 200, a local x of -50 gives 0.25, or 0.75 when reversed.
  float n = std::clamp(((vertical ? local.y - r.y : local.x - r.x)) / len, 0.f, 1.f);
  if (reversed) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(Vec2 screen) {
  Selectable::OnPointerDown(screen);
  FollowPointer(screen);
}

void Slider::OnPointerDrag(Vec2 screen) {
  Selectable::OnPointerDrag(screen);
  // Tests pressed_ rather than pressed(), so the drag goes on outside the slider's rect, with the
  // value held at the nearer end.
  if (pressed_) FollowPointer(screen);
}

}  // namespace cw
