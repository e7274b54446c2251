// The three steps of a component and when they run: creation (Awake), before the first
// frame (Start), per frame (Update); instantiation and activation; lookups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::SceneEntry;
using engine::Transform;

using Log = std::vector<std::string>;

// Writes "name:Step" for each step; Update also writes the frame number.
class Probe : public Component {
 public:
  explicit Probe(Log& log) : log_(log) {}
  void Awake() override { Write("Awake"); }
  // The frame number comes from the engine's clock. The first call of Frame counts as frame 1, so
  // a component present from the start writes "a:Start@1".
  void Start() override { Write("Start@" + std::to_string(engine().time().frameCount())); }
  void Update() override { Write("Update@" + std::to_string(engine().time().frameCount())); }
  void OnDestroy() override { Write("OnDestroy"); }

 private:
  // The name is read from the owning object, so two probes on one object write identical entries,
  // such as "a:Awake" twice.
  void Write(const std::string& step) { log_.push_back(gameObject().name() + ":" + step); }
  Log& log_;
};

// A second component type, for lookups.
class Marker : public Component {};

constexpr float kFrame = 1.0f / 60;

// Wraps `fill` as a scene builder that reports success and leaves its string argument untouched.
// The builder keeps its own copy of `fill`, but whatever `fill` captured by reference must still
// exist when the scene is loaded.
SceneEntry SceneOf(std::string name, std::function<void(Scene&)> fill) {
  return SceneEntry{std::move(name), [fill](Scene& s, std::string&) {
                      fill(s);
                      return true;
                    }};
}

