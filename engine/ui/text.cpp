/*
 * Renders a string with SDL_ttf into a white texture and draws it as one tinted quad inside the
 * rect. Populate asks rendered() for the texture, which is reused until the text, font size or
 * wrap width changes. Fonts come from a cache shared by all texts, which reads the font file once
 * and opens one font per size. A failure to start the library or load the font is remembered
 * there, so it is logged once and not retried until ReleaseFonts.
 */
#include "engine/ui/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "engine/core/assets.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/platform/process_state.h"

namespace cw {

namespace {
// The font file's bytes (SDL_ttf reads glyphs from them for as long as a font is open) and the
// fonts by size, opened on first use and kept until ReleaseFonts(); closed at exit too, so nothing
// is left open for a leak checker to report.
struct FontCache {
  // startedTtf records that this cache called TTF_Init itself, so Close shuts the library down
  // only in that case.
  bool ready = false, failed = false, startedTtf = false;
  std::string bytes;
  std::map<int, TTF_Font*> fonts;
  void Close() {
    if (TTF_WasInit() > 0)
      for (auto& [size, font] : fonts) TTF_CloseFont(font);
    fonts.clear();  // after someone else's TTF_Quit the fonts went with the library
    if (startedTtf && TTF_WasInit() > 0) TTF_Quit();
    startedTtf = ready = failed = false;
    // Released after the fonts are closed, since open fonts still read from this memory.
    bytes.clear();
  }
  ~FontCache() { Close(); }
};

FontCache& Fonts() { return ProcessState::Get<FontCache>("Fonts"); }

TTF_Font* FontOfSize(int size) {
  FontCache& c = Fonts();
  if (c.failed) return nullptr;
  if (!c.ready) {
    // A library already started elsewhere is used as it is and left running by Close.
    if (TTF_WasInit() == 0) {
      if (TTF_Init() != 0) {
        Log::Error(std::string("Text: SDL_ttf does not start: ") + TTF_GetError());
        c.failed = true;
        return nullptr;
      }
      c.startedTtf = true;
    }
    auto bytes = Resources::Find(Text::kDefaultFont, {}).empty() ? std::nullopt
                                                                 : Resources::Read(Text::kDefaultFont);
    if (!bytes) {
      Log::Error(std::string("Text: the font \"") + Text::kDefaultFont +
                 "\" is not in the resources; texts stay blank");
      c.failed = true;
      return nullptr;
    }
    c.bytes = std::move(*bytes);
    c.ready = true;
  }
  // Clamped before the lookup, so sizes 0 and -5 share the font of size 1 instead of opening their
  // own.
  size = std::clamp(size, 1, 500);
  if (auto it = c.fonts.find(size); it != c.fonts.end()) return it->second;
  // The 1 hands the SDL_RWops to SDL_ttf, which frees it with the font. The bytes themselves are
  // not copied, so c.bytes must not change while a font is open.
  TTF_Font* f =
      TTF_OpenFontRW(SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size())), 1, size);
  if (!f) {
    Log::Error(std::string("Text: cannot open the font \"") + Text::kDefaultFont +
               "\": " + TTF_GetError() + "; texts stay blank");
    c.failed = true;
    return nullptr;
  }
  c.fonts[size] = f;
  return f;
}
}  // namespace

void Text::ReleaseFonts() { Fonts().Close(); }

Text::Text() = default;
Text::~Text() = default;

const Texture* Text::rendered() {
  RectTransform* rt = rectTransform();
  // At least 1, because 0 stands for no wrapping here; a rect 120.7 wide wraps at 120.
  const int wrapWidth = wrap && rt ? std::max(1, static_cast<int>(rt->rect().width)) : 0;
  // texture_ is part of the test because the keys below are stored before rendering: after a
  // failure they match although there is nothing to draw.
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
  // RGBA32 means the bytes lie in the order R, G, B, A on any platform, which the plain row copy
  // below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  texture_ = Texture::Create("Text", rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // SDL stores the top row first and the texture the bottom row first, so in a 20-pixel-high image
  // row 0 goes to row 19. Rows are copied singly because pitch may be larger than w * 4.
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
  // Relies on the enumerators standing in rows of three from upper left: kMiddleRight is 5, so
  // column 2, row 1. Reordering them would misplace text.
  const int a = static_cast<int>(alignment);
  const int col = a % 3, row = a / 3;  // row 0 upper
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
  // y grows upwards, so upper text ends at r.y + r.height. Text larger than the rect spills over:
  // height 40 centred in 30 starts 5 below the rect.
  const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
  list.AddQuad(tex, transform().LocalToWorld(), {x, y, w, h}, {0, 0, 1, 1}, Multiply(color, tint));
}

}  // namespace cw
