// Lifecycle order, sequences, handles, find, time scale and scene loads: the engine behaviour the game
// leans on hardest.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"

namespace cw {
namespace {

// Drives the engine a frame at a time through a Harness and checks what game code would see. A
// typical test builds a small scene, steps it, then compares an event list, a counter, a position
// or the error log with exact expectations. The small behaviours here report through Note, which
// appends to the list this pointer names; the fixture points it at its own vector before each test
// and clears it afterwards. Frames last 1/60 s and fixed steps 0.02 s, so step counts and
// durations are chosen to land on known frames, and changing either shifts many expected lists.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& e) {
  if (g_events) g_events->push_back(e);
}

// Notes each lifecycle call under its tag, so the order across several objects can be read from
// one list. The three per-frame calls are noted the first time only; otherwise the expected lists
// would grow with the number of frames stepped.
class Recorder : public Behaviour {
 public:
  std::string tag = "R";
  void Awake() override { Note(tag + ".Awake"); }
  void OnEnable() override { Note(tag + ".OnEnable"); }
  void Start() override { Note(tag + ".Start"); }
  void FixedUpdate() override {
    // The comma joins both actions under the one if, so the flag is set exactly when the note is
    // made.
    if (!fixedSeen_) Note(tag + ".FixedUpdate"), fixedSeen_ = true;
  }
  void Update() override {
    if (!updateSeen_) Note(tag + ".Update"), updateSeen_ = true;
  }
  void LateUpdate() override {
    if (!lateSeen_) Note(tag + ".LateUpdate"), lateSeen_ = true;
  }
  void OnDisable() override { Note(tag + ".OnDisable"); }
  void OnDestroy() override { Note(tag + ".OnDestroy"); }

 private:
  // These are not reset on disable or enable, so a recorder switched off and on again stays silent
  // about its per-frame calls.
  bool fixedSeen_ = false, updateSeen_ = false, lateSeen_ = false;
};

// A start that is a sequence: part runs in Start, the rest later.
class SequenceStarter : public Behaviour {
 public:
  void Start() override { StartSequence(Run()); }
  Sequence Run() {
    Note("seq.begin");
    co_await WaitSeconds{0.1f};
    Note("seq.after-wait");
    // Resumes later in the same frame the wait ended in, which is why the test sees both remaining
    // notes after a single successful StepUntil.
    co_await EndOfFrame{};
    Note("seq.end-of-frame");
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Runs before the fixture's members are destroyed, so a Recorder torn down together with the
  // harness finds a null pointer and its note is dropped.
  void TearDown() override { g_events = nullptr; }
  // Declared before the harness, and therefore destroyed after it.
  std::vector<std::string> events;
  Harness h;
};

TEST_F(EngineTest, LifecycleRunsInOrderAndStartMayBeASequence) {
  h.BuildScene([](Scene& s) {
    auto* a = s.CreateObject("A")->AddComponent<Recorder>();
    // Setting the tag after AddComponent is early enough: Awake waits until the scene wakes, after
    // this builder returns, so the first note already reads "A.Awake".
    a->tag = "A";
    s.CreateObject("S")->AddComponent<SequenceStarter>();
  });
  // Awake and OnEnable happen when the scene wakes, per behaviour in file order.
  EXPECT_EQ(events, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  h.Step(2);  // 1/60 s frames: the first fixed step (0.02 s) falls in the second frame
  // "seq.begin" comes before "A.Update" because StartSequence runs the body up to its first wait
  // inside Start, and the Starts come before the Updates. A.FixedUpdate is last because it belongs
  // to the second frame, whose Update and LateUpdate are no longer noted.
  EXPECT_EQ(events, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "seq.begin", "A.Update",
                                              "A.LateUpdate", "A.FixedUpdate"}));
  events.clear();
  h.StepUntil([&] { return !events.empty(); });
  EXPECT_EQ(events, (std::vector<std::string>{"seq.after-wait", "seq.end-of-frame"}));
  events.clear();
  GameObject::Destroy(GameObject::Find("A"));
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  h.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
}

// Two ways of being off differ. An inactive object gets no calls until it is activated, while a
// disabled behaviour on an active object still gets Awake but neither OnEnable nor Start.
TEST_F(EngineTest, InactiveObjectWakesOnFirstActivationAndDisabledBehaviourSkipsStart) {
  GameObject* hidden = nullptr;
  Recorder* off = nullptr;
  h.BuildScene([&](Scene& s) {
    hidden = s.CreateObject("Hidden");
    // Deactivated while the scene is still being built, so the recorder added next is not woken
    // along with the scene.
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>()->tag = "H";
    off = s.CreateObject("Off")->AddComponent<Recorder>();
    off->tag = "O";
    off->SetEnabled(false);
  });
  h.Step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"O.Awake"}));
  events.clear();
  hidden->SetActive(true);
  off->SetEnabled(true);
  h.Step();  // frame 3: a fixed step falls in it
  // Both Starts come before the fixed step, although the objects were switched on between frames.
  // After two frames the clock is at 0.033 s with one fixed step done; the third reaches 0.05 s,
  // past the second step at 0.04 s. O.Awake is absent because it ran when the scene woke.
  EXPECT_EQ(events, (std::vector<std::string>{"H.Awake", "H.OnEnable", "O.OnEnable", "H.Start", "O.Start",
                                              "H.FixedUpdate", "O.FixedUpdate", "H.Update", "O.Update",
                                              "H.LateUpdate", "O.LateUpdate"}));
}

