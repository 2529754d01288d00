// contact_sheet: draws every image of build/assets/manifest.json, labelled, on a checkerboard,
// plus each vehicle put together from assets/art/vehicles.json (body, wheels, face and layers
// where the scene data will place them), so art and placement can be reviewed at a glance.
//
//   contact_sheet [--assets build/assets] [--vehicles assets/art/vehicles.json]
//                 [--out contact_sheet.png] [--only Prefix/] [--cell 200] [--cols 10]
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/resource_reader.h"

using nlohmann::json;

namespace {

// The game's own font, from the assets (as the game reads it).
constexpr const char* kFont = "fonts/DejaVuSans.ttf";

// Both failures throw: a file that won't open and a syntax error. main catches them in one place.
// The last argument lets the JSON hold comments.
json ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str(), nullptr, true, true);
}

SDL_Surface* NewSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// Squares are counted from the corner of `r`, not of the sheet, so each tile starts with a light
// one. The min() calls trim the last row and column: 200 px with 12 px squares gives 16 full
// squares and one 8 px wide.
void Checker(SDL_Surface* s, SDL_Rect r, int cell = 12) {
  for (int y = r.y; y < r.y + r.h; y += cell)
    for (int x = r.x; x < r.x + r.w; x += cell) {
      SDL_Rect c{x, y, std::min(cell, r.x + r.w - x), std::min(cell, r.y + r.h - y)};
      bool dark = ((x - r.x) / cell + (y - r.y) / cell) % 2;
      SDL_FillRect(
          s, &c,
          dark ? SDL_MapRGB(s->format, 200, 200, 208) : SDL_MapRGB(s->format, 238, 238, 244));
    }
}

// Blits `img` scaled by `scale` with its centre at (cx, cy).
void BlitCentred(SDL_Surface* img, SDL_Surface* dst, double cx, double cy, double scale) {
  // Cache::Get returns null for a picture it can't load. Skipping it here lets Compose draw the
  // rest of the vehicle.
  if (!img) return;
  // A 400 x 200 picture at scale 0.5 centred on (100, 100) lands at x = 0, y = 50 and measures 200
  // x 100.
  SDL_Rect r{static_cast<int>(std::lround(cx - img->w * scale / 2)),
             static_cast<int>(std::lround(cy - img->h * scale / 2)),
             static_cast<int>(std::lround(img->w * scale)),
             static_cast<int>(std::lround(img->h * scale))};
  SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
  SDL_BlitScaled(img, nullptr, dst, &r);
}

void Label(TTF_Font* font, SDL_Surface* dst, const std::string& text, int x, int y, int max_w) {
  SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{30, 24, 50, 255});
  if (!t) return;
  // Text wider than `max_w` is cut off at the right rather than shrunk, so a long label can't run
  // into the next tile.
  SDL_Rect src{0, 0, std::min(t->w, max_w), t->h};
  SDL_Rect d{x, y, src.w, src.h};
  SDL_BlitSurface(t, &src, dst, &d);
  SDL_FreeSurface(t);
}

struct Tile {
  std::string label;
  // main frees it once the tile is drawn, so it must never be a surface that Cache still holds.
  SDL_Surface* img;  // owned
};

// Loads pictures on first use and owns them. Pointers from Get are borrowed and last as long as
// the cache, which in turn must not outlive the reader it refers to.
class Cache {
 public:
  explicit Cache(const cw::ResourceReader& assets) : assets_(assets) {}
  ~Cache() {
    // Failed loads are stored as null, which SDL_FreeSurface accepts.
    for (auto& [k, s] : map_) SDL_FreeSurface(s);
  }
  SDL_Surface* Get(const std::string& resource) {
    auto it = map_.find(resource);
    if (it != map_.end()) return it->second;
    // SDL_RWFromConstMem doesn't copy, so `bytes` has to live until decoding is done. The trailing
    // 1 makes IMG_Load_RW close the stream.
    const auto bytes = assets_.Read(resource + ".png");
    SDL_Surface* raw =
        bytes ? IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
              : nullptr;
    // One pixel format for all pictures, whatever the PNG held. The decoded original is no longer
    // needed afterwards.
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!s)
      std::cerr << "contact_sheet: error: cannot load " << resource << ": " << IMG_GetError()
                << "\n";
    // A null is remembered too, so a missing picture is read and reported once even when several
    // states ask for it.
    return map_[resource] = s;
  }

 private:
  const cw::ResourceReader& assets_;
  std::map<std::string, SDL_Surface*> map_;
};

