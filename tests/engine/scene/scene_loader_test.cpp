// Scene files: fields by name through the registry, references resolved after the file is read, and
// bad files failing with one message that names the file, the object path and the field.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/reflect.h"
#include "engine/harness/harness.h"
#include "engine/scene/scene_loader.h"

namespace cw {
namespace {

// Has one member for each kind of value the scene tests feed the loader: plain numbers, text,
// vectors, a colour, an object handle, a component handle and two lists. The tests write these
// names into JSON, load the file, then read the members back here. The defaults (0, false, empty)
// differ from the values in the scene that loads, so a field the loader skipped shows up as a
// failed check.
class Probe : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec3 offset;
  Color tint;
  Handle<GameObject> target;
  Handle<Probe> peer;
  std::vector<Vec2> points;
  std::vector<Handle<GameObject>> items;
  // lastArg and pressed are not registered as fields, so a scene file cannot set them; they change
  // only when a bound operation runs.
  std::string lastArg;
  int pressed = 0;
  void Press() { ++pressed; }
  void PressWith(std::string s) { lastArg = s; }
};

// Passed to a Harness as a registration. The strings are the keys a scene file must use: a member
// of Probe that is not listed here is refused as an unknown field, as the "cout" case in the table
// below shows for a misspelt one.
void RegisterProbe(Registry& r) {
  r.Add<Probe>("Probe")
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Field("points", &Probe::points)
      .Field("items", &Probe::items)
      .Op("Press", &Probe::Press)
      .Op("PressWith", &Probe::PressWith);
}

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is returned and a loader opens the file. Writing the same name again replaces the earlier
// content.
std::filesystem::path WriteTemp(const Harness& h, const std::string& name, const std::string& text) {
  auto path = std::filesystem::path(h.dataDir()) / name;
  std::ofstream(path) << text;
  return path;
}

TEST(SceneLoaderTest, FieldsReferencesAndTransformsAreRead) {
  Harness h({.registrations = {RegisterProbe}});
  // "peer" names an object that stands later in the file, and "target" names one of the object's
  // own descendants, so neither exists yet when the fields of Root are read. They can be filled in
  // only once the whole file has been read.
  const auto file = WriteTemp(h, "good.json", R"({
    // comments are allowed
    "objects": [
      { "name": "Root", "position": [1, 2, 3], "rotation": 45, "scale": [2, 2],
        "components": [ { "type": "Probe", "count": 3, "speed": 1.5, "flag": true, "label": "hi",
                          "offset": [1, 2], "tint": "#FF000080", "target": "Root/Kid/Grandkid",
                          "peer": "Other", "points": [[0, 1], [2, 3]], "items": ["Kid", "Other"] } ],
        "children": [ { "name": "Kid", "active": false, "children": [ { "name": "Grandkid" } ] } ] },
      { "name": "Other", "components": [ { "type": "Probe", "enabled": false } ] }
    ] })");
  std::string error;
  ASSERT_TRUE(h.LoadSceneFile(file, &error)) << error;
  GameObject* root = GameObject::Find("Root");
  ASSERT_NE(root, nullptr);
  auto* p = root->GetComponent<Probe>();
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  // Two numbers are enough for a three-part vector. The missing z becomes 0 here, but 1 for the
  // scale checked below, so that [2, 2] does not flatten the object.
  EXPECT_EQ(p->offset, (Vec3{1, 2, 0}));
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
  ASSERT_TRUE(p->target);
  EXPECT_EQ(p->target->name(), "Grandkid");
  // The JSON gives the name of an object, but the handle is to a Probe, so the loader has to go
  // from "Other" to the component on it. That component is disabled and must be found all the
  // same.
  ASSERT_TRUE(p->peer);
  EXPECT_FALSE(p->peer->enabled());
  EXPECT_EQ(p->points.size(), 2u);
  ASSERT_EQ(p->items.size(), 2u);
  // Kid is inactive, yet it is found by name here, and "target" above is reached through it:
  // references do not depend on the active state.
  EXPECT_EQ(p->items[0]->name(), "Kid");
  EXPECT_EQ(root->transform().localPosition(), (Vec3{1, 2, 3}));
  // A single number for "rotation" is the angle about z, in degrees.
  EXPECT_EQ(root->transform().localEulerAngles().z, 45.f);
  EXPECT_EQ(root->transform().localScale(), (Vec3{2, 2, 1}));
  EXPECT_FALSE(root->child(0)->activeSelf());
}

