// The washing scene on screen with frames redrawn only where they changed, against a second
// renderer that draws every frame whole: while the shower rinses a row of foam (the tool, its jet
// and drops moving, the foam layer losing texels under it) both must show the same pixels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "tests/game/washing/tools_fixture.h"

namespace tools_test {
namespace {

std::vector<cw::Color32> Pixels(const cw::Renderer& r) {
  std::vector<cw::Color32> out;
  out.reserve(static_cast<size_t>(r.outputWidth()) * r.outputHeight());
  for (int y = 0; y < r.outputHeight(); ++y)
    for (int x = 0; x < r.outputWidth(); ++x) out.push_back(r.ReadPixel(x, y));
  return out;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const std::vector<cw::Color32>& a, const std::vector<cw::Color32>& b,
                            int width) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i])
      return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + ")";
  return a.size() == b.size() ? "none" : "sizes differ";
}

TEST_F(WashingOnScreen, ShowerFramesRedrawnInPartMatchWholeFrames) {
  auto whole = cw::Renderer::CreateHeadless(cw::kLogicalWidth, cw::kLogicalHeight);
  ASSERT_TRUE(whole);
  whole->SetPartialRedraw(false);
  cw::InstallParticlePass(*whole);
  // The UI drawn on it too (this system takes the pointer from the fixture's; both see one scene).
  cw::EventSystem wholeUi(h.engine(), whole.get());
  Arrive();
  const Vec3 car = w->vehicle->transform().position();
  // Foam on a band across the body first, so the shower has something to rinse.
  Press("spong");
  GameObject* sponge = Must("Sponge");
  for (float dy : {-0.6f, 0.f, 0.6f}) Rub(sponge, car.y + dy, car.x - 3, car.x + 3);
  Press("Shower");
  GameObject* shower = Must("shower");
  h.PressAt({shower->transform().position().x, shower->transform().position().y});
  h.DragTo(FingerFor(shower, {car.x - 3.5f, car.y + 1.5f}));
  const int screen = cw::kLogicalWidth * cw::kLogicalHeight;
  int partialFrames = 0;
  for (int i = 0; i <= 24; ++i) {
    // Along the band and back up a little: the jet crosses foam it has not rinsed yet.
    h.DragTo(FingerFor(shower, {car.x - 3.f + 0.25f * i, car.y + (i % 8 < 4 ? 0.f : 0.3f)}));
    const int64_t redrawn = renderer_->stats().redrawnPixels;
    EXPECT_GT(redrawn, 0) << "frame " << i << ": the shower moved, something must be redrawn";
    partialFrames += redrawn < screen / 2;
    whole->Render();
    const auto a = Pixels(*renderer_), b = Pixels(*whole);
    ASSERT_TRUE(a == b) << "frame " << i << " first differs at " << FirstDifference(a, b, cw::kLogicalWidth);
  }
  // Most shower frames are drawn in part, or the comparison above says little.
  EXPECT_GT(partialFrames, 20);
  h.Release();
}

}  // namespace
}  // namespace tools_test
