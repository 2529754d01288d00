// Material files: properties by table, textures by resource path, and one error line for a bad file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/assets.h"
#include "engine/gfx/material.h"
#include "engine/gfx/register_gfx.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"

namespace cw {
namespace {

struct MaterialFileTest : ::testing::Test {
  Harness h{{.registrations = {RegisterGfxComponents}}};
  void SetUp() override {
    // Mounts the data directory, where Write puts its files.
    Resources::SetRoots({h.dataDir()});
    // Held in memory under its resource name, so a material can refer to "Pens/round" with no
    // picture on disk. It has to outlast the SetRoots call in Write.
    Resources::Add<Texture>("Pens/round", std::make_unique<Texture>("round", 4, 4));
  }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the folder is indexed again.
    std::ofstream(std::filesystem::path(h.dataDir()) / (name + ".mat.json")) << text;
    Resources::SetRoots({h.dataDir()});  // the folder's index is taken when it is mounted
  }
};

// Colour text is RRGGBBAA: the last pair, 80 hex, is 128, giving an alpha of 128 / 255, about
// 0.502. A vector may list just two parts. The texture must be the very object the store hands
// out, hence the pointer comparison.
TEST_F(MaterialFileTest, ReadsEveryTable) {
  Write("pen", R"({ "shader": "Carwash/Paint", "floats": { "_BlendSrc": 5, "_BlendDst": 10 },
                    "colors": { "_Color": "#FF000080" }, "vectors": { "_Offset": [1, 2] },
                    "textures": { "_MainTex": "Pens/round" } })");
  Material* m = Resources::Load<Material>("pen");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetFloat("_BlendSrc"), 5);
  EXPECT_EQ(m->GetFloat("_BlendDst"), 10);
  EXPECT_NEAR(m->color().a, 128 / 255.f, 1e-6);
  EXPECT_EQ(m->GetVector("_Offset").y, 2);
  EXPECT_EQ(m->mainTexture(), Resources::Load<Texture>("Pens/round"));
}

// For a colour, x, y, z and w stand for red, green, blue and alpha, so w = 0.5 is read back as
// color().a.
TEST_F(MaterialFileTest, VectorsAndColoursByNameReadAllFourParts) {
  Write("named", R"({ "shader": "Carwash/Paint", "vectors": { "_Offset": { "x": 1, "y": 2, "z": 3, "w": 4 } },
                      "colors": { "_Color": { "x": 0, "y": 1, "z": 0, "w": 0.5 } } })");
  Material* m = Resources::Load<Material>("named");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetVector("_Offset").w, 4);
  EXPECT_EQ(m->color().a, 0.5f);
}

// The last three numbers fail at different limits: 1e400 is too large even for a double, while
// 1e300 fits a double but exceeds the float maximum of about 3.4e38. The vector case applies the
// same limit to a negative part. Every case has its own name, so no result of an earlier load can
// stand in for it.
TEST_F(MaterialFileTest, BadFilesGiveOneErrorAndNoMaterial) {
  const char* cases[][2] = {
      {"notjson", "{ shader"},
      {"noshader", R"({ "floats": {} })"},
      {"badshader", R"({ "shader": "Standard" })"},
      {"badfloat", R"({ "shader": "Carwash/Paint", "floats": { "_Alpha": "x" } })"},
      {"badtable", R"({ "shader": "Carwash/Paint", "ints": {} })"},
      {"overflow", R"({ "shader": "Carwash/Paint", "floats": { "_Alpha": 1e400 } })"},
      {"beyondfloat", R"({ "shader": "Carwash/Paint", "floats": { "_Alpha": 1e300 } })"},
      {"beyondvector", R"({ "shader": "Carwash/Paint", "vectors": { "_Offset": [0, -1e300] } })"},
  };
  for (auto& c : cases) {
    Write(c[0], c[1]);
    h.log().Clear();
    EXPECT_EQ(Resources::Load<Material>(c[0]), nullptr) << c[0];
    // The material file's own line, then the resource store's "could not load".
    EXPECT_TRUE(h.log().Contains(LogLevel::kError, std::string(c[0]) + ".mat.json")) << c[0];
  }
}

TEST_F(MaterialFileTest, AMissingTextureIsAMagentaPlaceholderNotAMissingMaterial) {
  Write("lost", R"({ "shader": "Carwash/Paint", "textures": { "_MainTex": "Pens/none" } })");
  h.log().Clear();
  Material* m = Resources::Load<Material>("lost");
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->mainTexture(), nullptr);
  EXPECT_TRUE(m->mainTexture()->placeholder());
  EXPECT_EQ(m->mainTexture()->GetPixel(3, 3), (Color32{255, 0, 255, 255}));
  // The single line is about the texture; the material loads without an error of its own.
  EXPECT_EQ(h.log().Texts(LogLevel::kError).size(), 1u);
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "\"Pens/none\""));
}

}  // namespace
}  // namespace cw

#include "engine/core/engine.h"
#include "engine/gfx/sprite_fade.h"

namespace cw {
namespace {

// The linear fade from 0 to 1 over 2 seconds is at 0.5 after 1 second, with a tolerance because
// time advances in steps. The next 1.1 seconds pass the end, and alpha stops at exactly 1. The
// second fade would last 5 seconds, so a live count of zero after two steps comes from destroying
// the object, not from the fade running out.
TEST(SpriteFadeTest, FadesAlphaOverTimeAndDiesWithTheRenderer) {
  Harness h;
  SpriteRenderer* r = nullptr;
  h.BuildScene([&](Scene& s) { r = s.CreateObject("Dirt")->AddComponent<SpriteRenderer>(); });
  r->color.a = 0;
  Tweens::Fade(r, 1, 2).SetEase(Ease::kLinear);
  h.StepSeconds(1);
  EXPECT_NEAR(r->color.a, 0.5f, 0.02f);
  h.StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(r->color.a, 1);
  Tweens::Fade(r, 0, 5);
  GameObject::Destroy(&r->gameObject());
  h.Step(2);
  EXPECT_EQ(h.engine().tweens().liveCount(), 0u);
}

}  // namespace
}  // namespace cw