// The owner deactivates its own object in the middle of a step: the step finishes, nothing after it.
class SelfDeactivator : public Behaviour {
 public:
  void Start() override { StartSequence(Run()); }
  Sequence Run() {
    co_await WaitSeconds{0.05f};
    Note("step1.begin");
    // Deactivation does not unwind the running coroutine: control returns here and the next note
    // is still made. The sequence is dropped at the co_await that follows, so "step2" is never
    // reached.
    gameObject().SetActive(false);
    Note("step1.end");
    co_await NextFrame{};
    Note("step2");
  }
};

TEST_F(EngineTest, SequenceStopsAtNextSuspensionWhenObjectDeactivated) {
  h.BuildScene([](Scene& s) { s.CreateObject("D")->AddComponent<SelfDeactivator>(); });
  // Ten frames are about 0.17 s, well past the 0.05 s wait, so a sequence that had survived would
  // have had time to note "step2".
  h.Step(10);
  EXPECT_EQ(events, (std::vector<std::string>{"step1.begin", "step1.end"}));
  // The stopped sequence must also leave the engine's count, not merely stay suspended.
  EXPECT_EQ(h.engine().runningSequenceCount(), 0u);
  EXPECT_EQ(GameObject::Find("D"), nullptr);
}

// Counts 0.1 s waits in a loop without an exit, so it runs until the engine stops the sequence.
// Tests read ticks as a measure of how much game time the sequence has seen.
class Counter : public Behaviour {
 public:
  int ticks = 0;
  void Start() override { StartSequence(Run()); }
  Sequence Run() {
    while (true) {
      co_await WaitSeconds{0.1f};
      ++ticks;
    }
  }
};

// The counterpart of the deactivation test: disabling the behaviour leaves its object active, and
// that is enough for the sequence to go on.
TEST_F(EngineTest, DisablingOnlyTheBehaviourKeepsItsSequenceRunning) {
  Counter* c = nullptr;
  h.BuildScene([&](Scene& s) { c = s.CreateObject("C")->AddComponent<Counter>(); });
  // One tick per 0.1 s of 1/60 s frames: 3 in 0.35 s, and 5 more in the next 0.5 s.
  h.StepSeconds(0.35f);
  EXPECT_EQ(c->ticks, 3);
  c->SetEnabled(false);
  h.StepSeconds(0.5f);
  // The total clock is now 0.85 s, which holds eight whole waits of 0.1 s; had the sequence
  // stopped with the behaviour, this would still be 3.
  EXPECT_EQ(c->ticks, 8);
}