// A name that several objects carry finds the first of them depth first (a child before a later
// root), a slash path finds the first child of each name, and a root path wins over a name.
TEST(SceneLoaderTest, ANameFindsTheFirstObjectOfItDepthFirst) {
  Harness h({.registrations = {RegisterProbe}});
  const auto file = WriteTemp(h, "names.json", R"({ "objects": [
      { "name": "A", "components": [ { "type": "Probe", "target": "Twin", "peer": "B",
                                       "items": ["B/Twin", "A/Twin/Inner", "Inner", "A/Twin", "Nobody"] } ],
        "children": [ { "name": "Twin", "tag": "first", "children": [ { "name": "Inner", "tag": "deep" } ] },
                      { "name": "Twin", "tag": "second" } ] },
      { "name": "B", "components": [ { "type": "Probe" } ],
        "children": [ { "name": "Twin", "tag": "under B" } ] },
      { "name": "Twin", "tag": "root" },
      { "name": "B", "tag": "second B" } ] })");
  std::string error;
  // The file is first loaded with a name that matches nothing. One bad entry in a list fails the
  // whole load, and the message has to name the field that holds the list.
  ASSERT_FALSE(h.LoadSceneFile(file, &error)) << "\"Nobody\" names nothing";
  EXPECT_NE(error.find("items"), std::string::npos) << error;
  const auto without = WriteTemp(h, "names2.json", [&] {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Cuts exactly the 10 characters of the comma, the space and the quoted "Nobody", which leaves
    // four items and valid JSON. If the scene text above is respaced, the search finds nothing and
    // replace throws.
    text.replace(text.find(", \"Nobody\""), 10, "");
    return text;
  }());
  ASSERT_TRUE(h.LoadSceneFile(without, &error)) << error;
  auto* p = GameObject::Find("A")->GetComponent<Probe>();
  ASSERT_TRUE(p->target && p->peer);
  // A depth-first search alone would give the Twin tagged "first", since A and its children come
  // before the root Twin. The tag "root" therefore proves that roots are tried before the search
  // by name.
  EXPECT_EQ(p->target->tag(), "root") << "a root of that name is a path from a root";
  // The first B sets no tag and so shows the default one, which tells it apart from the later B.
  EXPECT_EQ(p->peer->gameObject().tag(), "Untagged") << "the first root named B, not the \"second B\"";
  ASSERT_EQ(p->items.size(), 4u);
  EXPECT_EQ(p->items[0]->tag(), "under B");
  EXPECT_EQ(p->items[1]->tag(), "deep");
  // No root is called Inner, so this entry falls through to the search by name and ends at the
  // same object as the full path "A/Twin/Inner".
  EXPECT_EQ(p->items[2]->tag(), "deep") << "by name, depth first";
  EXPECT_EQ(p->items[3]->tag(), "first") << "the first child of that name";
}