bool Contains(const Log& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// Gives the first match. A missing entry fails the test but does not stop it: the result is then
// log.size(), one past the last valid index, so it must not be used to read from the log.
size_t IndexOf(const Log& log, const std::string& entry) {
  auto it = std::find(log.begin(), log.end(), entry);
  EXPECT_NE(it, log.end()) << "missing " << entry;
  return static_cast<size_t>(it - log.begin());
}

TEST(Lifecycle, WholeSceneIsCreatedBeforeAnyStartAndStartsBeforeAnyUpdate) {
  Engine e;
  Log log;
  e.SetBuild({SceneOf("level", [&](Scene& s) {
    GameObject& a = s.CreateObject("a");
    a.AddComponent<Probe>(log);
    GameObject& b = s.CreateObject("b", &a.transform());
    b.AddComponent<Probe>(log);
    s.CreateObject("c").AddComponent<Probe>(log);
    // Creation steps wait until the whole scene is built.
    EXPECT_TRUE(log.empty());
  })});
  // Loading runs the builder and then the creation steps before it returns, so the log can be
  // checked with no frame run yet.
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(log, (Log{"a:Awake", "b:Awake", "c:Awake"}));
  e.Frame(kFrame);
  e.Frame(kFrame);
  // Comparing the whole log also proves that nothing extra ran: each probe has one Start, and
  // frame 2 adds updates alone.
  EXPECT_EQ(log, (Log{"a:Awake", "b:Awake", "c:Awake", "a:Start@1", "b:Start@1", "c:Start@1", "a:Update@1",
                      "b:Update@1", "c:Update@1", "a:Update@2", "b:Update@2", "c:Update@2"}));
}

TEST(Lifecycle, ComponentsOfOneObjectRunInTheirOrder) {
  Engine e;
  Log log;
  e.SetBuild({SceneOf("level", [&](Scene& s) {
    GameObject& a = s.CreateObject("a");
    a.AddComponent<Probe>(log);
    s.CreateObject("b").AddComponent<Probe>(log);
    // Steps are grouped by object, not by when a component was added. By order of adding, the log
    // would read a, b, a.
    a.AddComponent<Probe>(log);  // added later, still on a
  })});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(log, (Log{"a:Awake", "a:Awake", "b:Awake"}));
}

// Spawns a template in the Update of a chosen frame and checks the copy at once.
class Spawner : public Component {
 public:
  Spawner(uint64_t frame, std::string path) : frame_(frame), path_(std::move(path)) {}
  void Update() override {
    // An exact match on the frame makes the spawn happen once, however many frames the test runs.
    if (engine().time().frameCount() != frame_) return;
    GameObject* copy = engine().resources().Instantiate(path_, nullptr);
    // A fatal assertion leaves just this Update, not the test. `spawned` then stays empty, and the
    // test body stops at its own check of it.
    ASSERT_NE(copy, nullptr);
    spawned = copy->handle();
    awokenOnReturn = copy->GetComponent<Probe>()->awoken();
    startedOnReturn = copy->GetComponent<Probe>()->started();
  }
  engine::Handle<GameObject> spawned;
  // Both flags begin at the opposite of what the test expects, so a spawner that did not get this
  // far cannot pass.
  bool awokenOnReturn = false;
  bool startedOnReturn = true;

 private:
  uint64_t frame_;
  std::string path_;
};

TEST(Lifecycle, InstantiatedCopyAwakesAtOnceAndStartsBeforeItsFirstUpdateNextFrame) {
  Engine e;
  Log log;
  // The template function builds into the scene and under the parent it is handed, and returns the
  // top object, which Instantiate passes on to its caller.
  e.resources().RegisterTemplate("Prefabs/Thing", [&](Scene& s, Transform* parent) {
    GameObject& top = s.CreateObject("copy", parent);
    top.AddComponent<Probe>(log);
    s.CreateObject("inner", &top.transform()).AddComponent<Probe>(log);
    return &top;
  });
  Spawner* spawner = nullptr;
  e.SetBuild({SceneOf("level", [&](Scene& s) {
    spawner = &s.CreateObject("spawner").AddComponent<Spawner>(2, "Prefabs/Thing");
    s.CreateObject("late").AddComponent<Probe>(log);  // updates after the spawner in each frame
  })});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // Frame 1 starts the spawner and "late", frame 2 makes the copies, and frame 3 is the first in
  // which the copies start and update.
  for (int i = 0; i < 3; ++i) e.Frame(kFrame);

  EXPECT_TRUE(spawner->awokenOnReturn);
  EXPECT_FALSE(spawner->startedOnReturn);
  ASSERT_TRUE(spawner->spawned);
  // Both copies awake inside frame 2's spawner Update, before "late" updates in frame 2.
  EXPECT_LT(IndexOf(log, "copy:Awake"), IndexOf(log, "late:Update@2"));
  // Neighbouring entries show that the parent awakes first and that no other probe's step comes
  // between the two.
  EXPECT_EQ(IndexOf(log, "copy:Awake") + 1, IndexOf(log, "inner:Awake"));
  EXPECT_FALSE(Contains(log, "copy:Update@2"));
  // Frame 3: the copies start before any per-frame step of that frame.
  EXPECT_LT(IndexOf(log, "copy:Start@3"), IndexOf(log, "late:Update@3"));
  // The child's Start comes even before its parent's Update: all waiting starts are done before
  // the updates, not object by object.
  EXPECT_LT(IndexOf(log, "inner:Start@3"), IndexOf(log, "copy:Update@3"));
  EXPECT_TRUE(Contains(log, "copy:Update@3"));
}

TEST(Lifecycle, InstantiateUnknownTemplateGivesNone) {
  Engine e;
  EXPECT_EQ(e.resources().Instantiate("Prefabs/Missing", nullptr), nullptr);
}

TEST(Lifecycle, InactiveObjectWaitsForActivation) {
  Engine e;
  Log log;
  GameObject* sleeper = nullptr;
  GameObject* child = nullptr;
  e.SetBuild({SceneOf("level", [&](Scene& s) {
    sleeper = &s.CreateObject("sleeper");
    sleeper->AddComponent<Probe>(log);
    child = &s.CreateObject("child", &sleeper->transform());
    child->AddComponent<Probe>(log);
    // Switching off after the probes are added is early enough here, because creation steps wait
    // for the builder to end. On a live scene the probes would already have awoken.
    sleeper->SetActive(false);
  })});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  for (int i = 0; i < 3; ++i) e.Frame(kFrame);
  EXPECT_TRUE(log.empty());

  // Activating the parent wakes the child too, at once; they start at the next frame.
  sleeper->SetActive(true);
  EXPECT_EQ(log, (Log{"sleeper:Awake", "child:Awake"}));
  e.Frame(kFrame);
  EXPECT_EQ(log, (Log{"sleeper:Awake", "child:Awake", "sleeper:Start@4", "child:Start@4", "sleeper:Update@4",
                      "child:Update@4"}));
}

TEST(Lifecycle, ActivatingAChildOfAnInactiveParentDoesNotWakeIt) {
  Engine e;
  Log log;
  GameObject& parent = e.activeScene().CreateObject("parent");
  parent.SetActive(false);
  GameObject& child = e.activeScene().CreateObject("child", &parent.transform());
  // The child must be off before it gets its probe, and its parent too. Its own flag is then
  // turned on while the parent still holds it inactive.
  child.SetActive(false);
  child.AddComponent<Probe>(log);
  child.SetActive(true);
  e.Frame(kFrame);
  EXPECT_TRUE(log.empty());
  // The child's own flag is already on, so the parent was all that held it back. With no frame run
  // afterwards, the log holds Awake and no Start.
  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"child:Awake"}));
}

