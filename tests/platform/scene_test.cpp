// Scene loads: requested mid-frame they apply after the frame; persistent objects and
// singleton look-ups across loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::HandleOf;
using engine::Scene;
using engine::SceneEntry;

constexpr float kFrame = 1.0f / 60;
using Log = std::vector<std::string>;

// Writes its steps to a log as "name:Step", with the frame number added for Start and Update.
// Tests compare the log whole, so a step that is missing, repeated or out of order shows.
class Probe : public Component {
 public:
  explicit Probe(Log& log) : log_(log) {}
  void Awake() override { Write("Awake"); }
  void Start() override { Write("Start@" + std::to_string(engine().time().frameCount())); }
  void Update() override { Write("Update@" + std::to_string(engine().time().frameCount())); }
  void OnDestroy() override { Write("OnDestroy"); }

 private:
  void Write(const std::string& step) { log_.push_back(gameObject().name() + ":" + step); }
  Log& log_;
};

// Empty on purpose: the singleton tests need only a distinct type to look up.
class Manager : public Component {};

// What a Loader saw right after its request (kept outside it: the load frees it).
struct Request {
  bool pending = false;
  int activeIndex = -1;
};

// Asks for a load in its Update of one frame.
class Loader : public Component {
 public:
  Loader(uint64_t frame, int index, Request* seen = nullptr) : frame_(frame), index_(index), seen_(seen) {}
  void Update() override {
    // Equality, not "at least", so the load is asked for in one frame only.
    if (engine().time().frameCount() != frame_) return;
    engine().LoadScene(index_);
    // Read after the request and within the same Update, to show that the load is pending while
    // the old scene's index still stands.
    if (seen_) *seen_ = {engine().IsLoadPending(), engine().activeSceneBuildIndex()};
  }

 private:
  uint64_t frame_;
  int index_;
  Request* seen_;
};

// Two scenes: "a" holds a loader (frame 2, to scene 1), a probe and a Manager; "b" a probe and a Manager.
class SceneLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetBuild only hands over the builders; a scene is made when a test loads it. The position in
    // the list is the build index, so "a" is 0 and "b" is 1. The loader is created before the
    // probe so that its request comes ahead of the probe's Update in frame 2.
    e.SetBuild({SceneEntry{"a",
                           [this](Scene& s, std::string&) {
                             s.CreateObject("loader").AddComponent<Loader>(2, 1, &request);
                             s.CreateObject("a").AddComponent<Probe>(log);
                             managerA = &s.CreateObject("managerA").AddComponent<Manager>();
                             return true;
                           }},
                SceneEntry{"b", [this](Scene& s, std::string&) {
                             s.CreateObject("b").AddComponent<Probe>(log);
                             managerB = &s.CreateObject("managerB").AddComponent<Manager>();
                             return true;
                           }}});
  }
  Engine e;
  Log log;
  Request request;
  // Filled in when the scene is built. Once scene b has replaced a, managerA points to a freed
  // object and must not be followed.
  Manager* managerA = nullptr;
  Manager* managerB = nullptr;
};

TEST_F(SceneLoads, RequestMidFrameAppliesAfterTheFrame) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(e.activeSceneBuildIndex(), 0);
  EXPECT_EQ(e.sceneCountInBuildSettings(), 2);
  // Frame 1 runs Start and the first Update; in frame 2 the loader makes its request, and the load
  // is done by the time that call returns.
  e.Frame(kFrame);
  e.Frame(kFrame);
  // During frame 2 the old scene was still the active one, and its later objects still updated.
  EXPECT_TRUE(request.pending);
  EXPECT_EQ(request.activeIndex, 0);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_FALSE(e.IsLoadPending());
  EXPECT_EQ(e.activeScene().name(), "b");
  e.Frame(kFrame);
  // "a:Update@2" comes after the request and before OnDestroy, so the frame was finished first.
  // Scene b wakes at the end of frame 2, but its Start waits for frame 3.
  EXPECT_EQ(log, (Log{"a:Awake", "a:Start@1", "a:Update@1", "a:Update@2", "a:OnDestroy", "b:Awake", "b:Start@3",
                      "b:Update@3"}));
}

TEST_F(SceneLoads, ActivatingSceneIsTraced) {
  e.trace().SetRecording(true);
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  for (int i = 0; i < 3; ++i) e.Frame(kFrame);
  std::vector<int> indices;
  // Both ways of loading leave a "scene" event: the immediate load of 0 and the deferred load of 1
  // at the end of frame 2.
  for (const auto& ev : e.trace().recorded())
    if (ev.type == "scene") indices.push_back(std::get<int>(ev.Find("index")->value));
  EXPECT_EQ(indices, (std::vector<int>{0, 1}));
}

