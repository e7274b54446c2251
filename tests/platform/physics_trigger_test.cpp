#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics_fixture.h"

namespace physics_test {
namespace {

// Records every trigger event its object hears, as "frame:enter Other" / "frame:exit Other".
struct TriggerLog : engine::Component {
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(BoxCollider& other) override { Write("enter", other); }
  void OnTriggerExit(BoxCollider& other) override { Write("exit", other); }
  void Write(const char* what, BoxCollider& other) {
    log->push_back(std::to_string(engine().time().frameCount()) + ":" + gameObject().name() + " " + what + " " +
                   other.gameObject().name());
  }
};

class Trigger : public PhysicsScene {
 public:
  Trigger()
      : volume(Box("Volume", {0, 0, 0}, {2, 2, 2})), mover(Box("Mover", kFar)) {
    ColliderOf(volume).SetTrigger(true);
    volume.AddComponent<TriggerLog>().log = &events;
    mover.AddComponent<TriggerLog>().log = &events;
  }
  // Runs one frame and returns the events it produced.
  Strings Frame() {
    events.clear();
    Step();
    return events;
  }
  static constexpr Vector3 kFar{10, 0, 0};
  static constexpr Vector3 kInside{0.5f, 0, 0};

  Strings events;
  GameObject& volume;
  GameObject& mover;
};

TEST_F(Trigger, EnterAndLeaveAsABoxMovesInAndOut) {
  EXPECT_EQ(Frame(), Strings{});
  mover.transform().SetPosition(kInside);
  // Both sides hear it: the trigger's object first.
  EXPECT_EQ(Frame(), (Strings{"2:Volume enter Mover", "2:Mover enter Volume"}));
  mover.transform().SetPosition({0.9f, 0, 0});
  EXPECT_EQ(Frame(), Strings{}) << "still overlapping: no second enter";
  mover.transform().SetPosition(kFar);
  EXPECT_EQ(Frame(), (Strings{"4:Volume exit Mover", "4:Mover exit Volume"}));
  EXPECT_EQ(Frame(), Strings{});
}

TEST_F(Trigger, TouchingIsNotOverlapping) {
  // A volume laid flat against a face must not see the box it lies on.
  struct Case {
    Vector3 at;
    bool overlaps;
  };
  const Case cases[] = {
      {{1.5f, 0, 0}, false},            // faces meet at x = 1
      {{1.49f, 0, 0}, true},
      {{1.5f, 1.5f, 1.5f}, false},      // corners meet
      {{1.45f, 1.45f, 1.45f}, true},    // corners dig in by 0.05
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.ToString());
    mover.transform().SetPosition(c.at);
    EXPECT_EQ(Frame().size(), c.overlaps ? 2u : 0u);
    mover.transform().SetPosition(kFar);
    Frame();
  }
}

TEST_F(Trigger, OverlapAtCreationReportsEnterInTheFirstFrame) {
  GameObject& late = Box("Late", {0, 0.5f, 0});
  late.AddComponent<TriggerLog>().log = &events;
  EXPECT_EQ(Frame(), (Strings{"1:Volume enter Late", "1:Late enter Volume"}));
}

TEST_F(Trigger, LeaveWhenTheOtherSideIsSwitchedOff) {
  struct Case {
    const char* name;
    void (*off)(Trigger& t);
    void (*on)(Trigger& t);
  };
  const Case cases[] = {
      {"collider disabled", [](Trigger& t) { ColliderOf(t.mover).enabled = false; },
       [](Trigger& t) { ColliderOf(t.mover).enabled = true; }},
      {"object deactivated", [](Trigger& t) { t.mover.SetActive(false); },
       [](Trigger& t) { t.mover.SetActive(true); }},
      {"trigger deactivated", [](Trigger& t) { t.volume.SetActive(false); },
       [](Trigger& t) { t.volume.SetActive(true); }},
      {"trigger's collider disabled", [](Trigger& t) { ColliderOf(t.volume).enabled = false; },
       [](Trigger& t) { ColliderOf(t.volume).enabled = true; }},
  };
  mover.transform().SetPosition(kInside);
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.off(*this);
    Strings left = Frame();
    // Reported to both sides, the switched-off one included, so that neither keeps stale state.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(left[0].find("Volume exit Mover"), std::string::npos);
    EXPECT_NE(left[1].find("Mover exit Volume"), std::string::npos);
    EXPECT_EQ(Frame(), Strings{});
    c.on(*this);
    EXPECT_EQ(Frame().size(), 2u) << "enters again once back on";
  }
}

