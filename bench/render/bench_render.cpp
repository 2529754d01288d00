// One headless 1280x720 frame with the software renderer: 300 sprites (some rotated), 40 UI
// images, and two 1024x1024 canvases that each change a 128x128 region every frame.
// BENCH_SKIP=canvas|sprites|ui leaves one kind out; run under `taskset -c 0` for one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"
#include "engine/render/renderer.h"
#include "engine/render/span_raster.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace cw {
namespace {

void BM_HeadlessFrame(benchmark::State& state) {
  // Keeps console writes out of the frame timing and log lines out of the benchmark's report.
  Log::SetConsoleEnabled(false);
  Engine engine;
  auto renderer = Renderer::CreateHeadless(1280, 720);
  renderer->Attach(engine);
  EventSystem ui(engine, renderer.get());

  auto spriteTex = Texture::Create("s", 64, 64);
  // Every third texel along a row is half transparent: (0,0) gives alpha 128, (1,0) and (2,0) give
  // 255. Spans therefore mix opaque and blended pixels. The largest colour value is 63 * 4 = 252,
  // so the casts lose nothing.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      spriteTex->SetPixel(x, y,
                          {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 90,
                           static_cast<uint8_t>((x + y) % 3 ? 255 : 128)});
  auto sprite = std::make_shared<Sprite>("s", spriteTex.get(), Rect{0, 0, 64, 64});
  std::shared_ptr<RenderTexture> canvases[2] = {RenderTexture::Create({1024, 1024}),
                                                RenderTexture::Create({1024, 1024})};
  std::shared_ptr<Sprite> canvasSprites[2];
  for (int i = 0; i < 2; ++i) {
    canvases[i]->Fill({200, 180, 60, 200});
    canvasSprites[i] = std::make_shared<Sprite>("c", canvases[i].get(), Rect{0, 0, 1024, 1024});
  }
  auto uiTex = Texture::Create("button", 32, 32);
  uiTex->Fill({240, 240, 240, 255});
  auto uiSprite = std::make_shared<Sprite>("b", uiTex.get(), Rect{0, 0, 32, 32});

  // getenv returns null for an unset variable, and a std::string must not be built from null,
  // hence the test first.
  const std::string skip = std::getenv("BENCH_SKIP") ? std::getenv("BENCH_SKIP") : "";
  // BENCH_SIMD=scalar|portable|sse2|neon measures a narrower span loop than the CPU's widest.
  const std::string simd = std::getenv("BENCH_SIMD") ? std::getenv("BENCH_SIMD") : "";
  // A name that matches none of the four leaves the renderer's own choice of span loop in place.
  if (simd == "scalar") SetRasterSimd(RasterSimd::kScalar);
  if (simd == "portable") SetRasterSimd(RasterSimd::kPortable);
  if (simd == "sse2") SetRasterSimd(RasterSimd::kSse2);
  if (simd == "neon") SetRasterSimd(RasterSimd::kNeon);
  engine.scenes().LoadSourceNow(
      {"bench", "",
       [&](Scene& s) {
         GameObject* cam = s.CreateObject("Main Camera");
         cam->transform().SetPosition({0, 0, -10});
         cam->AddComponent<Camera>();
         // The skip test sits in the loop condition, so it only decides whether the objects exist;
         // the timed loop below writes to both canvas textures either way.
         for (int i = 0; i < 2 && skip != "canvas"; ++i) {
           GameObject* c = s.CreateObject("Canvas" + std::to_string(i));
           c->transform().SetPosition({i ? 4.f : -4.f, 0, 0});
           c->transform().SetLocalScale({0.5f, 0.5f, 1});  // 512 logical pixels across
           c->AddComponent<SpriteRenderer>()->sprite = canvasSprites[i].get();
         }
         for (int i = 0; i < (skip == "sprites" ? 0 : 300); ++i) {
           GameObject* o = s.CreateObject("Sprite" + std::to_string(i));
           // A grid of 30 columns and 10 rows; i / 30 is an integer division. Sprite 299 is column
           // 29, row 9, and lands at (8.98, 4.45).
           o->transform().SetPosition({-9.f + (i % 30) * 0.62f, -5.f + (i / 30) * 1.05f, 0});
           // Angles cycle through 0, 15, 30 and 45 degrees, so one sprite in four stays
           // axis-aligned.
           o->transform().SetLocalEulerAngles({0, 0, (i % 4) * 15.f});
           auto* r = o->AddComponent<SpriteRenderer>();
           r->sprite = sprite.get();
           // Neighbours get different orders from 0 to 6, so draw order differs from creation
           // order.
           r->sortingOrder = i % 7;
         }
         GameObject* canvas = s.CreateObject("UI");
         canvas->AddComponent<RectTransform>();
         canvas->AddComponent<Canvas>();
         canvas->AddComponent<CanvasScaler>();
         for (int i = 0; i < (skip == "ui" ? 0 : 40); ++i) {
           GameObject* o = canvas->CreateChild("Button" + std::to_string(i));
           auto* rt = o->AddComponent<RectTransform>();
           rt->sizeDelta = {150, 60};
           // Ten columns and four rows, spaced 190 by 80 for buttons of 150 by 60, so none
           // overlap. Button 39 sits at (830, 160).
           rt->SetAnchoredPosition({-880.f + (i % 10) * 190, 400.f - (i / 10) * 80});
           auto* img = o->AddComponent<Image>();
           img->sprite = uiSprite.get();
           img->color = {0.3f, 0.6f, 0.9f, 1};
         }
         return true;
       }},
      0);

  // Kept outside the timed loop so that the full uploads do not count as frame time.
  engine.Frame(1 / 60.f);  // first frame uploads everything
  std::vector<uint8_t> stripe(128 * 4);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // The modulus 896 keeps the whole region inside the canvas: x0 is at most 895, and 895 + 128 =
    // 1023. In frame 1 canvas 0 is written at (37, 53) and canvas 1 at (337, 553).
    for (int i = 0; i < 2; ++i) {
      // A 128x128 stroke region moving over the canvas.
      const int x0 = (frame * 37 + i * 300) % (1024 - 128),
                y0 = (frame * 53 + i * 500) % (1024 - 128);
      // All four channels, alpha included, get the low byte of the frame number, so the content
      // differs from one frame to the next.
      std::memset(stripe.data(), frame & 0xff, stripe.size());
      for (int y = y0; y < y0 + 128; ++y)
        std::memcpy(canvases[i]->mutableRow(y) + x0 * 4, stripe.data(), stripe.size());
      // The pixels were written through raw row pointers, so the changed rectangle is reported
      // here, before Frame draws the canvas.
      canvases[i]->MarkDirty({x0, y0, 128, 128});
    }
    engine.Frame(1 / 60.f);
  }
  state.counters["draw_calls"] = renderer->stats().drawCalls;
  state.counters["upload_KB"] = static_cast<double>(renderer->stats().uploadedBytes) / 1024.0;
}
// The library may call the function several times with growing iteration counts until a run lasts
// two seconds, so the setup has to be repeatable.
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace cw

// The renderer alone, on a process state of its own as a booted runtime would give it.
int main(int argc, char** argv) {
  // Must be current before the benchmarks run, since they create an Engine, and must outlive them.
  cw::ProcessState state;
  cw::ProcessState::MakeCurrent(&state);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
