/*
 * Names the UI components and their settable members for a Registry, so that scene files can use
 * them. The enum tables come first, since a template specialisation has to be declared before
 * anything instantiates it. RegisterUiComponents then adds the types one by one, with two helpers
 * supplying the members that the graphic types and the selectable types have in common. Field is
 * given a data member, while Property is given a setter, so whatever that setter checks or updates
 * also happens for values set through it.
 */
#include "engine/ui/register_ui.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace cw {

// The strings are written out separately from the k names, so renaming an enumerator leaves the
// text alone, and a new enumerator has no text until a pair is added.
template <>
struct EnumNames<Image::Type> {
  static inline const std::vector<std::pair<const char*, Image::Type>> names{
      {"Simple", Image::Type::kSimple}, {"Filled", Image::Type::kFilled}};
};
template <>
struct EnumNames<Image::FillMethod> {
  static inline const std::vector<std::pair<const char*, Image::FillMethod>> names{
      {"Horizontal", Image::FillMethod::kHorizontal},
      {"Vertical", Image::FillMethod::kVertical},
      {"Radial360", Image::FillMethod::kRadial360}};
};
template <>
struct EnumNames<Text::Alignment> {
  static inline const std::vector<std::pair<const char*, Text::Alignment>> names{
      {"UpperLeft", Text::Alignment::kUpperLeft},
      {"UpperCenter", Text::Alignment::kUpperCenter},
      {"UpperRight", Text::Alignment::kUpperRight},
      {"MiddleLeft", Text::Alignment::kMiddleLeft},
      {"MiddleCenter", Text::Alignment::kMiddleCenter},
      {"MiddleRight", Text::Alignment::kMiddleRight},
      {"LowerLeft", Text::Alignment::kLowerLeft},
      {"LowerCenter", Text::Alignment::kLowerCenter},
      {"LowerRight", Text::Alignment::kLowerRight}};
};
template <>
struct EnumNames<Slider::Direction> {
  static inline const std::vector<std::pair<const char*, Slider::Direction>> names{
      {"LeftToRight", Slider::Direction::kLeftToRight},
      {"RightToLeft", Slider::Direction::kRightToLeft},
      {"BottomToTop", Slider::Direction::kBottomToTop},
      {"TopToBottom", Slider::Direction::kTopToBottom}};
};
template <>
struct EnumNames<CanvasScaler::ScaleMode> {
  static inline const std::vector<std::pair<const char*, CanvasScaler::ScaleMode>> names{
      {"ConstantPixelSize", CanvasScaler::ScaleMode::kConstantPixelSize},
      {"ScaleWithScreenSize", CanvasScaler::ScaleMode::kScaleWithScreenSize}};
};

namespace {
// Button, Toggle and Slider are added as separate types and Selectable itself is not, so each
// passes its builder through here to get these names.
template <class T>
void SelectableFields(TypeBuilder<T>& b) {
  b.Field("interactable", &T::interactable)
      .Field("targetGraphic", &T::targetGraphic)
      .Field("normalColor", &T::normalColor)
      .Field("pressedColor", &T::pressedColor)
      .Field("disabledColor", &T::disabledColor);
}
// The same for Image, RawImage and Text. stateTint is left out: it is derived state that
// Selectable::UpdateTint overwrites before drawing.
template <class T>
void GraphicFields(TypeBuilder<T>& b) {
  b.Field("color", &T::color).Field("raycastTarget", &T::raycastTarget);
}
}  // namespace

void RegisterUiComponents(Registry& r) {
  r.Add<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property("anchoredPosition", &RectTransform::SetAnchoredPosition);
  r.Add<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
  r.Add<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);

  auto image = r.Add<Image>("Image");
  GraphicFields(image);
  image.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)  // "type" names the component in scene files
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Property("fillAmount", &Image::SetFillAmount);
  auto raw = r.Add<RawImage>("RawImage");
  GraphicFields(raw);
  raw.Field("texture", &RawImage::texture);
  auto text = r.Add<Text>("Text");
  GraphicFields(text);
  text.Reads(Text::kDefaultFont)
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap);

  auto button = r.Add<Button>("Button");
  SelectableFields(button);
  button.Field("onClick", &Button::onClick);
  auto toggle = r.Add<Toggle>("Toggle");
  SelectableFields(toggle);
  // isOn goes through the setter without notification, so setting it does not run this toggle's
  // own onValueChanged.
  toggle.Field("group", &Toggle::group)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Property("isOn", &Toggle::SetIsOnWithoutNotify);
  // The group holds no list of members; each toggle names its group instead.
  r.Add<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  auto slider = r.Add<Slider>("Slider");
  SelectableFields(slider);
  // The value setter clamps to the limits in force when it runs: with maxValue still 1, a value of
  // 5 is stored as 1. The limits and wholeNumbers therefore have to be set before it.
  slider.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Property("value", &Slider::SetValueWithoutNotify);
}

}  // namespace cw