TEST_F(Trigger, SwitchedOffAndBackWithinOneFrameReportsNothing) {
  mover.transform().SetPosition(kInside);
  Frame();
  mover.SetActive(false);
  mover.SetActive(true);
  EXPECT_EQ(Frame(), Strings{});
}

TEST_F(Trigger, LeaveWhenDestroyedWhileBothSidesStillAnswer) {
  // The leave must come before the object's own OnDestroy and while both objects are alive.
  struct DestroyLog : engine::Component {
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override { log->push_back("destroy " + gameObject().name()); }
  };
  mover.AddComponent<DestroyLog>().log = &events;
  mover.transform().SetPosition(kInside);
  Frame();
  struct Killer : engine::Component {
    GameObject* target = nullptr;
    void Update() override {
      if (target) engine().Destroy(*target);
      target = nullptr;
    }
  };
  e.activeScene().CreateObject("Killer").AddComponent<Killer>().target = &mover;
  EXPECT_EQ(Frame(), (Strings{"2:Volume exit Mover", "2:Mover exit Volume", "destroy Mover"}));
  EXPECT_EQ(Frame(), Strings{});
}

TEST_F(Trigger, LeaveWhenTheTriggerOrAParentIsDestroyed) {
  GameObject& holder = e.activeScene().CreateObject("Holder");
  GameObject& child = Box("Child", kInside, {0.2f, 0.2f, 0.2f}, Quaternion::Identity(), &holder.transform());
  child.AddComponent<TriggerLog>().log = &events;
  mover.transform().SetPosition({-0.5f, 0, 0});
  EXPECT_EQ(Frame().size(), 4u);
  e.Destroy(holder);  // outside a frame: at once
  EXPECT_EQ(events.back(), "1:Child exit Volume");
  events.clear();
  e.Destroy(volume);
  EXPECT_EQ(events, (Strings{"1:Volume exit Mover", "1:Mover exit Volume"}));
  EXPECT_EQ(Frame(), Strings{});
  EXPECT_EQ(physics().colliderCount(), 1u);
}

TEST_F(Trigger, TwoTriggersHearEachOtherOnce) {
  ColliderOf(mover).SetTrigger(true);
  mover.transform().SetPosition(kInside);
  EXPECT_EQ(Frame(), (Strings{"1:Volume enter Mover", "1:Mover enter Volume"}));
}

TEST_F(Trigger, PairsAreByColliderButNeverWithinOneObject) {
  // A second, solid collider on the volume's own object overlaps its trigger: no self pair.
  BoxCollider& solid = volume.AddComponent<BoxCollider>();
  EXPECT_EQ(Frame(), Strings{});
  // A visiting trigger meets both colliders of the volume: two pairs, each reported.
  ColliderOf(mover).SetTrigger(true);
  mover.transform().SetPosition(kInside);
  EXPECT_EQ(Frame(), (Strings{"2:Volume enter Mover", "2:Mover enter Volume", "2:Mover enter Volume",
                              "2:Volume enter Mover"}));
  solid.enabled = false;
  EXPECT_EQ(Frame(), (Strings{"3:Mover exit Volume", "3:Volume exit Mover"}));
}

TEST_F(Trigger, LeavesComeBeforeEntersWithinAFrame) {
  GameObject& other = Box("Other", kFar);
  other.AddComponent<TriggerLog>().log = &events;
  mover.transform().SetPosition(kInside);
  Frame();
  mover.transform().SetPosition(kFar);
  other.transform().SetPosition(kInside);
  EXPECT_EQ(Frame(), (Strings{"2:Volume exit Mover", "2:Mover exit Volume", "2:Volume enter Other",
                              "2:Other enter Volume"}));
}

