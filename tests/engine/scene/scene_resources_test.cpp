// The resources a scene file names, read from the file alone: resource fields and lists of them,
// resource arguments of bindings (with and without their component named), the font of a text,
// inactive objects; object references, plain strings and string arguments are not resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/register_gfx.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/scene/scene_resources.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"

namespace cw {
namespace {

// Gives the lister one member of each kind to tell apart: a list of texture handles, an object
// handle, a plain string, an op taking a texture and an op taking a string. Only the list and the
// argument of Pick may show up in results. The op bodies are empty because a scene is only listed
// here, so nothing calls them.
class Picker : public Behaviour {
 public:
  std::vector<Handle<Texture>> pictures;
  Handle<GameObject> target;
  std::string label;
  void Pick(Handle<Texture>) {}
  void Say(std::string) {}
};

// The strings given here are what scene JSON must use as type, field and op names, and they
// reappear in the expected locations, as in "Picker.pictures[0]". Renaming one means changing the
// scenes and expectations too.
void RegisterPicker(Registry& r) {
  r.Add<Picker>("Picker")
      .Field("pictures", &Picker::pictures)
      .Field("target", &Picker::target)
      .Field("label", &Picker::label)
      .Op("Pick", &Picker::Pick)
      .Op("Say", &Picker::Say);
}

// One listed resource in comparable form. Equality covers all three members, so the right path
// under the wrong type or location still fails.
struct Found {
  std::string where;
  std::type_index type;
  std::string path;
  bool operator==(const Found&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Found.
// It makes a failed comparison print readable entries.
void PrintTo(const Found& f, std::ostream* os) { *os << f.where << " " << f.type.name() << " " << f.path; }

std::vector<Found> List(const std::string& text) {
  std::vector<Found> out;
  // The parse arguments mean no callback, no exceptions and comments allowed. Malformed text such
  // as "" therefore gives a discarded value that still reaches the lister, which the bad-scene
  // test relies on.
  for (const auto& r : ListSceneResources(Json::parse(text, nullptr, false, true), Registry::Get()))
    out.push_back({r.where, r.type, r.path});
  return out;
}

class SceneResourcesTest : public ::testing::Test {
 protected:
  // List looks types up in the global registry, and a component type unknown there lists nothing,
  // so each component used in the scenes below needs its registration here.
  Harness h{{.registrations = {RegisterGfxComponents, RegisterUiComponents, RegisterAudioComponents,
                               RegisterPicker}}};
};

TEST_F(SceneResourcesTest, ListsWhatTheFieldsAndBindingsLoad) {
  // The label repeats the sprite's path, so choosing by text instead of declared field type would
  // add an entry. The second binding leaves out its component, so Pick has to be found among Car's
  // three components.
  const auto found = List(R"({"objects": [
    {"name": "Car", "components": [
      {"type": "SpriteRenderer", "sprite": "Vehicles/taxi", "material": "showcase/shine", "sortingOrder": 2},
      {"type": "AudioSource", "clip": "Sounds/horn"},
      {"type": "Picker", "pictures": ["Layers/a", null, "Layers/b"], "target": "Canvas/Button",
       "label": "Vehicles/taxi"}]},
    {"name": "Canvas", "active": false, "children": [
      {"name": "Button", "components": [
        {"type": "Image", "sprite": "UI/back"},
        {"type": "Button", "onClick": [
          {"target": "Car", "component": "Picker", "op": "Pick", "arg": "Showcase/cover"},
          {"target": "Car", "op": "Pick", "arg": "Showcase/picture"},
          {"target": "Car", "op": "Say", "arg": "Showcase/not-a-picture"},
          {"target": "Car", "op": "Pick"}]}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "Back"}]}]}]}
  ]})");
  const std::type_index sprite = typeid(Sprite), texture = typeid(Texture), file = typeid(void);
  // Order counts: material comes before sprite although the scene writes sprite first. The null
  // picture is skipped without renumbering, so "Layers/b" stays at index 2. The Pick without an
  // argument adds nothing, and the Text that names no font yields the default one, typed void.
  EXPECT_EQ(found, (std::vector<Found>{
                       {"Car: SpriteRenderer.material", typeid(Material), "showcase/shine"},
                       {"Car: SpriteRenderer.sprite", sprite, "Vehicles/taxi"},
                       {"Car: AudioSource.clip", typeid(AudioClip), "Sounds/horn"},
                       {"Car: Picker.pictures[0]", texture, "Layers/a"},
                       {"Car: Picker.pictures[2]", texture, "Layers/b"},
                       {"Canvas/Button: Image.sprite", sprite, "UI/back"},
                       {"Canvas/Button: Button.onClick[0].arg", texture, "Showcase/cover"},
                       {"Canvas/Button: Button.onClick[1].arg", texture, "Showcase/picture"},
                       {"Canvas/Button/Label: Text", file, Text::kDefaultFont},
                   }));
}

// The inputs break one level deeper each time: the text, the root, the object list, an object, a
// component, a binding. The last binding has an arg but no target or op, so nothing gives that
// path a type.
TEST_F(SceneResourcesTest, BadScenesListWhatCanBeReadAndNeverThrow) {
  for (const char* bad : {"", "[]", R"({"objects": 3})", R"({"objects": [3, {"components": 4}]})",
                          R"({"objects": [{"components": [{"type": 7}, {"type": "NoSuchType", "sprite": "UI/x"}]}]})",
                          R"({"objects": [{"components": [{"type": "Button", "onClick": [1, {"op": 2}, {"arg": "UI/x"}]}]}]})"})
    EXPECT_TRUE(List(bad).empty()) << bad;
  // A list field with something other than paths in it keeps its paths; an unnamed object is
  // named as the loader names it.
  EXPECT_EQ(List(R"({"objects": [{"components": [{"type": "Picker", "pictures": [4, "Layers/a"]}]}]})"),
            (std::vector<Found>{{"GameObject: Picker.pictures[1]", typeid(Texture), "Layers/a"}}));
}

}  // namespace
}  // namespace cw