TEST(Lifecycle, DeactivatedBeforeItsFirstFrameStartsWhenActiveAgain) {
  Engine e;
  Log log;
  GameObject& o = e.activeScene().CreateObject("o");
  o.AddComponent<Probe>(log);  // awakes at once on a live, active object
  o.SetActive(false);
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_EQ(log, (Log{"o:Awake"}));
  o.SetActive(true);
  EXPECT_EQ(log, (Log{"o:Awake"}));  // no second creation step
  e.Frame(kFrame);
  EXPECT_EQ(log, (Log{"o:Awake", "o:Start@3", "o:Update@3"}));
}

TEST(Lifecycle, InactiveObjectsSkipPerFrameSteps) {
  Engine e;
  Log log;
  GameObject& parent = e.activeScene().CreateObject("parent");
  e.activeScene().CreateObject("child", &parent.transform()).AddComponent<Probe>(log);
  e.Frame(kFrame);
  parent.SetActive(false);
  e.Frame(kFrame);
  parent.SetActive(true);
  e.Frame(kFrame);
  // Frame 2 leaves a gap, and frame 3 goes straight on with Update: being switched off and on
  // again repeats neither Awake nor Start.
  EXPECT_EQ(log, (Log{"child:Awake", "child:Start@1", "child:Update@1", "child:Update@3"}));
}

// Runs `act` in its per-frame step of frame `at`.
class Actor : public Component {
 public:
  // Signed so that -1 can mean "at no frame": cast to uint64_t it becomes the largest value, which
  // the frame count does not reach here.
  int64_t at = 0;
  std::function<void()> act;
  void Update() override {
    if (engine().time().frameCount() == static_cast<uint64_t>(at)) act();
  }
};

