// Destruction is deferred to the end of the frame; weak handles and timed steps follow it.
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

class Counter : public Component {
 public:
  void Update() override { ++updates; }
  void OnDestroy() override { ++destroyed; }
  int updates = 0;
  int destroyed = 0;
};

// Runs a call-back in its Update of one frame.
class AtFrame : public Component {
 public:
  AtFrame(uint64_t frame, std::function<void()> action) : frame_(frame), action_(std::move(action)) {}
  void Update() override {
    if (engine().time().frameCount() == frame_) action_();
  }

 private:
  uint64_t frame_;
  std::function<void()> action_;
};

TEST(Destroy, ObjectStillAnswersUntilTheEndOfTheFrame) {
  Engine e;
  Scene& s = e.activeScene();
  GameObject& parent = s.CreateObject("parent");
  GameObject& target = s.CreateObject("target", &parent.transform());
  Counter& counter = target.AddComponent<Counter>();
  GameObject& child = s.CreateObject("child", &target.transform());
  Handle<GameObject> targetHandle = target.handle();
  Handle<GameObject> childHandle = child.handle();
  Handle<Counter> counterHandle = HandleOf(&counter);

  bool answeredInFrame = false;
  s.CreateObject("killer").AddComponent<AtFrame>(2, [&] {
    e.Destroy(target);
    // Same frame: marked, but every query still works.
    answeredInFrame = targetHandle && childHandle && counterHandle && target.IsDestroyed() && child.IsDestroyed() &&
                      target.GetComponent<Counter>() == &counter && parent.transform().Find("target/child") &&
                      target.name() == "target";
  });
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_TRUE(answeredInFrame);

  // After the frame: gone, with its child, from the scene and from its parent.
  EXPECT_FALSE(targetHandle);
  EXPECT_EQ(targetHandle.get(), nullptr);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(counterHandle);
  EXPECT_EQ(parent.transform().childCount(), 0);
  EXPECT_EQ(parent.transform().Find("target"), nullptr);
  EXPECT_EQ(s.objectCount(), 2u);  // parent and killer
  EXPECT_EQ(s.ObjectsInHierarchyOrder().size(), 2u);
}

// Counts its OnDestroy calls in a counter that outlives it.
class CountsDestroy : public Component {
 public:
  explicit CountsDestroy(int& count) : count_(count) {}
  void OnDestroy() override { ++count_; }

 private:
  int& count_;
};

TEST(Destroy, OnDestroyRunsOnceAtTheEndOfTheFrame) {
  Engine e;
  Scene& s = e.activeScene();
  int destroyedCount = 0;
  int seenInFrame = -1;
  GameObject& target = s.CreateObject("target");
  target.AddComponent<CountsDestroy>(destroyedCount);
  s.CreateObject("child", &target.transform()).AddComponent<CountsDestroy>(destroyedCount);
  s.CreateObject("killer").AddComponent<AtFrame>(2, [&] {
    e.Destroy(target);
    e.Destroy(target);  // twice is harmless
  });
  s.CreateObject("watch").AddComponent<AtFrame>(2, [&] { seenInFrame = destroyedCount; });
  e.Frame(kFrame);
  e.Frame(kFrame);
  EXPECT_EQ(seenInFrame, 0);     // not before the end of the frame
  EXPECT_EQ(destroyedCount, 2);  // target and child, once each
  e.Frame(kFrame);
  EXPECT_EQ(destroyedCount, 2);
}

TEST(Destroy, OutsideAFrameAppliesAtOnce) {
  Engine e;
  GameObject& o = e.activeScene().CreateObject("o");
  Handle<GameObject> h = o.handle();
  e.Destroy(o);
  EXPECT_FALSE(h);
  EXPECT_EQ(e.activeScene().objectCount(), 0u);
}

// Destroys another object from its own OnDestroy.
class TakesAlong : public Component {
 public:
  explicit TakesAlong(GameObject& other) : other_(other.handle()) {}
  void OnDestroy() override {
    if (GameObject* o = other_.get()) engine().Destroy(*o);
  }

 private:
  Handle<GameObject> other_;
};

TEST(Destroy, DestroyFromOnDestroyOutsideAFrame) {
  Engine e;
  GameObject& b = e.activeScene().CreateObject("b");
  GameObject& a = e.activeScene().CreateObject("a");
  a.AddComponent<TakesAlong>(b);
  int bDestroyed = 0;
  b.AddComponent<CountsDestroy>(bDestroyed);
  Handle<GameObject> ha = a.handle(), hb = b.handle();
  e.Destroy(a);
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hb);
  EXPECT_EQ(bDestroyed, 1);
  EXPECT_EQ(e.activeScene().objectCount(), 0u);
}

TEST(Destroy, DestroyFromOnDestroyInAFrameGoesAtTheSameFrameEnd) {
  Engine e;
  GameObject& b = e.activeScene().CreateObject("b");
  int bDestroyed = 0;
  b.AddComponent<CountsDestroy>(bDestroyed);
  GameObject& a = e.activeScene().CreateObject("a");
  a.AddComponent<TakesAlong>(b);
  Handle<GameObject> ha = a.handle(), hb = b.handle();
  e.activeScene().CreateObject("killer").AddComponent<AtFrame>(1, [&] { e.Destroy(a); });
  e.Frame(kFrame);
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hb);
  EXPECT_EQ(bDestroyed, 1);  // b was not freed without its OnDestroy
  e.Frame(kFrame);
  EXPECT_EQ(bDestroyed, 1);
}