TEST_F(Trigger, CallbacksMayChangeTheSceneSafely) {
  // An enter call-back that disables the collider, adds another collider and destroys its
  // visitor: the next frames report the leave once, and nothing dangles (run under ASan).
  struct Reactor : engine::Component {
    void OnTriggerEnter(BoxCollider& other) override {
      if (other.gameObject().name() != "Mover") return;
      other.enabled = false;
      gameObject().AddComponent<BoxCollider>();
      engine().Destroy(other.gameObject());
    }
  };
  volume.AddComponent<Reactor>();
  mover.transform().SetPosition(kInside);
  Strings frame = Frame();
  EXPECT_EQ(frame, (Strings{"1:Volume enter Mover", "1:Mover enter Volume", "1:Volume exit Mover",
                            "1:Mover exit Volume"}));
  EXPECT_EQ(Frame(), Strings{});
}

TEST_F(Trigger, ObjectFreedByACallbackOutsideAFrameNeverHearsAnUnbalancedLeave) {
  // Outside a frame Destroy is immediate. When the volume hears its first visitor and destroys
  // the second one, whose enter is still pending, that second one hears neither enter nor leave.
  struct Bouncer : engine::Component {
    GameObject* victim = nullptr;
    void OnTriggerEnter(BoxCollider&) override {
      if (victim) engine().Destroy(*std::exchange(victim, nullptr));
    }
  };
  GameObject& second = Box("Second", kInside);
  second.AddComponent<TriggerLog>().log = &events;
  volume.AddComponent<Bouncer>().victim = &second;
  mover.transform().SetPosition(kInside);
  physics().UpdateTriggers();
  EXPECT_EQ(events, (Strings{"0:Volume enter Mover", "0:Mover enter Volume"}));
  EXPECT_EQ(physics().colliderCount(), 2u);
}

TEST_F(Trigger, SceneLoadReportsLeavesAcrossTheKeptObjects) {
  // A persistent trigger and a scene box: loading a scene ends the pair with a leave.
  e.DontDestroyOnLoad(volume);
  mover.transform().SetPosition(kInside);
  Frame();
  e.SetBuild({{"Empty", [](engine::Scene&, std::string&) { return true; }}});
  events.clear();
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  EXPECT_EQ(events, (Strings{"1:Volume exit Mover", "1:Mover exit Volume"}));
  EXPECT_EQ(Frame(), Strings{});
}

// The volume and a box in one floating assembly, as a level rests: the assembly is moved every
// frame, which alone changes no pair, so the pass may keep them; every other change must still
// be seen in a frame of the float.
struct FloatingScene {
  static constexpr Vector3 kOutside{1.6f, 0, 0};  // half a unit clear of the volume
  static constexpr Vector3 kInside{0.5f, 0, 0};

  explicit FloatingScene(bool startInside)
      : assembly(e.activeScene().CreateObject("Assembly")),
        part(e.activeScene().CreateObject("Part", &assembly.transform())),
        volume(Box("Volume", {0, 0, 0}, {2, 2, 2}, &assembly.transform())),
        mover(Box("Mover", startInside ? kInside : kOutside, {1, 1, 1}, &part.transform())),
        outsider(Box("Outsider", {20, 0, 0}, {1, 1, 1}, nullptr)) {
    volume.GetComponent<BoxCollider>()->SetTrigger(true);
    volume.AddComponent<TriggerLog>().log = &events;
    for (int i = 0; i < 100; ++i) decor.push_back(&e.activeScene().CreateObject("Decor", &assembly.transform()));
    decor[0]->transform().SetLocalPosition({-1, 0, 0});
  }
  GameObject& Box(const std::string& name, Vector3 local, Vector3 size, engine::Transform* parent) {
    GameObject& o = e.activeScene().CreateObject(name, parent);
    o.transform().SetLocalPosition(local);
    engine::BoxColliderDef def;
    def.size = size;
    o.AddComponent<BoxCollider>(def);
    return o;
  }
  // One frame of the float, after `change`; the events it produced.
  Strings Float(const std::function<void(FloatingScene&)>& change = {}) {
    events.clear();
    height += 0.01f;
    assembly.transform().SetLocalPosition({0, height, 0});
    if (change) change(*this);
    e.Frame(1.0f / 60);
    return events;
  }