TEST(Lifecycle, WhoStartsAndWhoRunsFollowsEveryChangeOfActivity) {
  // The engine keeps the last frame's choice of who runs and who waits for activation: each
  // change of activity, between frames or by an earlier step of the frame, must still count.
  struct World {
    // Members are initialized in the order they are declared, so the engine must stay above the
    // three references, which are taken from its scene.
    Engine e;
    Log log;
    // Created before the probe so that its Update runs first in each frame. The cases with an
    // earlier step depend on this order.
    GameObject& actor = e.activeScene().CreateObject("actor");
    GameObject& off = e.activeScene().CreateObject("off");
    GameObject& probe = e.activeScene().CreateObject("probe");
    World() { off.SetActive(false); }
  };
  // Between frames 2 and 3, or in frame 2.
  enum When { kBetweenFrames, kByAnEarlierStep };
  struct Case {
    const char* name;
    bool probeWaits;  // deactivated after its creation step, before its first frame
    When when;
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach the
    // objects through the World they are given.
    void (*change)(World& s);
    Log expected;
  };
  // Deactivating the probe in frame 2, before its turn, removes Update@2, while moving it between
  // frames 2 and 3 keeps Update@2 and removes Update@3. A waiting probe activated during frame 2
  // has missed that frame's starts, so it starts in frame 3, just as when activated between the
  // frames.
  const Case cases[] = {
      {"deactivated", false, kByAnEarlierStep, [](World& s) { s.probe.SetActive(false); },
       {"probe:Awake", "probe:Start@1", "probe:Update@1"}},
      {"put under an inactive node", false, kBetweenFrames,
       [](World& s) { s.probe.transform().SetParent(&s.off.transform()); },
       {"probe:Awake", "probe:Start@1", "probe:Update@1", "probe:Update@2"}},
      {"put under an inactive node", false, kByAnEarlierStep,
       [](World& s) { s.probe.transform().SetParent(&s.off.transform()); },
       {"probe:Awake", "probe:Start@1", "probe:Update@1"}},
      {"a waiting one activated", true, kBetweenFrames, [](World& s) { s.probe.SetActive(true); },
       {"probe:Awake", "probe:Start@3", "probe:Update@3", "probe:Update@4"}},
      {"a waiting one activated", true, kByAnEarlierStep, [](World& s) { s.probe.SetActive(true); },
       {"probe:Awake", "probe:Start@3", "probe:Update@3", "probe:Update@4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.when == kBetweenFrames ? " between frames" : " by an earlier step"));
    // A new World for each case restarts the frame count and the log, so the frame numbers in the
    // table hold for every row.
    World s;
    Actor& actor = s.actor.AddComponent<Actor>();
    s.probe.AddComponent<Probe>(s.log);
    // The probe awoke when it was added to a live, active object, so this leaves it created but
    // not started.
    if (c.probeWaits) s.probe.SetActive(false);
    actor.at = c.when == kByAnEarlierStep ? 2 : -1;
    actor.act = [&] { c.change(s); };
    s.e.Frame(kFrame);
    // The actor stays idle in these cases. Frame 2 is run first and the change is made directly,
    // before frame 3.
    if (c.when == kBetweenFrames) {
      s.e.Frame(kFrame);
      c.change(s);
    }
    while (s.e.time().frameCount() < 4) s.e.Frame(kFrame);
    EXPECT_EQ(s.log, c.expected);
  }
}

TEST(Lifecycle, AWaitingComponentStartsOnceItsNewParentMakesItActive) {
  Engine e;
  Log log;
  GameObject& off = e.activeScene().CreateObject("off");
  GameObject& probe = e.activeScene().CreateObject("probe", &off.transform());
  probe.AddComponent<Probe>(log);
  // Switched off after the probe has awoken, so what still waits is its Start, held back by the
  // parent and not by its own flag.
  off.SetActive(false);
  e.Frame(kFrame);
  e.Frame(kFrame);
  GameObject& on = e.activeScene().CreateObject("on");
  // Changing the parent is enough to make the probe active; SetActive is not called on it. Two
  // frames have passed, so it starts in frame 3, without a second Awake.
  probe.transform().SetParent(&on.transform());
  e.Frame(kFrame);
  EXPECT_EQ(log, (Log{"probe:Awake", "probe:Start@3", "probe:Update@3"}));
}

TEST(Lifecycle, InstantiateUnderInactiveParentWaitsForActivation) {
  Engine e;
  Log log;
  e.resources().RegisterTemplate("Prefabs/Thing", [&](Scene& s, Transform* parent) {
    GameObject& top = s.CreateObject("copy", parent);
    top.AddComponent<Probe>(log);
    return &top;
  });
  GameObject& holder = e.activeScene().CreateObject("holder");
  holder.SetActive(false);
  GameObject* copy = e.resources().Instantiate("Prefabs/Thing", &holder.transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().parent(), &holder.transform());
  // Under an active parent the copy would have awoken before Instantiate returned. Here it is
  // built and attached, but its creation step waits for the holder.
  EXPECT_TRUE(log.empty());
  holder.SetActive(true);
  EXPECT_EQ(log, (Log{"copy:Awake"}));
}

TEST(Lookup, FindObjectOfTypeSkipsInactiveAndKeepsHierarchyOrder) {
  Engine e;
  Scene& s = e.activeScene();
  GameObject& off = s.CreateObject("off");
  off.AddComponent<Marker>();
  off.SetActive(false);
  GameObject& parentOff = s.CreateObject("parentOff");
  s.CreateObject("underOff", &parentOff.transform()).AddComponent<Marker>();
  // "underOff" keeps its own flag on and is hidden by its parent alone, whereas "off" above is
  // hidden by its own flag.
  parentOff.SetActive(false);
  GameObject& on = s.CreateObject("on");
  Marker& first = s.CreateObject("deep", &on.transform()).AddComponent<Marker>();
  Marker& second = s.CreateObject("later").AddComponent<Marker>();

  EXPECT_EQ(e.FindObjectOfType<Marker>(), &first);
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{&first, &second}));
  // Hiding the parent hides "deep" as well, so the search moves on to the next match in hierarchy
  // order.
  on.SetActive(false);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Probe>(), nullptr);
}

