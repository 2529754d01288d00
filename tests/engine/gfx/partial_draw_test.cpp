// Partial draws give the pixels a whole draw gives: a canvas cleared to the colour it was cleared
// to before rewrites (and marks) only what was painted since, and a scribble draw of a canvas over
// itself skips only what its paint leaves empty, and only when the skipped pixels would come back
// as they were. Each case is drawn both ways on the same start.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"

namespace cw {
namespace {

struct Result {
  std::vector<uint8_t> pixels;
  PixelRect dirty;
};

// A 40 x 30 layer with a gradient, a 40 x 30 stroke canvas painted in one small box, and a
// source picture; `draw` then runs on them.
Result Draw(bool partial, const std::function<void(RenderTexture&, RenderTexture&, Material&)>& draw) {
  Graphics::SetPartialDraws(partial);
  auto layer = RenderTexture::Create({40, 30});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      layer->SetPixel(x, y, {static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8), 90,
                             static_cast<uint8_t>((x + y) % 3 ? 255 : 0)});
  auto stroke = RenderTexture::Create({40, 30});
  auto source = Texture::Create("source", 40, 30);
  source->Fill({10, 200, 30, 255});
  auto merge = Material::Create(Shader::Scribble());
  merge->SetTexture("_SourceTex", source.get());
  merge->SetTexture("_RenderTex", stroke.get());
  merge->SetFloat("_BlendSrc", 1);
  merge->SetFloat("_BlendDst", 0);
  merge->SetFloat("_Cutoff", 0.02f);
  Graphics::SetActive(stroke.get());
  Graphics::Clear({0, 0, 0, 0});
  for (int y = 8; y < 14; ++y)
    for (int x = 5; x < 12; ++x) stroke->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(40 * (x - 4))});
  layer->TakeDirtyRect();
  draw(*layer, *stroke, *merge);
  Graphics::SetActive(nullptr);
  Graphics::SetPartialDraws(true);
  return {{layer->rawData().begin(), layer->rawData().end()}, layer->TakeDirtyRect()};
}

void MergeOver(RenderTexture& layer, const Rect& where, Material& m) {
  Graphics::SetActive(&layer);
  Graphics::LoadPixelProjection(40, 30);
  Graphics::DrawTexture(where, &layer, &m);
}

TEST(PartialDrawTest, MatchesTheWholeDrawAndSkipsOnlyWhatComesBackAsItWas) {
  const Rect whole{0, 0, 40, 30};
  struct Case {
    const char* what;
    std::function<void(RenderTexture&, RenderTexture&, Material&)> draw;
    PixelRect partialDirty;  // what the partial draw marks (the whole draw marks it all)
  };
  const Case cases[] = {
      {"merge of the stroke", [&](RenderTexture& l, RenderTexture&, Material& m) { MergeOver(l, whole, m); },
       {5, 8, 7, 6}},
      {"merge of a cleared stroke",
       [&](RenderTexture& l, RenderTexture& s, Material& m) {
         Graphics::SetActive(&s);
         Graphics::Clear({0, 0, 0, 0});
         MergeOver(l, whole, m);
       },
       {}},
      {"tinted merge redraws all",
       [&](RenderTexture& l, RenderTexture&, Material& m) {
         m.SetColor("_Color", {0.5f, 1, 1, 1});
         MergeOver(l, whole, m);
       },
       {0, 0, 40, 30}},
      {"blended merge redraws all",
       [&](RenderTexture& l, RenderTexture&, Material& m) {
         m.SetFloat("_BlendSrc", 5);
         m.SetFloat("_BlendDst", 10);
         MergeOver(l, whole, m);
       },
       {0, 0, 40, 30}},
      {"shifted merge redraws all",
       [&](RenderTexture& l, RenderTexture&, Material& m) { MergeOver(l, {3, 0, 40, 30}, m); },
       {3, 0, 37, 30}},
      {"clear to the same colour again",
       [&](RenderTexture& l, RenderTexture&, Material&) {
         Graphics::SetActive(&l);
         Graphics::Clear({1, 0, 0, 1});
         l.SetPixel(30, 20, {1, 2, 3, 4});
         l.SetPixel(33, 25, {1, 2, 3, 4});
         l.TakeDirtyRect();
         Graphics::Clear({1, 0, 0, 1});
       },
       {30, 20, 4, 6}},
  };
  for (const Case& c : cases) {
    const Result a = Draw(false, c.draw), b = Draw(true, c.draw);
    EXPECT_TRUE(a.pixels == b.pixels) << c.what;
    EXPECT_EQ(b.dirty, c.partialDirty) << c.what;
    EXPECT_FALSE(a.dirty.empty()) << c.what;
  }
}

}  // namespace
}  // namespace cw