// Throws when the element is missing or isn't a number. A placement key that is absent reads as
// null in Compose and ends up here too, which stops the run through main's catch.
double At(const json& v, int i) { return v.at(i).get<double>(); }

// One vehicle as the washing scene would show it in a given state.
SDL_Surface* Compose(Cache& cache, const json& data, const json& v, const std::string& state) {
  const int W = 1000, H = 560;
  SDL_Surface* out = NewSurface(W, H);
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
  const std::string name = v["name"];
  // The vehicle's own keys replace the defaults whole, so a vehicle lists just what differs.
  json pl = data.value("placement_defaults", json::object());
  pl.update(v["placement"]);
  // The origin is (500, 250), 30 px above the middle of the canvas.
  double cx = W / 2.0, cy = H / 2.0 - 30;
  // Placement is in units of 100 px with y pointing up, while surface rows count down, hence the
  // minus. [1.5, -0.8] becomes (650, 330).
  auto at = [&](const json& p, double& x, double& y) {
    x = cx + At(p, 0) * 100;
    y = cy - At(p, 1) * 100;
  };
  BlitCentred(cache.Get("Vehicles/" + name), out, cx, cy, 1);
  double x, y;
  const char* wheels[] = {"Wheel1_pos", "Wheel2_pos", "Wheel3_pos"};
  for (int i = 0; i < 3; ++i) {
    // A vehicle without a position for a wheel, after the defaults are merged in, gets none drawn
    // there.
    if (!pl.contains(wheels[i])) continue;
    at(pl[wheels[i]], x, y);
    BlitCentred(cache.Get(data.value("wheel_sprite", std::string("Rims/rim_1"))), out, x, y,
                i == 2 ? data.value("third_wheel_scale", 0.6) : 1.0);
  }
  auto layer = [&](const std::string& suffix, const char* pos_key) {
    at(pl[pos_key], x, y);
    BlitCentred(cache.Get("Layers/" + name + " " + suffix), out, x, y, 1);
  };
  // Kept by "clean", "wet" and "paint"; the other two states replace it.
  std::string face = "Faces/happy";
  if (state == "dirty") {
    layer("dirt", "VDirt_pos");
    layer("rinse dirt", "TC_pos");
    face = "Faces/cry";
  } else if (state == "soap") {
    layer("soap", "Pcanvas_pos");
    face = "Faces/sad";
  } else if (state == "wet") {
    layer("water", "water_pos");
  } else if (state == "paint") {
    at(pl["Pcanvas_pos"], x, y);
    BlitCentred(cache.Get("Paints/" + name + "/paint_9"), out, x, y, 1);
    BlitCentred(cache.Get("Stickers/" + name + "/sticker_1"), out, x, y, 1);
    // The new rims cover the wheels drawn earlier, at the same centres.
    for (int i = 0; i < 3; ++i) {
      if (!pl.contains(wheels[i])) continue;
      at(pl[wheels[i]], x, y);
      BlitCentred(cache.Get("Rims/rim_3"), out, x, y, i == 2 ? 0.6 : 1.0);
    }
  }
  // The face goes last so that no layer hides it. The first number of face_scale sets both width
  // and height.
  at(pl["face_pos"], x, y);
  BlitCentred(cache.Get(face), out, x, y, At(pl["face_scale"], 0));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = "build/assets", vehicles = "assets/art/vehicles.json",
              out = "contact_sheet.png";
  std::vector<std::string> only;
  int cell = 200, cols = 10;
  // Arguments are taken in pairs, so a last flag without a value is ignored, as is an unknown
  // pair. --only may be repeated. Text that isn't a number reads as 0 and is raised to the
  // minimum, 40 for --cell and 1 for --cols, which keeps the divisions by `cols` below valid.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--assets")
      assets = argv[i + 1];
    else if (a == "--vehicles")
      vehicles = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--only")
      only.push_back(argv[i + 1]);
    else if (a == "--cell")
      cell = std::max(40, std::atoi(argv[i + 1]));
    else if (a == "--cols")
      cols = std::max(1, std::atoi(argv[i + 1]));
  }
  // No SDL subsystem is asked for: everything is drawn on surfaces in memory, without a window.
  if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
    std::cerr << "contact_sheet: error: SDL start-up failed: " << SDL_GetError() << "\n";
    return 1;
  }
  std::string error;
  const auto reader = cw::ResourceReader::OpenFolder(assets, &error);
  if (!reader) {
    std::cerr << "contact_sheet: error: " << error << "\n";
    return 1;
  }
  // The font keeps reading from these bytes while it renders, so they must stay alive until
  // TTF_CloseFont. Its size follows the cell: 200 gives 12, and anything under 176 gives 10.
  const auto fontBytes = reader->Read(kFont, &error);
  TTF_Font* font =
      fontBytes ? TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes->data(), static_cast<int>(fontBytes->size())),
                                 1, std::max(10, cell / 16))
                : nullptr;
  if (!font) {
    std::cerr << "contact_sheet: error: cannot open " << kFont << " in " << assets << "\n";
    return 1;
  }
  int status = 0;
  {
    // The inner block ends the cache, and frees its surfaces, before SDL is shut down below.
    Cache cache(*reader);
    std::vector<Tile> tiles;
    // With several --only prefixes one match is enough, and it must be at the start:
    // "Composite/truck" picks all states of the truck.
    auto wanted = [&](const std::string& r) {
      if (only.empty()) return true;
      for (const auto& p : only)
        if (r.rfind(p, 0) == 0) return true;
      return false;
    };
    try {
      json manifest = ReadJson(assets + "/manifest.json");
      json data = ReadJson(vehicles);
      for (const auto& v : data["vehicles"])
        for (const char* state : {"clean", "dirty", "soap", "wet", "paint"}) {
          std::string label = "Composite/" + v["name"].get<std::string>() + " " + state;
          if (wanted(label)) tiles.push_back({label, Compose(cache, data, v, state)});
        }
      for (const auto& img : manifest["images"]) {
        std::string r = img["resource"];
        if (!wanted(r)) continue;
        SDL_Surface* s = cache.Get(r);
        // One unreadable picture doesn't stop the sheet; it is left out and the exit code becomes
        // 1.
        if (!s) {
          status = 1;
          continue;
        }
        // The tile gets a copy because both the drawing loop and the cache free what they hold;
        // sharing one surface would free it twice.
        tiles.push_back(
            {r + " " + std::to_string(s->w) + "x" + std::to_string(s->h), SDL_DuplicateSurface(s)});
      }
    } catch (const std::exception& e) {
      std::cerr << "contact_sheet: error: " << e.what() << "\n";
      return 1;
    }
    if (tiles.empty()) {
      std::cerr << "contact_sheet: error: nothing to draw\n";
      return 1;
    }
    int label_h = TTF_FontHeight(font) + 4;
    // Rounds up: 23 tiles in 10 columns need (23 + 9) / 10 = 3 rows.
    int rows = (static_cast<int>(tiles.size()) + cols - 1) / cols;
    // The extra 8 px leave a 4 px margin on each side of a tile, the label included in its height.
    int cw = cell + 8, ch = cell + label_h + 8;
    SDL_Surface* sheet = NewSurface(cols * cw, rows * ch);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
    for (size_t i = 0; i < tiles.size(); ++i) {
      // With 200 px cells and 10 columns, tile 12 is in column 2, row 1, so x = 2 * 208 + 4 = 420.
      int x = static_cast<int>(i % cols) * cw + 4, y = static_cast<int>(i / cols) * ch + 4;
      Checker(sheet, SDL_Rect{x, y, cell, cell});
      SDL_Surface* img = tiles[i].img;
      if (img) {
        // Shrinks to fit but never enlarges. A 1000 x 560 composite in a 200 px cell takes
        // min(0.2, 0.357) = 0.2 and becomes 200 x 112, while a 50 x 50 icon stays as it is.
        double scale = std::min(
            1.0, std::min(static_cast<double>(cell) / img->w, static_cast<double>(cell) / img->h));
        BlitCentred(img, sheet, x + cell / 2.0, y + cell / 2.0, scale);
        SDL_FreeSurface(img);
      }
      Label(font, sheet, tiles[i].label, x, y + cell + 2, cell);
    }
    if (IMG_SavePNG(sheet, out.c_str()) != 0) {
      std::cerr << "contact_sheet: error: cannot write " << out << "\n";
      status = 1;
    } else {
      std::cout << "contact_sheet: " << tiles.size() << " tiles -> " << out << "\n";
    }
    SDL_FreeSurface(sheet);
  }
  // The font has to be closed before TTF_Quit, and while its bytes still exist.
  TTF_CloseFont(font);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return status;
}