class Delayed : public Behaviour {
 public:
  int calls = 0;
  void Start() override {
    Invoke([this] { ++calls; }, 0.5f, "tick");
  }
};

TEST_F(EngineTest, TimeScaleZeroFreezesWaitsTweensAndDelayedCalls) {
  Counter* seq = nullptr;
  Delayed* del = nullptr;
  GameObject* mover = nullptr;
  h.BuildScene([&](Scene& s) {
    seq = s.CreateObject("Seq")->AddComponent<Counter>();
    del = s.CreateObject("Del")->AddComponent<Delayed>();
    mover = s.CreateObject("Mover");
  });
  // One frame at normal speed lets both Starts run, so the wait and the delayed call are already
  // pending when time stops.
  h.Step();
  Tweens::Move(mover, {10, 0, 0}, 1.f).SetEase(Ease::kLinear);
  Time::SetTimeScale(0);
  const float clock = Time::time();
  h.StepSeconds(2.f);
  // Compared exactly: at scale zero the clock must not creep by even a rounding error.
  EXPECT_EQ(Time::time(), clock);
  EXPECT_EQ(seq->ticks, 0);
  EXPECT_EQ(del->calls, 0);
  EXPECT_EQ(mover->transform().position().x, 0.f);
  Time::SetTimeScale(1);
  // Long enough to finish everything that was frozen: eleven waits of 0.1 s, the 0.5 s call and
  // the 1 s tween.
  h.StepSeconds(1.1f);
  EXPECT_EQ(seq->ticks, 11) << "one per 0.1 s once the clock runs again";
  // 0.5 s fits twice into 1.1 s, so a count of one also shows that Invoke does not repeat.
  EXPECT_EQ(del->calls, 1);
  EXPECT_FLOAT_EQ(mover->transform().position().x, 10.f);
}

// A refused value is not clamped to zero: the scale stays at 1, and the refusal is logged as
// exactly one error.
TEST_F(EngineTest, NegativeTimeScaleIsRefused) {
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(h.log().Count(LogLevel::kError), 1u);
}

TEST_F(EngineTest, HandlesReadNoneOnceTheTargetIsDestroyed) {
  GameObject* o = nullptr;
  Recorder* r = nullptr;
  h.BuildScene([&](Scene& s) {
    o = s.CreateObject("Target");
    o->CreateChild("Child");
    r = o->AddComponent<Recorder>();
  });
  // Handles to the object, its child and its component are taken beforehand, because destroying
  // the object must empty the handles to everything that goes with it. Past the end of that frame
  // only the handles are consulted, not the raw pointers.
  Handle<GameObject> ho(o), hchild(o->child(0));
  Handle<Recorder> hr(r);
  GameObject::Destroy(o);
  EXPECT_TRUE(ho) << "still alive until the end of the frame";
  h.Step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hchild);
  EXPECT_FALSE(hr);
  EXPECT_EQ(ho.get(), nullptr);
}