TEST_F(SceneLoads, OldSceneObjectsAndTheirTimedStepsAreGone) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // A handle turns false when its object is gone, which a raw pointer could not tell.
  Handle<Manager> old = HandleOf(managerA);
  bool resumed = false;
  // At 60 frames a second the wait would end near frame 6, but its owner goes with scene a after
  // frame 2. Twenty frames run well past that point, so a step left behind would have shown.
  e.time().Wait(managerA->gameObject(), 0.1f, [&] { resumed = true; });
  for (int i = 0; i < 20; ++i) e.Frame(kFrame);
  EXPECT_FALSE(old);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(e.FindObjectOfType<Loader>(), nullptr);
}

TEST_F(SceneLoads, DontDestroyOnLoadObjectsSurviveWithTheirChildren) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  GameObject& keeper = e.activeScene().CreateObject("keeper");
  GameObject& child = e.activeScene().CreateObject("keeperChild", &keeper.transform());
  child.AddComponent<Probe>(log);
  // Asking on a child keeps its whole root.
  e.DontDestroyOnLoad(child);
  // The parent moved although only the child was named, and the child moved with it.
  EXPECT_EQ(&keeper.scene(), &e.persistentScene());
  EXPECT_EQ(&child.scene(), &e.persistentScene());
  int resumedAt = -1;
  // Six frames of 1/60 second make 0.1 second, so a wait begun before frame 1 ends in frame 6,
  // four frames after the load.
  e.time().Wait(keeper, 0.1f, [&] { resumedAt = static_cast<int>(e.time().frameCount()); });
  Handle<GameObject> hk = keeper.handle();
  for (int i = 0; i < 4; ++i) e.Frame(kFrame);
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  ASSERT_TRUE(hk);
  EXPECT_EQ(hk->transform().Find("keeperChild"), &child.transform());
  for (int i = 0; i < 4; ++i) e.Frame(kFrame);
  EXPECT_EQ(resumedAt, 6);  // its timed step went on across the load
  // It kept updating across the load, and was neither destroyed nor created again.
  int awakes = 0, starts = 0, updates = 0;
  for (const auto& entry : log) {
    // Finding the prefix at position 0 means the entry starts with it; entries of the other probes
    // are passed over.
    if (entry.rfind("keeperChild:", 0) != 0) continue;
    awakes += entry == "keeperChild:Awake";
    starts += entry.find(":Start@") != std::string::npos;
    updates += entry.find(":Update@") != std::string::npos;
    EXPECT_NE(entry, "keeperChild:OnDestroy");
  }
  EXPECT_EQ(awakes, 1);
  EXPECT_EQ(starts, 1);
  // Four frames before the checks and four after, with no update lost in frame 2 where the scenes
  // changed.
  EXPECT_EQ(updates, 8);
}

TEST_F(SceneLoads, CachedSingletonIsFoundAnewInTheNextScene) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(e.Singleton<Manager>(), managerA);
  // Asked twice so that the second answer may come from the cache. After the load that cached
  // pointer is stale, and the look-up has to give managerB.
  EXPECT_EQ(e.Singleton<Manager>(), managerA);
  for (int i = 0; i < 2; ++i) e.Frame(kFrame);
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_EQ(e.Singleton<Manager>(), managerB);
}

TEST_F(SceneLoads, SingletonOfADestroyedObjectIsFoundAgain) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(e.Singleton<Manager>(), managerA);
  Manager& second = e.activeScene().CreateObject("second").AddComponent<Manager>();
  e.Destroy(managerA->gameObject());
  // The cached holder is destroyed, so the look-up has to search again and finds the other
  // Manager. With both gone the answer is null, not the last one known.
  EXPECT_EQ(e.Singleton<Manager>(), &second);
  e.Destroy(second.gameObject());
  EXPECT_EQ(e.Singleton<Manager>(), nullptr);
}

TEST_F(SceneLoads, SingletonSkipsAnObjectMarkedForDestructionThisFrame) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(e.Singleton<Manager>(), managerA);
  // Starts as managerA, not null, so a Kill whose Update did not run cannot pass for a look-up
  // that found nothing.
  Manager* seen = managerA;
  struct Kill : Component {
    Manager* target;
    Manager** seen;
    Kill(Manager* t, Manager** s) : target(t), seen(s) {}
    void Update() override {
      // Destroying and looking up in the same Update is the point: the target is only marked at
      // that moment, and it is the scene's one Manager, so the answer has to be null.
      engine().Destroy(target->gameObject());
      *seen = engine().Singleton<Manager>();
    }
  };
  e.activeScene().CreateObject("kill").AddComponent<Kill>(managerA, &seen);
  e.Frame(kFrame);
  EXPECT_EQ(seen, nullptr);
}