  engine::Engine e;
  float height = 0;
  Strings events;
  GameObject& assembly;
  GameObject& part;
  GameObject& volume;
  GameObject& mover;
  GameObject& outsider;
  std::vector<GameObject*> decor;
};

TEST(FloatingTrigger, EveryChangeButTheFloatIsSeen) {
  using Change = std::function<void(FloatingScene&)>;
  using S = FloatingScene;
  struct Case {
    const char* name;
    bool startInside;
    Change change;
    const char* expected;  // the volume's one event, or none
  };
  const Case cases[] = {
      {"the float alone, outside", false, {}, nullptr},
      {"the float alone, inside", true, {}, nullptr},
      {"the box moves in", false, [](S& s) { s.mover.transform().SetLocalPosition(S::kInside); }, "Volume enter Mover"},
      {"its parent moves it in", false, [](S& s) { s.part.transform().SetLocalPosition({-1, 0, 0}); },
       "Volume enter Mover"},
      {"its parent shrinks it in", false, [](S& s) { s.part.transform().SetLocalScale({0.5f, 0.5f, 0.5f}); },
       "Volume enter Mover"},
      {"the volume moves onto it", false, [](S& s) { s.volume.transform().SetLocalPosition({1, 0, 0}); },
       "Volume enter Mover"},
      {"the volume turns onto it", false,
       [](S& s) { s.volume.transform().SetLocalRotation(Quaternion::Euler(0, 0, 45)); },
       "Volume enter Mover"},
      {"its box is moved in", false, [](S& s) { s.mover.GetComponent<BoxCollider>()->SetCenter({-1, 0, 0}); },
       "Volume enter Mover"},
      {"it is re-parented in", false, [](S& s) { s.mover.transform().SetParent(&s.decor[0]->transform(), false); },
       "Volume enter Mover"},
      {"a box is added in", false, [](S& s) { s.part.AddComponent<BoxCollider>(); }, "Volume enter Part"},
      {"a box from outside the assembly comes in", false,
       [](S& s) { s.outsider.transform().SetPosition(s.volume.transform().position()); }, "Volume enter Outsider"},
      {"many other nodes are set too", false,
       [](S& s) {
         for (GameObject* d : s.decor) d->transform().SetLocalPosition({1, 1, 1});
         s.mover.transform().SetLocalPosition(S::kInside);
       },
       "Volume enter Mover"},
      {"its collider is switched off", true, [](S& s) { s.mover.GetComponent<BoxCollider>()->enabled = false; },
       "Volume exit Mover"},
      {"its parent is deactivated", true, [](S& s) { s.part.SetActive(false); }, "Volume exit Mover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FloatingScene s(c.startInside);
    // The start's own enter, then the float alone.
    EXPECT_EQ(s.Float().size(), c.startInside ? 1u : 0u);
    EXPECT_EQ(s.Float(), Strings{});
    Strings seen = s.Float(c.change);
    EXPECT_EQ(seen, c.expected ? Strings{"3:" + std::string(c.expected)} : Strings{});
    EXPECT_EQ(s.Float(), Strings{}) << "the pairs are kept through the float";
  }
}

TEST(FloatingTrigger, TheFloatCarriesTheVolumeOntoABoxOutsideIt) {
  FloatingScene s(false);
  // Just above where the volume's top will be after one more frame of the float.
  s.Float([](FloatingScene& scene) {
    scene.outsider.transform().SetPosition(scene.volume.transform().position() + engine::Vector3{0, 1.505f, 0});
  });
  EXPECT_EQ(s.events, Strings{});
  EXPECT_EQ(s.Float(), Strings{"2:Volume enter Outsider"});
}

}  // namespace
}  // namespace physics_test