TEST(SceneLoaderTest, OperationsBindWithAndWithoutAnArgument) {
  Harness h({.registrations = {RegisterProbe}});
  Probe* p = nullptr;
  h.BuildScene([&](Scene& s) { p = s.CreateObject("P")->AddComponent<Probe>(); });
  const TypeInfo* info = Registry::Get().Find("Probe");
  // The smallest context a binding can work with: it finds no objects or types, runs a deferred
  // step at once instead of after a file is read, and keeps the last failure message for the
  // checks below.
  struct NoRefs : FieldContext {
    GameObject* FindObject(const std::string&) override { return nullptr; }
    void Defer(std::function<bool(FieldContext&)> r) override { r(*this); }
    void Fail(const std::string& m) override { error = m; }
    const TypeInfo* FindType(const std::string&) override { return nullptr; }
    std::string error;
  } ctx;
  auto press = info->FindOperation("Press")->bind(*p, nullptr, ctx);
  // A named local, so the pointer given to bind stays good until the end of the test, whether the
  // argument is read while binding or when the operation is called.
  const Json arg = "Rims/rim_2";
  auto with = info->FindOperation("PressWith")->bind(*p, &arg, ctx);
  const Json wrong = 5;
  // An argument of the wrong type gives back an empty callable and reports through ctx.Fail, so a
  // caller has to test the result before calling it.
  auto bad = info->FindOperation("PressWith")->bind(*p, &wrong, ctx);
  press();
  with();
  // The count is 1 after one call, which also shows that bind itself did not run the operation.
  EXPECT_EQ(p->pressed, 1);
  EXPECT_EQ(p->lastArg, "Rims/rim_2");
  EXPECT_FALSE(bad);
  EXPECT_NE(ctx.error.find("expected a string"), std::string::npos);
}

// A binding reads its argument after the file is read, and an object argument defers once more: the
// loader must run resolves that add resolves, however much the list grows meanwhile.
class LateBinder : public Behaviour {
 public:
  std::vector<Handle<GameObject>> bound;
};

TEST(SceneLoaderTest, ResolvesThatDeferAgainAreRunToo) {
  Harness h({.registrations = {[](Registry& r) {
    r.Add<LateBinder>("LateBinder");
    // Find hands out a const pointer, but this field needs a hand-written reader, so the entry is
    // changed in place after it has been registered.
    TypeInfo& info = const_cast<TypeInfo&>(*r.Find("LateBinder"));
    info.fields.push_back({"later", [](Component& c, const Json& j, FieldContext& ctx) {
                             auto* self = static_cast<LateBinder*>(&c);
                             // Sized in full before anything is deferred: the steps below write to
                             // bound[i] later, and no element may move or be missing by then.
                             self->bound.resize(j.size());
                             for (size_t i = 0; i < j.size(); ++i)
                               ctx.Defer([self, i, v = j[i]](FieldContext& c2) {
                                 // Uses the context the step is called with instead of capturing
                                 // ctx, so it does not rely on how long the first one lives. The
                                 // step holds its own copy of the JSON value for the same reason.
                                 return Codec<Handle<GameObject>>::Read(v, self->bound[i], c2);
                               });
                             // True means only that the field was accepted. A name that cannot be
                             // found is reported later, by the deferred step.
                             return true;
                           }});
  }}});
  std::string names = "[";
  std::string objects;
  // The 40 targets come after B in the file, so none can be found while B is read. Each of the 40
  // deferred steps adds another, so the list grows while it is being run; a loop holding an
  // iterator or a reference into it could be left pointing at freed memory.
  for (int i = 0; i < 40; ++i) {
    // Only entries after the first get a leading comma ("T0" and then ,"T1"), while every object
    // gets one because B stands before them all.
    names += (i ? ",\"T" : "\"T") + std::to_string(i) + "\"";
    objects += ",{\"name\":\"T" + std::to_string(i) + "\"}";
  }
  names += "]";
  const auto file = WriteTemp(h, "late.json",
                              "{\"objects\":[{\"name\":\"B\",\"components\":[{\"type\":\"LateBinder\",\"later\":" +
                                  names + "}]}" + objects + "]}");
  std::string error;
  ASSERT_TRUE(h.LoadSceneFile(file, &error)) << error;
  auto* b = GameObject::Find("B")->GetComponent<LateBinder>();
  ASSERT_EQ(b->bound.size(), 40u);
  // Each slot is compared with its own number, so a step that ran twice, was dropped or wrote to
  // the wrong index is caught.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(b->bound[static_cast<size_t>(i)]->name(), "T" + std::to_string(i));
}