TEST_F(EngineTest, DestroyingAComponentAloneKeepsTheObject) {
  GameObject* o = nullptr;
  h.BuildScene([&](Scene& s) {
    o = s.CreateObject("O");
    o->AddComponent<Recorder>()->tag = "X";
  });
  Handle<Recorder> hr(o->GetComponent<Recorder>());
  // Passing a component rather than its object limits the destruction to that component, so o can
  // still be used below.
  GameObject::Destroy(hr.get());
  h.Step();
  EXPECT_FALSE(hr);
  EXPECT_NE(GameObject::Find("O"), nullptr);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

// GetComponent remembers its answers; they must follow components added and destroyed, for the
// type asked and for a base type asked separately.
TEST_F(EngineTest, GetComponentFollowsComponentsAddedAndDestroyed) {
  GameObject* o = nullptr;
  h.BuildScene([&](Scene& s) { o = s.CreateObject("O"); });
  // Asking while the object is empty matters: a remembered "none" must be forgotten when the first
  // component is added.
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(o->GetComponent<Behaviour>(), nullptr);
  auto* a = o->AddComponent<Recorder>();
  a->tag = "A";
  EXPECT_EQ(o->GetComponent<Recorder>(), a);
  auto* counter = o->AddComponent<Counter>();
  auto* b = o->AddComponent<Recorder>();
  b->tag = "B";
  EXPECT_EQ(o->GetComponent<Recorder>(), a);  // the first one still
  // Asked by base type, the object answers with the earliest added component of any derived type,
  // here the first Recorder.
  EXPECT_EQ(o->GetComponent<Behaviour>(), a);
  EXPECT_EQ(o->GetComponent<Counter>(), counter);

  GameObject::Destroy(a);
  h.Step();
  EXPECT_EQ(o->GetComponent<Recorder>(), b);
  // The two questions now part ways: counter was added before b, so it is the first Behaviour
  // left, while b is the first Recorder left.
  EXPECT_EQ(o->GetComponent<Behaviour>(), counter);
  GameObject::Destroy(counter);
  GameObject::Destroy(b);
  h.Step();
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(o->GetComponent<Behaviour>(), nullptr);
  EXPECT_EQ(o->GetComponent<Counter>(), nullptr);
  // The lookups just above answered "none" again, so this repeats the empty-to-filled change after
  // a destruction.
  auto* c = o->AddComponent<Recorder>();
  EXPECT_EQ(o->GetComponent<Behaviour>(), c);
}

// Also fixes which object wins when several share a name or a type: the one created first, as long
// as it is active.
TEST_F(EngineTest, FindSkipsInactiveObjectsAndChildOutOfRangeIsNone) {
  h.BuildScene([](Scene& s) {
    GameObject* parent = s.CreateObject("Parent");
    parent->CreateChild("Visible");
    GameObject* off = s.CreateObject("OffParent");
    off->CreateChild("UnderInactive");
    // Only the parent is switched off, yet its child must vanish from Find too, because activity
    // is judged along the parent chain.
    off->SetActive(false);
    s.CreateObject("Dup")->AddComponent<Recorder>()->tag = "first";
    s.CreateObject("Dup")->AddComponent<Recorder>()->tag = "second";
  });
  EXPECT_NE(GameObject::Find("Visible"), nullptr);
  EXPECT_EQ(GameObject::Find("OffParent"), nullptr);
  EXPECT_EQ(GameObject::Find("UnderInactive"), nullptr);
  EXPECT_EQ(GameObject::Find("Dup")->GetComponent<Recorder>()->tag, "first");
  // Parent has a single child at index 0, so 1 is just past the end and -1 just before the start;
  // both give null rather than failing.
  EXPECT_EQ(GameObject::Find("Parent")->child(1), nullptr);
  EXPECT_EQ(GameObject::Find("Parent")->child(-1), nullptr);
  // With the first "Dup" inactive, the search by type has to pass over it and return the second.
  GameObject::Find("Dup")->SetActive(false);
  EXPECT_EQ(GameObject::FindObjectOfType<Recorder>()->tag, "second");
}

class Survivor : public Behaviour {
 public:
  int state = 0;
};

TEST_F(EngineTest, BackgroundLoadSwapsAfterAtLeastOneMoreFrameAndSurvivorsKeepState) {
  Harness::Options opt;
  // A scene's index is its position in this table. Each entry carries a function that fills the
  // scene and returns whether it could be built.
  h.engine().scenes().SetTable({{"Zero", "", [](Scene& s) { s.CreateObject("InZero"); return true; }},
                                {"One", "", [](Scene& s) { s.CreateObject("InOne"); return true; }}});
  ASSERT_TRUE(h.LoadScene(0));
  // Created after the load, outside the scene's builder, and then exempted from scene swaps;
  // without DontDestroyOnLoad it would go with the scene that is replaced.
  GameObject* keep = GameObject::Create("Keeper");
  keep->AddComponent<Survivor>()->state = 42;
  GameObject::DontDestroyOnLoad(keep);

  h.engine().scenes().LoadSceneAsync(1);
  h.Step();
  EXPECT_NE(GameObject::Find("InZero"), nullptr) << "the request frame keeps the old scene";
  // The second frame after the request completes the swap: the old scene's object is gone and the
  // new one's is there.
  h.Step();
  EXPECT_EQ(GameObject::Find("InZero"), nullptr);
  EXPECT_NE(GameObject::Find("InOne"), nullptr);
  ASSERT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper")->GetComponent<Survivor>()->state, 42);

  h.engine().scenes().LoadScene(0);  // at once: swapped at the end of this frame
  h.Step();
  EXPECT_NE(GameObject::Find("InZero"), nullptr);
  // The same survivor has now passed through two swaps, one in the background and one at once,
  // with its state intact.
  EXPECT_EQ(GameObject::Find("Keeper")->GetComponent<Survivor>()->state, 42);
}

TEST_F(EngineTest, LoadOfAnIndexOutsideTheTableIsRefused) {
  h.engine().scenes().SetTable({{"Zero", "", [](Scene& s) { s.CreateObject("InZero"); return true; }}});
  ASSERT_TRUE(h.LoadScene(0));
  h.engine().scenes().LoadSceneAsync(7);
  // More frames than a background load needs, so a swap that was merely late would show.
  h.Step(3);
  EXPECT_NE(GameObject::Find("InZero"), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "index 7"));
}

