// Portals on a scene built in code: three cameras tagged for the worlds, a portal of type 1
// (worlds 1 and 2) and one of type 2 (worlds 1 and 3).
#include <gtest/gtest.h>

#include "level/solution_fixture.h"
#include "mechanics/portal/Guzik_Portal.h"

namespace {

using rules_test::Number;

// Each test starts on the level scene, one frame in and with an empty trace, so the sounds and
// events it counts come from its own taps. The helpers search the live scene on each call and keep
// no pointers.
class Portals : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    auto build = [](engine::Scene& s, std::string&) {
      rules_test::LevelPlan plan;
      plan.boxes = rules_test::Row(1);
      rules_test::BuildLevel(s, plan);  // its camera is "Cam_1", with the camera manager
      for (const char* tag : {"Cam_2", "Cam_3"}) {
        engine::GameObject& cam = s.CreateObject(tag);
        cam.SetTag(tag);
        // Only Cam_1 starts on. A portal acts on whichever of its cameras is enabled, so a second
        // one left on would blur which world it starts from.
        cam.AddComponent<engine::Camera>().enabled = false;
      }
      for (int type : {1, 2}) s.CreateObject("Portal " + std::to_string(type)).AddComponent<Guzik_Portal>().portalType = type;
      return true;
    };
    e.SetBuild({rules_test::BootstrapEntry(), {"level", build}, {"next", build}});
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    // The first frame has to carry the bootstrap at index 0 on to the level at index 1. The second
    // runs the level once before the trace is emptied, which keeps loading events out of the
    // counts.
    Frame();
    ASSERT_EQ(e.activeSceneBuildIndex(), 1);
    Frame();
    e.trace().ClearRecorded();
  }

  Guzik_Portal& Portal(int type) {
    for (Guzik_Portal* p : e.FindObjectsOfType<Guzik_Portal>())
      if (p->portalType == type) return *p;
    throw std::runtime_error("no portal");
  }
  // Finds switched-off cameras too; the tests rely on this to check that a camera is disabled. It
  // throws when the tag is missing, since a reference cannot be null.
  engine::Camera& Cam(const char* tag) {
    for (engine::Camera* c : e.FindObjectsOfType<engine::Camera>())
      if (c->gameObject().CompareTag(tag)) return *c;
    throw std::runtime_error("no camera");
  }
  int World() { return Camera_Manager::Get()->GetCurrentWorld(); }
  // Calls OnClick directly inside a frame, so no picking stands between the tap and the portal's
  // own refusal.
  void Tap(int type) {
    InFrame([&] { Portal(type).OnClick(); });
  }
};

TEST_F(Portals, ASecondTapDuringTheSwitchIsIgnoredAndOneAfterTheCoolDownSwitchesBack) {
  Tap(1);
  RunSeconds(0.3f);
  EXPECT_EQ(World(), 2);
  Tap(1);  // 0.3 s after the first: still teleporting
  EXPECT_EQ(Sounds("new_world"), 1);
  RunSeconds(0.5f);  // 0.8 s after the first
  Tap(1);
  RunSeconds(0.25f);
  EXPECT_EQ(World(), 1);
  EXPECT_TRUE(Cam("Cam_1").enabled);
  EXPECT_FALSE(Cam("Cam_2").enabled);
  EXPECT_EQ(Sounds("new_world"), 2);
  // Three taps but two clicks: the refused one makes no click sound either.
  EXPECT_EQ(Sounds("qel-click-synth-pure"), 2);
  auto click = SoundEvents("qel-click-synth-pure");
  EXPECT_DOUBLE_EQ(Number(*click[0], "volume"), 0.5);
  EXPECT_NEAR(Number(*click[0], "pitch"), 0.8, 1e-6);
  EXPECT_DOUBLE_EQ(Number(*SoundEvents("new_world")[0], "volume"), 0.75);
}

TEST_F(Portals, EachWorldSetsItsOwnLoop) {
  Tap(1);  // to world 2
  RunSeconds(0.3f);
  ASSERT_EQ(World(), 2);
  auto bg1 = SoundEvents("world_bg_1");
  ASSERT_EQ(bg1.size(), 1u);
  EXPECT_NEAR(Number(*bg1[0], "volume"), 0.45, 1e-6);
  EXPECT_EQ(Count("stop_sound", "group", "world_bg_2"), 1);
  EXPECT_EQ(Count("flash"), 1);
  // 0.9 s after the tap, past the cool-down, so portal 1 accepts the next one.
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Tap(1);  // back to world 1: both loops stop, nothing plays
  RunSeconds(0.3f);
  ASSERT_EQ(World(), 1);
  EXPECT_EQ(Count("stop_sound", "group", "world_bg_1"), 1);
  EXPECT_EQ(Count("stop_sound", "group", "world_bg_2"), 1);
  EXPECT_EQ(Sounds("world_bg_1") + Sounds("world_bg_2"), 0);
  e.trace().ClearRecorded();
  // Only 0.3 s after portal 1's tap, yet accepted, because portal 2 keeps its own cool-down.
  Tap(2);  // to world 3
  RunSeconds(0.3f);
  ASSERT_EQ(World(), 3);
  auto bg2 = SoundEvents("world_bg_2");
  ASSERT_EQ(bg2.size(), 1u);
  EXPECT_NEAR(Number(*bg2[0], "volume"), 1.0, 1e-6);
  EXPECT_EQ(Count("stop_sound", "group", "world_bg_1"), 1);
}

TEST_F(Portals, TypeTwoTogglesOnlyTheFirstAndThirdCamera) {
  // The scene sets only portalType; the portal has found both cameras itself.
  EXPECT_EQ(&*Portal(2).cam1, &Cam("Cam_1"));
  EXPECT_EQ(&*Portal(2).cam2, &Cam("Cam_3"));
  Tap(2);
  RunSeconds(0.3f);
  EXPECT_FALSE(Cam("Cam_1").enabled);
  EXPECT_FALSE(Cam("Cam_2").enabled);
  EXPECT_TRUE(Cam("Cam_3").enabled);
  EXPECT_EQ(Camera_Manager::Get()->GetActiveCamera(), &Cam("Cam_3"));
  // From world 3 a type 1 portal finds neither of its cameras on: nothing changes but it plays.
  Tap(1);
  RunSeconds(0.3f);
  EXPECT_EQ(World(), 3);
  EXPECT_FALSE(Cam("Cam_2").enabled);
  EXPECT_EQ(Sounds("new_world"), 2);
}

TEST_F(Portals, RefusedWhileTheSquashRunsAndEachPortalCoolsDownAlone) {
  Tap(1);
  RunSeconds(0.1f);
  Tap(1);
  EXPECT_EQ(Sounds("new_world"), 1);
  EXPECT_TRUE(Portal(1).isTeleporting);
  EXPECT_FALSE(Portal(2).isTeleporting);
  RunSeconds(0.1f);
  EXPECT_NEAR(Portal(1).transform().localScale().x, 0.35f, 1e-5f);
  // Now 0.7 s after the accepted tap. The refused tap at 0.1 s has not kept the portal busy beyond
  // this.
  RunSeconds(0.5f);
  EXPECT_FALSE(Portal(1).isTeleporting);
}

TEST_F(Portals, APortalMakesAPortalLevel) { EXPECT_TRUE(Camera_Manager::Get()->IsPortalLevel()); }

}  // namespace
