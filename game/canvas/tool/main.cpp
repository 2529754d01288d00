// cw_checkdata: builds a checker's check data from a picture, as SetDataByTexture does at run time.
//
//   cw_checkdata --picture dirt.png --pen-size 64x64 [--pen pen.png] [--brush-scale 1]
//                [--min-alpha 0] [--kind scribble|painter] [--ui] --out dirt.check.json
//
// The pen size comes from --pen (its pixel size) or --pen-size. --ui builds for a Painter on a UI
// image (painter kind only: grid steps in UI pixels). Exit code 0 on success, 1 on bad arguments or
// unreadable input, with one error line.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "game/canvas/check_data.h"
#include "game/canvas/check_points.h"

namespace {

int Fail(const std::string& msg) {
  cw::Log::Error("cw_checkdata: " + msg);
  return 1;
}

bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0 && !s.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string picture, pen, penSize, out, kind = "scribble";
  double brushScale = 1, minAlpha = 0;
  bool ui = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--ui") {
      ui = true;
    } else if (a == "--picture"    ? value(picture)
               : a == "--pen"      ? value(pen)
               : a == "--pen-size" ? value(penSize)
               : a == "--out"      ? value(out)
               : a == "--kind"     ? value(kind)
                                   : false) {
    } else if (a == "--brush-scale" && value(v) && ParseNumber(v, brushScale)) {
    } else if (a == "--min-alpha" && value(v) && ParseNumber(v, minAlpha) && minAlpha >= 0 &&
               minAlpha <= 255) {
    } else {
      return Fail("bad argument \"" + a + "\" (see the usage at the top of tool/main.cpp)");
    }
  }
  if (picture.empty() || out.empty()) return Fail("--picture and --out are required");
  if (kind != "scribble" && kind != "painter") return Fail("--kind must be scribble or painter");
  if (ui && kind != "painter") return Fail("--ui applies to the painter kind only");

  int penW = 0, penH = 0;
  if (!pen.empty()) {
    auto penTex = cw::Texture::LoadPng(pen);
    if (!penTex) return 1;
    penW = penTex->width();
    penH = penTex->height();
  } else if (std::sscanf(penSize.c_str(), "%dx%d", &penW, &penH) != 2 || penW < 1 || penH < 1) {
    return Fail("give the pen as --pen FILE or --pen-size WxH");
  }
  auto tex = cw::Texture::LoadPng(picture);
  if (!tex) return 1;

  const CheckGrid grid = BuildCheckPoints(*tex, penW, penH, static_cast<float>(brushScale),
                                          static_cast<uint8_t>(minAlpha), ui ? 100 : 1);
  if (grid.gridSize.x < 1 || grid.gridSize.y < 1)
    cw::Log::Warning("cw_checkdata: grid step below 1 pixel; only row / column 0 is sampled");
  std::string json;
  if (kind == "painter") {
    PainterCheckData d;
    d.gridSize = grid.gridSize;
    d.checkPoints = grid.points;
    json = check_data::ToJson(d);
  } else {
    ScribbleCheckData d;
    d.gridSize = grid.gridSize;
    d.checkPoints = grid.points;
    json = check_data::ToJson(d);
  }
  if (std::string error; !cw::Files::Write(out, json + "\n", &error))
    return Fail("cannot write \"" + out + "\": " + error);
  cw::Log::Info("cw_checkdata: " + std::to_string(grid.points.size()) + " points -> " + out);
  return 0;
}