// A scene from outside the table, asked for from inside a frame (a button's click): swapped at the
// end of that frame with the scene index -1; one that cannot be built leaves the scene as it was.
TEST_F(EngineTest, SceneFromOutsideTheTableSwapsAtTheEndOfTheFrame) {
  h.engine().scenes().SetTable({{"Zero", "", [](Scene& s) { s.CreateObject("InZero"); return true; }}});
  ASSERT_TRUE(h.LoadScene(0));
  h.engine().scenes().LoadSource({"Extra", "", [](Scene& s) { s.CreateObject("InExtra"); return true; }});
  EXPECT_NE(GameObject::Find("InZero"), nullptr) << "not before the frame ends";
  h.Step();
  EXPECT_EQ(GameObject::Find("InZero"), nullptr);
  ASSERT_NE(GameObject::Find("InExtra"), nullptr);
  EXPECT_EQ(h.scene().name(), "Extra");
  EXPECT_EQ(h.scene().buildIndex(), -1);

  // A builder that returns false stands for a scene that cannot be built. InExtra must outlive the
  // attempt, so the current scene is not given up before the new one is known to be good.
  h.engine().scenes().LoadSource({"Broken", "", [](Scene&) { return false; }});
  h.Step(2);
  EXPECT_NE(GameObject::Find("InExtra"), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "\"Broken\" could not be built"));
  h.engine().scenes().LoadScene(0);  // the table still answers after a source load
  h.Step();
  EXPECT_NE(GameObject::Find("InZero"), nullptr);
}

// A requested load that cannot be built is told to the game once, after its error line, with the
// index asked for; loads that work, and loads made now (their caller hears of it), are not.
TEST_F(EngineTest, ARequestedLoadThatFailsIsReportedOnceWithItsIndex) {
  auto& scenes = h.engine().scenes();
  scenes.SetTable({{"Zero", "", [](Scene& s) { s.CreateObject("InZero"); return true; }},
                   {"Broken", "", [](Scene&) { return false; }}});
  std::vector<int> failed;
  size_t errorsAtReport = 0;
  scenes.SetLoadFailedHandler([&](int index) {
    failed.push_back(index);
    errorsAtReport = h.log().Texts(LogLevel::kError).size();
  });
  ASSERT_TRUE(h.LoadScene(0));
  // The direct load reports through its return value, but it still writes an error line, and that
  // line counts towards the total checked below.
  EXPECT_FALSE(scenes.LoadNow(1));
  EXPECT_TRUE(failed.empty()) << "a load made now answers its caller";

  scenes.LoadSceneAsync(1);
  // Several frames beyond the failure, so a report repeated each frame would show up as extra
  // entries.
  h.Step(5);
  EXPECT_EQ(failed, std::vector<int>{1});
  // The first error came from LoadNow and the second from this load; a count of 1 would mean the
  // handler ran before the line was written.
  EXPECT_EQ(errorsAtReport, 2u) << "reported after the load's own error line";
  EXPECT_NE(GameObject::Find("InZero"), nullptr);
  scenes.LoadSource({"Extra", "", [](Scene&) { return false; }});
  scenes.LoadScene(0);  // replaces the request: only this one is made, and it works
  h.Step(2);
  EXPECT_EQ(failed, std::vector<int>{1});
  // The same failing source again, this time not replaced by another request, so its failure is
  // reported; having no table index, it is reported as -1.
  scenes.LoadSource({"Extra", "", [](Scene&) { return false; }});
  h.Step(2);
  EXPECT_EQ(failed, (std::vector<int>{1, -1}));
}

