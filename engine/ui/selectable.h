#pragma once
// Interactive UI elements. Two separate states matter to the game: a component that is disabled
// does not react at all, and an enabled one that is not interactable is shown greyed and does not
// react either. Both still catch the pointer (nothing under them in the world gets the press).
//
// Pointer table of a button (the UI system sends these; a frame at a time):
//   press over it        -> pressed: drawn in pressedColor, becomes the selected object
//   held                 -> stays pressed while the pointer is over it, normal colour when not
//   release over it      -> click: onClick runs
//   release elsewhere    -> no click
// Click() runs the click path directly (the test harness clicks buttons by name through it).

#include "engine/core/clickable.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace cw {

class RectTransform;
class ToggleGroup;

class Selectable : public Component {
 public:
  bool interactable = true;
  Handle<Graphic> targetGraphic;  // the graphic tinted by state; the object's own when unset
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool pressed() const { return pressed_ && over_; }

  // Sent by the UI system (positions in logical screen pixels).
  virtual void OnPointerDown(Vec2 screen);
  virtual void OnPointerDrag(Vec2 screen);
  virtual void OnPointerUp(Vec2 screen, bool overThis);

  // Tints the target graphic from the state (called before drawing).
  void UpdateTint();

 protected:
  void HandleDisable() override;
  RectTransform* rectTransform() const;
  bool pressed_ = false;
  bool over_ = false;
};

class Button : public Selectable, public Clickable {
 public:
  UiEvent<> onClick;
  // The click path: false when the component is disabled, its object inactive, or it is not
  // interactable; otherwise selects it and runs onClick.
  bool Click() override;
  void OnPointerUp(Vec2 screen, bool overThis) override;
};

class Toggle : public Selectable, public Clickable {
 public:
  Handle<ToggleGroup> group;
  Handle<Graphic> graphic;  // the checkmark: shown while on
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state (the group then turns the others off); onValueChanged runs on a change.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  bool Click() override;
  void OnPointerUp(Vec2 screen, bool overThis) override;

 protected:
  void OnAttachedAwake() override;

 private:
  friend class ToggleGroup;
  void Apply(bool on, bool notify);
  bool isOn_ = false;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  // Toggles on active objects that name this group, in scene order.
  std::vector<Toggle*> toggles() const;
  bool AnyTogglesOn() const;
  // The first toggle that is on, or nullptr.
  Toggle* FirstActiveToggle() const;
  void NotifyToggleOn(Toggle& toggle);
};

class Slider : public Selectable {
 public:
  enum class Direction { kLeftToRight, kRightToLeft, kBottomToTop, kTopToBottom };
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  Direction direction = Direction::kLeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to min..max (rounded with wholeNumbers); onValueChanged runs on a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(Vec2 screen) override;
  void OnPointerDrag(Vec2 screen) override;

  // Places the fill and the handle from the value (anchors along the slider's axis).
  void UpdateVisuals();

 private:
  void Set(float v, bool notify);
  void FollowPointer(Vec2 screen);
  float value_ = 0;
};

}  // namespace cw