// One row of the table: `what` becomes the test's name, `text` is the whole scene file, and every
// fragment in `mustMention` has to appear in the single error message.
struct BadCase {
  const char* what;
  std::string text;
  std::vector<const char*> mustMention;
};

// `levels` objects each the only child of the one before; `bare` nests arrays with no objects.
std::string Nested(int levels, bool bare = false) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += bare ? "[" : R"({"name": "N", "children": [)";
    close += bare ? "]" : "]}";
  }
  // Nested(2) gives {"objects": [{"name": "N", "children": [{"name": "N", "children": []}]}]}.
  // Each object costs two JSON levels, its braces and its children list, on top of two for the
  // outer object and "objects".
  return bare ? R"({"objects": [{"name": "A", "components": [{"type": "Probe", "points": )" + open + close + "}]}]}"
              : R"({"objects": [)" + open + close + "]}";
}

class BadSceneTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSceneTest, FailsWithOneMessageAndKeepsTheRunningScene) {
  Harness h({.registrations = {RegisterProbe}});
  h.BuildScene([](Scene& s) { s.CreateObject("StillHere"); });
  const auto file = WriteTemp(h, "bad.json", GetParam().text);
  std::string error;
  // The load has to fail before it touches the running scene: StillHere, built above, is looked up
  // again afterwards.
  EXPECT_FALSE(h.LoadSceneFile(file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  for (const char* m : GetParam().mustMention) EXPECT_NE(error.find(m), std::string::npos) << error;
  // Where char is signed, a byte such as 0xfe is negative and fails the first comparison; where it
  // is unsigned, it fails the second. A newline is below 0x20, so this also proves the message is
  // a single line.
  for (const char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a byte the line must not carry: " << error;
  EXPECT_NE(GameObject::Find("StillHere"), nullptr);
  EXPECT_EQ(h.log().Count(LogLevel::kError), 0u) << "the caller reports the message, once";
}

// The numbers sit just past a limit. 1e400 does not fit a double, so the parser itself refuses it;
// 1e300 and -1e39 fit a double but not a float, whose largest value is about 3.4e38.
// 18446744073709551615 is 2^64 - 1, which cut down to an int would read as -1, and -2147483649 is
// one below the smallest int. Nested(50) is 2 + 2 * 50 = 102 JSON levels, within the limit of 128,
// so the object limit of 48 is what stops it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneTest,
    ::testing::Values(
        BadCase{"not JSON", R"({ "objects": [ { "name": "A", } )", {"not valid JSON", "line 1"}},
        // The parser quotes what it last read: shown as escapes, never as the bytes themselves.
        BadCase{"unprintable bytes", "{ \"objects\": [ { \"name\": \"a\xfe\xff\" } ] }", {"not valid JSON", "\\xfe"}},
        BadCase{"a control character", "{ \"objects\": [ \x1b[2J ] }", {"not valid JSON", "<U+001B>"}},
        BadCase{"number beyond a double",
                "{ \"objects\": [ { \"name\": \"A\",\n \"position\": [1e400, 0] } ] }",
                {"not valid JSON at line 2", "number overflow", "1e400"}},
        BadCase{"float field beyond a float",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "speed": 1e300 } ] } ] })",
                {"\"A\"", "field \"speed\"", "number out of range"}},
        BadCase{"rotation beyond a float", R"({ "objects": [ { "name": "A", "rotation": -1e39 } ] })",
                {"\"A\"", "field \"rotation\"", "number out of range"}},
        BadCase{"vector beyond a float",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "points": [[0, 1e300]] } ] } ] })",
                {"field \"points\"", "[0]", "number out of range"}},
        BadCase{"integer that would wrap to -1",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 18446744073709551615 } ] } ] })",
                {"field \"count\"", "integer out of range"}},
        BadCase{"integer beyond an int",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": -2147483649 } ] } ] })",
                {"field \"count\"", "integer out of range"}},
        BadCase{"integer given as a fraction",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 2.5 } ] } ] })",
                {"field \"count\"", "expected an integer"}},
        BadCase{"children nested 20000 deep", Nested(20000), {"not valid JSON at line 1", "nested deeper than 128"}},
        BadCase{"children nested past the object limit", Nested(50), {"N/N/N", "objects nested deeper than 48"}},
        BadCase{"arrays nested 20000 deep in a field", Nested(20000, true), {"nested deeper than 128"}},
        BadCase{"not an object", R"([1, 2])", {"top level"}},
        BadCase{"unknown component type",
                R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Nope" } ] } ] } ] })",
                {"\"A/B\"", "unknown component type \"Nope\""}},
        BadCase{"field of the wrong type",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": "three" } ] } ] })",
                {"\"A\"", "field \"count\"", "expected an integer"}},
        BadCase{"unknown field",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "cout": 1 } ] } ] })",
                {"\"A\"", "field \"cout\"", "unknown field"}},
        BadCase{"reference to nothing",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "target": "A/Missing" } ] } ] })",
                {"\"A\"", "field \"target\"", "reference to nothing"}},
        BadCase{"reference inside an array",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "items": ["A", "Ghost"] } ] } ] })",
                {"field \"items\"", "[1]", "Ghost"}},
        BadCase{"component reference to an object without it",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "peer": "B" } ] }, { "name": "B" } ] })",
                {"field \"peer\"", "\"B\" has no"}},
        BadCase{"vector of the wrong size",
                R"({ "objects": [ { "name": "A", "position": [1] } ] })", {"\"A\"", "field \"position\""}},
        BadCase{"unknown object field", R"({ "objects": [ { "name": "A", "colour": 1 } ] })",
                {"\"A\"", "field \"colour\""}}),
    [](const auto& info) {
      std::string n = info.param.what;
      // GoogleTest takes only letters, digits and underscores in these names, so "not JSON"
      // becomes "not_JSON". Names must also be unique: two rows whose `what` differs only in
      // punctuation or spaces would clash. The cast is needed because isalnum is undefined for
      // negative values.
      for (auto& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A start scene the game cannot use ends the run at once with one message naming it, whatever it
// is: a field of the wrong type, a FIFO (whose open would wait for good), a device without end, a
// name full of terminal escapes and a forged line (written escaped, as every log line is).
TEST(SceneLoaderTest, TheGameExitsNonZeroWithTheMessageOnABadStartScene) {
  Harness h;
  const std::string fifo = h.dataDir() + "/fifo.json";
  // mkfifo fails if the name already exists, so this relies on the harness's data directory not
  // holding one from before.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string scene;
    std::vector<std::string> says;
  } cases[] = {
      {"a field of the wrong type",
       WriteTemp(h, "broken.json",
                 R"({ "objects": [ { "name": "Car", "components": [ { "type": "Camera", "orthographicSize": "big" } ] } ] })")
           .string(),
       {"\"Car\"", "field \"orthographicSize\""}},
      {"a FIFO", fifo, {"fifo.json: cannot be read (not a regular file)"}},
      {"/dev/zero", "/dev/zero", {"/dev/zero: cannot be read (not a regular file)"}},
      {"control characters",
       WriteTemp(h, "escapes.json", "{ \"objects\": [ { \"name\": \"\\u001b[2J\\n[error] forged\", \"rotation\": \"x\" } ] }")
           .string(),
       {"\\x1b[2J\\n[error] forged"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The real program runs in its own process, since its exit code is part of what is tested.
    // timeout ends a run that hangs after 20 seconds, and 2>&1 brings the error stream into the
    // pipe, as popen captures only standard output.
    const std::string cmd = "timeout 20 " + std::string(CW_BINARY_DIR) + "/carwash --headless --frames 1 --data-dir " +
                            h.dataDir() + " --scene '" + c.scene + "' 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // The output is read to its end first, so the child cannot block on a full pipe. pclose
    // returns a wait status, not the exit code, which is why the macros below take it apart.
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "the game must exit, not crash";
    EXPECT_NE(WEXITSTATUS(status), 0);
    // 124 is what timeout itself returns when it had to stop the program. It is not zero either,
    // so the check above would accept a hang.
    EXPECT_NE(WEXITSTATUS(status), 124) << "it must not hang: " << out;
    for (const auto& s : c.says) EXPECT_NE(out.find(s), std::string::npos) << out;
    // The first and last places of the text are the same only if it does not appear twice. That a
    // message was printed at all is proved by the fragments checked just before.
    EXPECT_EQ(out.find("carwash:"), out.rfind("carwash:")) << "one message: " << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    // In the scene file the escape and the newline are JSON escapes, so the name in memory holds
    // the real characters. Printed raw, the rest of the name would start a line of its own and
    // look like a log entry.
    EXPECT_EQ(out.find("\n[error] forged"), std::string::npos) << out;
  }
}

TEST(SceneLoaderTest, EveryShippedSceneLoads) {
  Harness h;
  // Looks at the files directly in the folder, not in subfolders. A missing folder throws, which
  // fails the test instead of passing with nothing checked.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CW_SOURCE_DIR) + "/assets/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::string error;
    // Scene files may use any game type; only the engine's own are registered here, so just parse
    // the placeholders that use those.
    if (!h.LoadSceneFile(entry.path(), &error) && error.find("unknown component type") == std::string::npos)
      ADD_FAILURE() << error;
  }
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// What a scene shows when it starts: pictures named by its active objects' components, not those
// in lists (every vehicle's choices) or under inactive objects, and no strings that are no
// picture (object paths, layer names).
TEST(SceneLoaderTest, StartPicturesAreTheActiveObjectsOwnFields) {
  Harness h;
  const auto root = std::filesystem::path(h.dataDir()) / "res";
  // The harness registers no Probe here and "X" is no type at all: the list is made from the JSON
  // alone, without building components.
  std::filesystem::create_directories(root / "Pics");
  // The files hold a word, not image data, so the result can depend on their names being found but
  // not on decoding them.
  for (const char* n : {"shown", "hidden", "choice", "nested", "child"})
    std::ofstream(root / "Pics" / (std::string(n) + ".png")) << "picture";
  // The mounted locations are shared by the whole process, so they are kept here and put back at
  // the end. The checks in between are EXPECT and not ASSERT, because an ASSERT that failed would
  // return before that and leave later tests with this folder mounted.
  const auto was = Resources::mounted();
  Resources::MountLocations({root.string()});
  // "shown" is a plain field, "nested" lies inside an object value and "child" is on an active
  // child, so all three count. "choice" is in a list and "hidden" is under the inactive C.
  // "Canvas/TobBar1" and "Default" match no file. The expected list is alphabetical, not in the
  // order of the file.
  const auto file = WriteTemp(h, "pictures.json", R"({ "objects": [
    { "name": "A", "components": [
        { "type": "SpriteRenderer", "sprite": "Pics/shown", "sortingLayerName": "Default" },
        { "type": "Probe", "label": "Canvas/TobBar1", "items": ["Pics/choice"],
          "style": { "image": "Pics/nested" } } ],
      "children": [ { "name": "B", "components": [ { "type": "X", "t": "Pics/child" } ] },
                    { "name": "C", "active": false,
                      "components": [ { "type": "X", "t": "Pics/hidden" } ] } ] } ] })");
  // Resource names, as the packed archive has them (no file paths).
  EXPECT_EQ(SceneLoader::StartPictureFiles(file.string()),
            (std::vector<std::string>{"Pics/child.png", "Pics/nested.png", "Pics/shown.png"}));
  // A file that is missing or cannot be parsed gives an empty list, not an exception.
  EXPECT_TRUE(SceneLoader::StartPictureFiles(h.dataDir() + "/missing.json").empty());
  EXPECT_TRUE(SceneLoader::StartPictureFiles(WriteTemp(h, "bad.json", "{ not json").string()).empty());
  Resources::MountLocations(was);
}

// What the read-ahead meets in a file the loader refuses: nothing read ahead, no crash, and one
// line, the very line the load then writes (so the load's repeat of it is only counted).
TEST(SceneLoaderTest, AFileTheLoaderRefusesIsReadAheadAsNothingWithTheLoadersOwnLine) {
  // Built by a loop as it is far too long to write out: 2 + 2 * 20000 = 40002 JSON levels.
  const std::string deepChildren = [] {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 20000; ++i) s += R"({"name": "d", "children": [)";
    for (int i = 0; i < 20000; ++i) s += "]}";
    return s + "]}";
  }();
  // `says` holds the part of the message after the file name. An object with no usable name is
  // shown by its index, so the 7 inside A's children is "A/#0" and a root whose name is a number
  // is "#0".
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"children 20,000 deep", deepChildren, "nested deeper than 128 levels"},
      {"a value 100,000 deep",
       R"({"objects": [{"components": [{"type": "Probe", "label": )" + std::string(100000, '[') +
           std::string(100000, ']') + "}]}]}",
       "nested deeper than 128 levels"},
      {"objects 60 deep (within the JSON limit)",
       [] {
         std::string s = R"({"objects": [)";
         // 60 objects make 2 + 2 * 60 = 122 JSON levels, still under 128, so the text parses and
         // the limit on objects is the one that has to refuse it.
         for (int i = 0; i < 60; ++i) s += R"({"name": "d", "children": [)";
         for (int i = 0; i < 60; ++i) s += "]}";
         return s + "]}";
       }(),
       "objects nested deeper than 48 levels"},
      {"\"active\": \"yes\"", R"({"objects": [{"name": "A", "children": [{"name": "B", "active": "yes"}]}]})",
       "object \"A/B\": field \"active\": expected true or false, got a string"},
      {"children not a list", R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
       "object \"A\": field \"children\": expected an array, got an object"},
      {"components not a list", R"({"objects": [{"name": "A", "components": "Pics/x"}]})",
       "object \"A\": field \"components\": expected an array, got a string"},
      {"an object that is a number", R"({"objects": [{"name": "A", "children": [7]}]})",
       "object \"A/#0\": expected an object, got an integer"},
      {"a name that is a number", R"({"objects": [{"name": 5}]})",
       "object \"#0\": field \"name\": expected a string, got an integer"},
      {"objects not a list", R"({"objects": 3})", "top level: field \"objects\": expected an array, got an integer"},
      {"a list at the top", "[]", "expected an object with \"objects\", got an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case starts with an empty log, which the count of exactly one error
    // below depends on.
    Harness h({.registrations = {RegisterProbe}});
    const std::string file = WriteTemp(h, "bad.json", c.text).string();
    EXPECT_TRUE(SceneLoader::StartPictureFiles(file).empty());
    // Taken before the load, so it holds only what the read-ahead wrote. The count is an ASSERT
    // because ahead[0] is read right after it.
    const auto ahead = h.log().Texts(LogLevel::kError);
    ASSERT_EQ(ahead.size(), 1u) << ::testing::PrintToString(ahead);
    EXPECT_NE(ahead[0].find(file), std::string::npos) << ahead[0];
    EXPECT_NE(ahead[0].find(c.says), std::string::npos) << ahead[0];
    std::string error;
    EXPECT_FALSE(h.LoadSceneFile(file, &error));
    // Compares the whole line, file name included. If the wording of either side changes alone,
    // the two lines no longer match and the same fault would be logged twice.
    EXPECT_EQ(error, ahead[0]) << "the read-ahead speaks as the loader does";
  }
}

}  // namespace
}  // namespace cw