TEST_F(EngineTest, TweensPauseAndPlayByIdentifierAndDieWithTheirTarget) {
  GameObject *a = nullptr, *b = nullptr;
  h.BuildScene([&](Scene& s) {
    a = s.CreateObject("A");
    b = s.CreateObject("B");
  });
  // Loops of -1 keep this tween going without end, so later in the test only the loss of its
  // target can finish it.
  Tweens::LocalRotate(a, {0, 0, 360}, 1.f, true).SetEase(Ease::kLinear).SetId("w1_ind").SetLoops(-1);
  Tweens::LocalMove(b, {5, 0, 0}, 1.f).SetEase(Ease::kLinear).SetId("other");
  h.StepSeconds(0.25f);
  const float angle = a->transform().localEulerAngles().z;
  // A full turn in 1 s gives 90 degrees after 0.25 s. One frame is worth 6 degrees, so the
  // tolerance of 2 does not hide a frame too many or too few.
  EXPECT_NEAR(angle, 90.f, 2.f);
  // The return value is the number of tweens the identifier matched.
  EXPECT_EQ(Tweens::Pause("w1_ind"), 1);
  h.StepSeconds(0.25f);
  EXPECT_EQ(a->transform().localEulerAngles().z, angle);
  // Half of the 1 s tween has passed, so b should be near 2.5.
  EXPECT_GT(b->transform().localPosition().x, 2.f) << "other ids keep running";
  Tweens::Play("w1_ind");
  h.Step();
  EXPECT_GT(a->transform().localEulerAngles().z, angle);

  GameObject::Destroy(a);
  h.Step(2);
  // The one left is b's: about 0.55 s of its 1 s has run. The endless rotation would make this 2
  // if it outlived its target.
  EXPECT_EQ(h.engine().tweens().liveCount(), 1u);
}

TEST_F(EngineTest, ZeroDurationTweenAppliesAtOnceAndDefaultEaseIsOutQuad) {
  GameObject* a = nullptr;
  h.BuildScene([&](Scene& s) { a = s.CreateObject("A"); });
  Tweens::LocalMove(a, {3, 4, 0}, 0);
  // Checked without a step in between: a zero duration must set the end value inside the call
  // itself.
  EXPECT_EQ(a->transform().localPosition(), (Vec3{3, 4, 0}));
  Tweens::LocalMove(a, {13, 4, 0}, 1.f);  // out-quad: 0.75 of the way at half time
  h.StepSeconds(0.5f);
  // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so x is about 3 + 7.5 = 10.5. At that point one
  // frame moves it by roughly 0.17, which the tolerance of 0.2 allows for.
  EXPECT_NEAR(a->transform().localPosition().x, 3 + 10 * 0.75f, 0.2f);
}