TEST_F(SceneLoads, ASeatTakesOnlyAnEmptyCacheSoTheFirstOfItsKindStays) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // Both seat themselves in the order their steps run; the later one must not displace the first.
  Manager& later = e.activeScene().CreateObject("later").AddComponent<Manager>();
  // managerA takes the empty seat and the second call changes nothing. After managerA is
  // destroyed, the same call for later succeeds.
  e.SeatSingleton(*managerA);
  e.SeatSingleton(later);
  EXPECT_EQ(e.Singleton<Manager>(), managerA);
  e.Destroy(managerA->gameObject());
  e.SeatSingleton(later);
  EXPECT_EQ(e.Singleton<Manager>(), &later) << "a seat whose holder is gone is free";
  for (int i = 0; i < 2; ++i) e.Frame(kFrame);
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_EQ(e.Singleton<Manager>(), managerB) << "the next scene finds its own";
}

TEST_F(SceneLoads, PersistentSingletonIsFoundAfterTheLoad) {
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // A local type, so neither scene's builder can supply another Menu that would hide a failed
  // look-up.
  struct Menu : Component {};
  GameObject& menu = e.activeScene().CreateObject("menu");
  Menu& m = menu.AddComponent<Menu>();
  e.DontDestroyOnLoad(menu);
  EXPECT_EQ(e.Singleton<Menu>(), &m);
  for (int i = 0; i < 2; ++i) e.Frame(kFrame);
  EXPECT_EQ(e.Singleton<Menu>(), &m);
}

TEST(SceneLoad, OutOfRangeIndexIsIgnored) {
  Engine e;
  Log log;
  e.SetBuild({SceneEntry{"only", [&](Scene& s, std::string&) {
                           s.CreateObject("x").AddComponent<Probe>(log);
                           return true;
                         }}});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // The build holds one entry, so 0 is the only valid index. LoadScene drops a bad index without
  // leaving a request pending, while LoadSceneImmediately reports it by returning false. The
  // single Awake in the log shows that the current scene was not built again.
  e.LoadScene(5);
  e.LoadScene(-1);
  EXPECT_FALSE(e.LoadSceneImmediately(1));
  EXPECT_FALSE(e.IsLoadPending());
  EXPECT_EQ(e.activeSceneBuildIndex(), 0);
  EXPECT_EQ(log, (Log{"x:Awake"}));
}

TEST(SceneLoad, FailedBuildLeavesAnEmptySceneAndRunsNoSteps) {
  Engine e;
  Log log;
  e.SetBuild({SceneEntry{"broken", [&](Scene& s, std::string& error) {
                           // The probe is added before the builder fails, yet the log stays empty.
                           // Awake therefore has to wait until the builder has succeeded, and the
                           // half-made object is dropped without an OnDestroy.
                           s.CreateObject("half").AddComponent<Probe>(log);
                           error = "broken.json: /objects/1: expected an object, found 3";
                           return false;
                         }}});
  EXPECT_FALSE(e.LoadSceneImmediately(0));
  EXPECT_EQ(e.lastSceneError(), "broken.json: /objects/1: expected an object, found 3");
  EXPECT_EQ(e.activeScene().objectCount(), 0u);
  e.Frame(kFrame);
  EXPECT_TRUE(log.empty());
}

TEST(SceneLoad, LoadOutsideAFrameAppliesAtOnce) {
  Engine e;
  Log log;
  e.SetBuild({SceneEntry{"a", [](Scene&, std::string&) { return true; }},
              SceneEntry{"b", [&](Scene& s, std::string&) {
                           s.CreateObject("b").AddComponent<Probe>(log);
                           return true;
                         }}});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // No frame is running and no creation step is under way, so there is nothing to wait for: scene
  // b is awake when the call returns.
  e.LoadScene(1);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_EQ(log, (Log{"b:Awake"}));
}

// Asks for a load from its creation step.
class LoadOnAwake : public Component {
 public:
  void Awake() override {
    engine().LoadScene(1);
    // Reads its own object after the request. Had the load been applied inside LoadScene, the
    // object would already be freed here.
    stillHere = gameObject().name();
  }
  std::string stillHere;
};

TEST(SceneLoad, LoadAskedInACreationStepOutsideAFrameWaitsForTheFrameEnd) {
  Engine e;
  Log log;
  LoadOnAwake* asker = nullptr;
  e.SetBuild({SceneEntry{"a",
                         [&](Scene& s, std::string&) {
                           asker = &s.CreateObject("asker").AddComponent<LoadOnAwake>();
                           s.CreateObject("a").AddComponent<Probe>(log);
                           return true;
                         }},
              SceneEntry{"b", [&](Scene& s, std::string&) {
                           s.CreateObject("b").AddComponent<Probe>(log);
                           return true;
                         }}});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // Scene a was created whole, and the asker outlived its own request.
  EXPECT_EQ(e.activeSceneBuildIndex(), 0);
  // Has to be read before the next Frame, which applies the load and frees the asker.
  EXPECT_EQ(asker->stillHere, "asker");
  EXPECT_TRUE(e.IsLoadPending());
  e.Frame(kFrame);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  // Scene a gets one full frame, with Start and Update, before the pending load replaces it.
  EXPECT_EQ(log, (Log{"a:Awake", "a:Start@1", "a:Update@1", "a:OnDestroy", "b:Awake"}));
}

}  // namespace
