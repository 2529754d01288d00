#include "engine/ui/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"

namespace cw {

namespace {
// Fonts by size, opened on first use and kept for the run.
TTF_Font* FontOfSize(int size) {
  static bool ready = false, failed = false;
  static std::map<int, TTF_Font*> fonts;
  if (failed) return nullptr;
  if (!ready) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      Log::Error(std::string("Text: SDL_ttf does not start: ") + TTF_GetError());
      failed = true;
      return nullptr;
    }
    ready = true;
  }
  size = std::clamp(size, 1, 500);
  if (auto it = fonts.find(size); it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(Text::kDefaultFont, size);
  if (!f) {
    Log::Error(std::string("Text: cannot open the font \"") + Text::kDefaultFont +
               "\": " + TTF_GetError() + "; texts stay blank");
    failed = true;
    return nullptr;
  }
  fonts[size] = f;
  return f;
}
}  // namespace

Text::Text() = default;
Text::~Text() = default;

const Texture* Text::rendered() {
  RectTransform* rt = rectTransform();
  const int wrapWidth = wrap && rt ? std::max(1, static_cast<int>(rt->rect().width)) : 0;
  if (texture_ && renderedText_ == text && renderedSize_ == fontSize && renderedWrap_ == wrapWidth)
    return texture_.get();
  renderedText_ = text;
  renderedSize_ = fontSize;
  renderedWrap_ = wrapWidth;
  texture_.reset();
  if (text.empty()) return nullptr;
  TTF_Font* font = FontOfSize(fontSize);
  if (!font) return nullptr;
  // White glyphs; the colour is applied when drawn, so a colour change needs no new texture.
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = wrapWidth > 0
                       ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrapWidth)
                       : TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!s) {
    Log::Error("Text: cannot render \"" + text + "\": " + TTF_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  texture_ = Texture::Create("Text", rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(texture_->mutableRow(rgba->h - 1 - y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return texture_.get();
}

void Text::Populate(DrawList& list, Color tint) {
  RectTransform* rt = rectTransform();
  const Texture* tex = rt ? rendered() : nullptr;
  if (!tex) return;
  const Rect r = rt->rect();
  const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  const int a = static_cast<int>(alignment);
  const int col = a % 3, row = a / 3;  // row 0 upper
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
  const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
  list.AddQuad(tex, transform().LocalToWorld(), {x, y, w, h}, {0, 0, 1, 1}, Multiply(color, tint));
}

}  // namespace cw