TEST_F(EngineTest, RelativeTweenEndsAtStartPlusOffsetAndIncrementalLoopsAddUp) {
  GameObject *a = nullptr, *b = nullptr;
  h.BuildScene([&](Scene& s) {
    a = s.CreateObject("A");
    b = s.CreateObject("B");
  });
  a->transform().SetLocalPosition({3, 1, 0});
  // Relative makes the value an offset: x ends at 3 + 1 = 4 and y stays 1. Taken as a target it
  // would end at (1, 0).
  Tweens::LocalMove(a, {1, 0, 0}, 0.5f).SetRelative().SetEase(Ease::kLinear);
  // Each incremental loop starts where the previous one ended, so three loops of 90 degrees reach
  // 270 after 1.5 s, within the 2 s stepped; restarting loops would finish at 90.
  Tweens::LocalRotate(b, {0, 0, 90}, 0.5f, true).SetRelative().SetLoops(3, LoopType::kIncremental).SetEase(Ease::kLinear);
  h.StepSeconds(2);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 4);
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 1);
  EXPECT_NEAR(b->transform().localEulerAngles().z, 270, 1e-3);
}

TEST(EaseTest, CurvesMatchTheirShapes) {
  EXPECT_FLOAT_EQ(Evaluate(Ease::kLinear, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::kOutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::kOutBounce, 1.f), 1.f);
  // The middle of the in-out curve, where its two halves meet.
  EXPECT_FLOAT_EQ(Evaluate(Ease::kInOutBounce, 0.5f), 0.5f);
  EXPECT_NEAR(Evaluate(Ease::kOutBounce, 0.3636f), 1.f, 0.01f);  // first touch-down of the bounce
}