TEST(Lookup, FindObjectOfTypeLooksInThePersistentSetAfterTheActiveScene) {
  Engine e;
  GameObject& kept = e.activeScene().CreateObject("kept");
  Marker& keptMarker = kept.AddComponent<Marker>();
  // This object was made before "local", yet it is listed after it: the persistent set is searched
  // second, whatever the order of creation.
  e.DontDestroyOnLoad(kept);
  Marker& local = e.activeScene().CreateObject("local").AddComponent<Marker>();
  EXPECT_EQ(e.FindObjectOfType<Marker>(), &local);
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{&local, &keptMarker}));
}

class ComponentLookup : public ::testing::Test {
 protected:
  // root(Marker) -> a -> a1(Marker)
  //              -> b(Marker)
  void SetUp() override {
    Scene& s = e.activeScene();
    root = &s.CreateObject("root");
    rootMarker = &root->AddComponent<Marker>();
    a = &s.CreateObject("a", &root->transform());
    a1 = &s.CreateObject("a1", &a->transform());
    a1Marker = &a1->AddComponent<Marker>();
    b = &s.CreateObject("b", &root->transform());
    bMarker = &b->AddComponent<Marker>();
  }
  Engine e;
  // Set in SetUp, which runs before each test on a fresh fixture. The objects belong to the
  // engine's scene, so the tests do not free them.
  GameObject *root, *a, *a1, *b;
  Marker *rootMarker, *a1Marker, *bMarker;
};

TEST_F(ComponentLookup, InChildrenIncludesSelfAndGoesDepthFirst) {
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), rootMarker);
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), a1Marker);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{rootMarker, a1Marker, bMarker}));
  EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
  // Depth first: the first child's grandchild comes before the second child.
  Scene& s = e.activeScene();
  GameObject& top = s.CreateObject("top");
  GameObject& x = s.CreateObject("x", &top.transform());
  // A breadth-first search would meet the marker on "y" first, since that lies one level higher
  // than "x1".
  Marker& deep = s.CreateObject("x1", &x.transform()).AddComponent<Marker>();
  s.CreateObject("y", &top.transform()).AddComponent<Marker>();
  EXPECT_EQ(top.GetComponentInChildren<Marker>(), &deep);
}

TEST_F(ComponentLookup, InChildrenSkipsInactiveUnlessAsked) {
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{rootMarker, bMarker}));
  // The search begins at an inactive object, and a1 below it is inactive through it, so nothing is
  // found although a1's own flag is on.
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Marker>(true), a1Marker);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{rootMarker, a1Marker, bMarker}));
}

TEST_F(ComponentLookup, InParentIncludesSelfAndGoesUp) {
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), a1Marker);
  EXPECT_EQ(a->GetComponentInParent<Marker>(), rootMarker);
  EXPECT_EQ(b->GetComponentInParent<Marker>(), bMarker);
  EXPECT_EQ(a->GetComponentInParent<Probe>(), nullptr);
}

TEST_F(ComponentLookup, InParentSkipsInactiveUnlessAsked) {
  a1->SetActive(false);
  // An inactive starting object is passed over, but it does not end the search, which goes on up
  // to the root.
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), rootMarker);
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true), a1Marker);
  // With the root off, every object in the tree is inactive, so the default search finds nothing;
  // passing true brings the root's marker back.
  root->SetActive(false);
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), nullptr);
  EXPECT_EQ(a->GetComponentInParent<Marker>(true), rootMarker);
}

}  // namespace
