/*
 * Checks when the engine calls a behaviour's callbacks, and when changes to objects and scenes
 * take effect. Tracer components append "tag:callback" strings to one shared trace, and the tests
 * compare that trace with the exact order expected, often clearing it first so that only the step
 * under test is left. The other tests look objects up or hold an ObjectRef to see whether a
 * destroy or a scene load has happened yet. Much of this is deferred to the end of a frame, so
 * where a test calls engine.Frame matters as much as what it calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sr {
namespace {

// Points at the running test's trace and is null otherwise. TearDown clears it before the
// fixture's members are destroyed, so callbacks made while the engine is torn down are dropped.
std::vector<std::string>* gTrace = nullptr;

class Tracer : public Behaviour {
 public:
  explicit Tracer(std::string tag) : tag_(std::move(tag)) {}
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  std::string field;

 private:
  void Note(const char* what) {
    if (gTrace) gTrace->push_back(tag_ + ":" + what);
  }
  std::string tag_;
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }
  std::vector<std::string> trace;
  Engine engine;
};

// Create and enable run object by object once the builder has returned, which is why the builder
// can still set fields after AddComponent. Start waits for the first frame, where both starts come
// before either update. C is inactive, so its tracer gets no callback at all.
TEST_F(Lifecycle, SceneBuildDefersCreationThenStartsBeforeFirstFrame) {
  engine.Scenes().Register(0, "Test", [](Scene& s) {
    Object& a = s.CreateObject("A");
    auto& ta = a.AddComponent<Tracer>("a");
    ta.field = "set by the builder";  // must be set before OnCreate runs
    Object& b = s.CreateObject("B", &a);
    b.AddComponent<Tracer>("b");
    Object& c = s.CreateObject("C");
    c.SetActive(false);
    c.AddComponent<Tracer>("c");
  });
  engine.Scenes().LoadSceneNow(0);
  EXPECT_EQ(trace, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
  trace.clear();
  engine.Frame(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
}

TEST_F(Lifecycle, ActivationPropagatesThroughTheSubtree) {
  Scene& s = engine.Scenes().Active();
  Object& root = s.CreateObject("Root");
  Object& child = s.CreateObject("Child", &root);
  Object& grand = s.CreateObject("Grand", &child);
  grand.AddComponent<Tracer>("g");
  // Drops the create and enable that AddComponent caused on an active object in a running scene.
  trace.clear();
  root.SetActive(false);
  EXPECT_FALSE(grand.ActiveInHierarchy());
  EXPECT_TRUE(grand.ActiveSelf());
  EXPECT_EQ(trace, (std::vector<std::string>{"g:disable"}));
  trace.clear();
  // With the child's own flag off, turning the root back on is not enough: an object is active
  // only when it and all its ancestors are.
  child.SetActive(false);
  root.SetActive(true);
  EXPECT_TRUE(trace.empty()) << "child still inactive";
  child.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"g:enable"}));
  trace.clear();
  engine.Frame(0.01f);
  // Start comes only now because no frame had run before the object was first deactivated.
  EXPECT_EQ(trace, (std::vector<std::string>{"g:start", "g:update"}));
}

// Creation depends on the object being active, not on the component being enabled. A disabled
// component therefore gets its create on activation, and its enable only when it is switched on.
TEST_F(Lifecycle, ComponentOnInactiveObjectIsCreatedOnFirstActivation) {
  Scene& s = engine.Scenes().Active();
  Object& o = s.CreateObject("O");
  o.SetActive(false);
  auto& t = o.AddComponent<Tracer>("o");
  t.SetEnabled(false);
  EXPECT_TRUE(trace.empty());
  o.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"o:create"}));
  t.SetEnabled(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"o:create", "o:enable"}));
}

// Destroy only marks the object, so its child still gets a full update in that frame. The child
// then goes with its parent, disable before destroy.
TEST_F(Lifecycle, DestructionTakesEffectAtEndOfFrame) {
  Scene& s = engine.Scenes().Active();
  Object& o = s.CreateObject("O");
  Object& child = s.CreateObject("Kid", &o);
  child.AddComponent<Tracer>("k");
  ObjectRef ref(o);
  engine.Frame(0.01f);
  trace.clear();
  o.Destroy();
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_EQ(s.Find("O"), &o);
  engine.Frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(s.Find("O"), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"k:update", "k:disable", "k:destroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
  Scene& s = engine.Scenes().Active();
  ObjectRef ref(s.CreateObject("Timed"));
  ref->Destroy(1.0f);
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_TRUE(ref);
  engine.RunFrames(31, 1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, LoadTakesEffectAtEndOfFrameAndSurvivorsStay) {
  int builds = 0;
  engine.Scenes().Register(0, "Zero", [&](Scene& s) {
    ++builds;
    s.CreateObject("Local");
  });
  engine.Scenes().Register(1, "One", [&](Scene& s) { s.CreateObject("Other"); });
  engine.Scenes().LoadSceneNow(0);
  Object* keeper = &engine.Scenes().Active().CreateObject("Keeper");
  keeper->AddComponent<Tracer>("keep");
  // Moves the keeper out of the active scene into the persistent one, where the checks below look
  // for it after each load.
  keeper->SurviveSceneLoads();
  engine.Frame(0.01f);

  // Asks for the load in the middle of a frame, from an object that belongs to the scene being
  // replaced.
  class Loader : public Behaviour {
   public:
    void Update() override {
      GetEngine().Scenes().LoadScene("One");
      sawSameFrame = GetScene().Find("Local") != nullptr;
    }
    bool sawSameFrame = false;
  };
  auto& loader = engine.Scenes().Active().Find("Local")->AddComponent<Loader>();
  engine.Frame(0.01f);
  (void)loader;
  EXPECT_EQ(engine.Scenes().Active().Name(), "One");
  EXPECT_NE(engine.Scenes().Active().Find("Other"), nullptr);
  EXPECT_EQ(engine.Scenes().Persistent().Find("Keeper"), keeper);
  // The second load of scene 0 runs its builder again, so builds goes from 1 to 2; scenes are
  // rebuilt, not kept.
  engine.Scenes().LoadScene(0);
  engine.Frame(0.01f);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(engine.Scenes().Persistent().Find("Keeper"), keeper);
  trace.clear();
  engine.Frame(0.01f);
  // A lone update shows that the keeper was not created, enabled or started again by the loads.
  EXPECT_EQ(trace, (std::vector<std::string>{"keep:update"}));
}

TEST_F(Lifecycle, AsyncLoadSwitchesAFrameLater) {
  engine.Scenes().Register(0, "A", [](Scene& s) { s.CreateObject("a"); });
  engine.Scenes().Register(2, "B", [](Scene& s) { s.CreateObject("b"); });
  engine.Scenes().LoadSceneNow(0);
  // Unlike LoadScene, which switches at the end of the current frame, this leaves the old scene
  // active through one whole frame and switches in the second.
  AsyncLoad load = engine.Scenes().LoadSceneAsync(2);
  engine.Frame(0.01f);
  EXPECT_FALSE(load.IsDone());
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), 0);
  engine.Frame(0.01f);
  EXPECT_TRUE(load.IsDone());
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), 2);
}

TEST_F(Lifecycle, FindByPathAndTag) {
  Scene& s = engine.Scenes().Active();
  Object& canvas = s.CreateObject("Canvas");
  Object& panel = s.CreateObject("MainPanel", &canvas);
  Object& play = s.CreateObject("Play", &panel);
  play.SetTag("Player");
  EXPECT_EQ(s.Find("Canvas/MainPanel/Play"), &play);
  EXPECT_EQ(play.Path(), "Canvas/MainPanel/Play");
  EXPECT_EQ(s.Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(s.FindWithTag("Player"), &play);
  // Play's own flag stays on; it becomes inactive through its parent, and that is enough to hide
  // it from the tag search.
  panel.SetActive(false);
  EXPECT_EQ(s.Find("Canvas/MainPanel/Play"), &play) << "paths find inactive objects";
  EXPECT_EQ(s.FindWithTag("Player"), nullptr) << "tags find active objects only";
}

}  // namespace
}  // namespace sr