class Toucher : public Behaviour {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

class Pressed : public Behaviour {
 public:
  std::vector<std::string> got;
  void OnPointerDown() override { got.push_back("down"); }
  void OnPointerDrag() override { got.push_back("drag"); }
  void OnPointerUp() override { got.push_back("up"); }
};

// Either side of a contact is told, whether its own collider is the trigger or not, and a contact
// counts again only after the two have separated.
TEST_F(EngineTest, TriggerEnterFiresOncePerContactInTheFixedStep) {
  GameObject *mover = nullptr;
  Toucher *t1 = nullptr, *t2 = nullptr;
  h.BuildScene([&](Scene& s) {
    s.CreateObject("Camera")->AddComponent<Camera>();
    mover = s.CreateObject("Tool");
    mover->transform().SetLocalPosition({-5, 0, 0});
    mover->AddComponent<BoxCollider>()->isTrigger = true;
    t1 = mover->AddComponent<Toucher>();
    GameObject* car = s.CreateObject("Car");
    car->AddComponent<BoxCollider>()->size = {2, 2, 0};
    t2 = car->AddComponent<Toucher>();
  });
  h.Step(3);
  EXPECT_EQ(t1->enters, 0);
  mover->transform().SetLocalPosition({0, 0, 0});
  // Five frames hold several fixed steps with the boxes overlapping throughout, so a count of one
  // shows that a lasting contact is not reported at each step.
  h.Step(5);
  EXPECT_EQ(t1->enters, 1);
  EXPECT_EQ(t2->enters, 1);
  mover->transform().SetLocalPosition({-5, 0, 0});
  // These frames let a fixed step see the boxes apart; moving straight back without them would
  // look like one unbroken contact.
  h.Step(3);
  mover->transform().SetLocalPosition({0.5f, 0, 0});
  h.Step(3);
  EXPECT_EQ(t1->enters, 2);
}

TEST_F(EngineTest, PointerGoesToTheNearestColliderAndDragFollowsThePress) {
  Pressed *front = nullptr, *back = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* b = s.CreateObject("Back");
    b->transform().SetLocalPosition({0, 0, 5});
    // Reaches 2 units to each side of the centre, so it lies under the presses at 0.2 and 1.5 but
    // not under the drag to 3.
    b->AddComponent<BoxCollider>()->size = {4, 4, 0};
    back = b->AddComponent<Pressed>();
    GameObject* f = s.CreateObject("Front");
    // Nearer to the camera at z = -10 than Back at z = 5, so where the two overlap this one takes
    // the press.
    f->transform().SetLocalPosition({0, 0, 1});
    f->AddComponent<BoxCollider>();
    front = f->AddComponent<Pressed>();
  });
  h.PressAt({0.2f, 0.2f});
  h.DragTo({3, 3});  // off the collider: the drag still goes to the pressed one
  h.Release();
  EXPECT_EQ(front->got, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_TRUE(back->got.empty());
  // Beside Front but still within Back, showing that Back does respond once nothing covers it.
  h.PressAt({1.5f, 1.5f});
  h.Release();
  EXPECT_EQ(back->got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EngineTest, APointerFilterTakesThePressFromTheWorldUntilTheRelease) {
  Pressed* target = nullptr;
  bool modal = true;
  std::vector<PointerEvent::Kind> filtered;
  h.BuildScene([&](Scene& s) {
    s.CreateObject("Camera")->AddComponent<Camera>();
    GameObject* o = s.CreateObject("Box");
    o->AddComponent<BoxCollider>()->size = {4, 4, 0};
    target = o->AddComponent<Pressed>();
  });
  h.engine().AddPointerFilter([&](const PointerEvent& e) {
    // Only a press can be declined. For the other kinds the filter answers true regardless of
    // modal, so the outcome depends on the engine offering them solely to a filter that took the
    // press.
    if (e.kind == PointerEvent::Kind::kDown && !modal) return false;
    filtered.push_back(e.kind);
    return true;
  });
  h.PressAt({0, 0});
  h.DragTo({0.5f, 0});
  modal = false;  // the overlay closes mid-press: the press stays the filter's
  h.Release();
  EXPECT_TRUE(target->got.empty());
  EXPECT_EQ(filtered, (std::vector<PointerEvent::Kind>{PointerEvent::Kind::kDown, PointerEvent::Kind::kHeld,
                                                        PointerEvent::Kind::kUp}));
  // The filter now declines the press, so the whole gesture belongs to the box. Its "up" arriving
  // shows that the release was not offered to the filter, which would have claimed it.
  h.PressAt({0, 0});
  h.Release();
  EXPECT_EQ(target->got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EngineTest, NestedSequenceRunsToItsEndBeforeTheParentGoesOn) {
  struct Nest : Behaviour {
    void Start() override { StartSequence(Outer()); }
    Sequence Inner() {
      Note("inner.1");
      co_await WaitSeconds{0.1f};
      Note("inner.2");
    }
    Sequence Outer() {
      Note("outer.1");
      // Awaiting another Sequence runs it as part of this one; Outer resumes only when Inner has
      // finished, including its wait.
      co_await Inner();
      Note("outer.2");
    }
  };
  h.BuildScene([](Scene& s) { s.CreateObject("N")->AddComponent<Nest>(); });
  h.Step();
  // Both first notes fall in a single frame: entering the nested sequence costs no extra frame.
  EXPECT_EQ(events, (std::vector<std::string>{"outer.1", "inner.1"}));
  h.StepSeconds(0.2f);
  EXPECT_EQ(events, (std::vector<std::string>{"outer.1", "inner.1", "inner.2", "outer.2"}));
}

TEST_F(EngineTest, WorldAndLocalPositionsFollowTheParentChain) {
  GameObject *parent = nullptr, *child = nullptr;
  h.BuildScene([&](Scene& s) {
    parent = s.CreateObject("P");
    child = parent->CreateChild("C");
  });
  parent->transform().SetLocalPosition({2, 1, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  child->transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: (1, 0) doubles to (2, 0), a quarter turn makes it (0,
  // 2), and adding the parent's (2, 1) gives (2, 3).
  const Vec3 w = child->transform().position();
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.y, 3, 1e-5);
  // The same chain backwards: (0, 1) minus (2, 1) is (-2, 0), turned back by 90 degrees it is (0,
  // 2), and halved it is (0, 1) in local terms.
  child->transform().SetPosition({0, 1, 0});
  EXPECT_NEAR(child->transform().localPosition().x, 0, 1e-5);
  EXPECT_NEAR(child->transform().localPosition().y, 1, 1e-5);
  child->SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 1, 1e-5);
  // The former parent now hangs below its former child, so the next call would close a loop in the
  // hierarchy.
  parent->SetParent(child);
  child->SetParent(parent);  // into its own descendant: refused
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "own descendant"));
}

}  // namespace
}  // namespace cw
