#pragma once
// UI text through SDL_ttf (DejaVu Sans, found at run time). The text is rendered once per change of
// text, size or rect width into a texture, wrapped to the rect's width, and placed by alignment.

#include <memory>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"

namespace cw {

class Text : public Graphic {
 public:
  enum class Alignment {
    kUpperLeft,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight
  };
  std::string text;
  int fontSize = 14;
  Alignment alignment = Alignment::kUpperLeft;
  bool wrap = true;

  Text();
  ~Text() override;

  void Populate(DrawList& list, Color tint) override;
  // The rendered texture for the current text (nullptr when empty or when no font is found).
  const Texture* rendered();

  // A resource: the asset build copies DejaVu Sans into the assets, so it ships in the package.
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
  // Closes the open fonts (low memory, a new boot, before a TTF_Quit of one's own); the next text
  // opens them again.
  static void ReleaseFonts();

 private:
  std::shared_ptr<Texture> texture_;
  std::string renderedText_;
  int renderedSize_ = 0;
  int renderedWrap_ = -1;
};

}  // namespace cw