// Destroys its own object in its creation step, then keeps using itself.
class SelfDestructOnAwake : public Component {
 public:
  void Awake() override {
    engine().Destroy(gameObject());
    afterDestroy = gameObject().name() + " asked";
  }
  std::string afterDestroy;
};

TEST(Destroy, DestroyInACreationStepOutsideAFrameWaitsForTheFrameEnd) {
  Engine e;
  Handle<GameObject> doomed;
  e.SetBuild({SceneEntry{"level", [&](Scene& s, std::string&) {
                           GameObject& o = s.CreateObject("doomed");
                           o.AddComponent<SelfDestructOnAwake>();
                           o.AddComponent<Counter>();
                           doomed = o.handle();
                           s.CreateObject("other").AddComponent<Counter>();
                           return true;
                         }}});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  // The object outlived its own creation step, and the rest of the scene was created.
  ASSERT_TRUE(doomed);
  EXPECT_TRUE(doomed->IsDestroyed());
  EXPECT_EQ(doomed->GetComponent<SelfDestructOnAwake>()->afterDestroy, "doomed asked");
  EXPECT_TRUE(e.FindObjectOfType<Counter>()->awoken());
  e.Frame(kFrame);
  EXPECT_FALSE(doomed);
  EXPECT_EQ(e.activeScene().objectCount(), 1u);
}

TEST(Handles, EmptyAndResetHandlesReadNone) {
  Engine e;
  Handle<GameObject> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_FALSE(HandleOf<Counter>(nullptr));
  GameObject& o = e.activeScene().CreateObject("o");
  Counter& c = o.AddComponent<Counter>();
  Handle<Component> asBase = HandleOf<Component>(&c);
  EXPECT_EQ(asBase.cast<Counter>().get(), &c);
  EXPECT_FALSE(asBase.cast<AtFrame>());
  Handle<GameObject> h = o.handle();
  EXPECT_EQ(h, o.handle());
  h.reset();
  EXPECT_FALSE(h);
  Handle<Counter> cast = asBase.cast<Counter>();
  e.Destroy(o);
  EXPECT_FALSE(cast);
  EXPECT_FALSE(asBase);
}

#ifndef NDEBUG
// Reaching through a handle whose target is gone is a programmer error, caught where it happens
// rather than as a null access somewhere later.
TEST(HandlesDeathTest, DereferencingAGoneTargetAsserts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Engine e;
  GameObject& o = e.activeScene().CreateObject("o");
  Handle<Counter> h = HandleOf(&o.AddComponent<Counter>());
  EXPECT_EQ(h->updates, 0);
  e.Destroy(o);
  EXPECT_DEATH(++h->updates, "destroyed or was never set");
  Handle<GameObject> none;
  EXPECT_DEATH((void)(*none).name(), "destroyed or was never set");
}
#endif

// Waits in its Start and records when (if ever) it continues.
class Waiter : public Component {
 public:
  explicit Waiter(float seconds) : seconds_(seconds) {}
  void Start() override {
    After(seconds_, [this] { resumedAt = static_cast<int>(engine().time().frameCount()); });
  }
  int resumedAt = -1;

 private:
  float seconds_;
};

TEST(Destroy, TimedStepsOfADestroyedObjectNeverResume) {
  Engine e;
  Scene& s = e.activeScene();
  GameObject& owner = s.CreateObject("owner");
  owner.AddComponent<Waiter>(0.5f);
  GameObject& child = s.CreateObject("child", &owner.transform());
  child.AddComponent<Waiter>(0.5f);
  bool ran = false;
  // A step made through Time::Wait directly, owned by the child.
  e.time().Wait(child, 0.2f, [&] { ran = true; });
  s.CreateObject("killer").AddComponent<AtFrame>(10, [&] { e.Destroy(owner); });
  for (int i = 0; i < 9; ++i) e.Frame(kFrame);
  EXPECT_EQ(e.time().PendingWaits(), 3);
  for (int i = 0; i < 60; ++i) e.Frame(kFrame);
  EXPECT_FALSE(ran);
  EXPECT_EQ(e.time().PendingWaits(), 0);
}

TEST(Destroy, SurvivorsTimedStepsStillResume) {
  Engine e;
  Scene& s = e.activeScene();
  GameObject& doomed = s.CreateObject("doomed");
  doomed.AddComponent<Waiter>(0.5f);
  Waiter& kept = s.CreateObject("kept").AddComponent<Waiter>(0.5f);
  s.CreateObject("killer").AddComponent<AtFrame>(5, [&] { e.Destroy(doomed); });
  for (int i = 0; i < 40; ++i) e.Frame(kFrame);
  EXPECT_EQ(kept.resumedAt, 31);  // made in frame 1, due 30 frames later
}

}  // namespace
