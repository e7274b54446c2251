// The shipped switch and portal levels, through the runner and real taps.
#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "features/blackwhite/BoxScript.h"
#include "input/Guzik.h"
#include "level/Camera_Manager.h"
#include "levels/shipped_levels.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace {

class ShippedWorlds : public ::testing::Test {
 protected:
  std::unique_ptr<app::HeadlessRunner> runner;

  void Start(const std::string& stem) {
    app::RunnerOptions options;
    options.levelFile = (shipped::LevelsDir() / (stem + ".json")).string();
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    ASSERT_TRUE(runner->Settle());
    ASSERT_EQ(runner->engine().activeSceneBuildIndex(), 1);
  }
  int Run(const std::string& text) {
    std::string error;
    auto script = app::ParseScript(text, "test", &error);
    EXPECT_TRUE(script) << error;
    if (!script) return -1;
    for (const app::ScriptStep& step : *script)
      if (int rc = runner->RunStep(step, &error); rc != app::kExitOk) return rc;
    return app::kExitOk;
  }
  Guzik* Button(const std::string& name) {
    for (Guzik* g : runner->engine().FindObjectsOfType<Guzik>())
      if (g->gameObject().name() == name) return g;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  int World() { return Camera_Manager::Get()->GetCurrentWorld(); }
};

TEST_F(ShippedWorlds, TapsAllOverTheScreenInOneWorldNeverReachAnother) {
  Start("35-two-worlds");
  engine::Engine& e = runner->engine();
  // A grid of taps over the whole screen, in world 1 (each tap toggles whatever it hits), with
  // the points near this world's portal left out.
  engine::Camera* cam = Camera_Manager::Get()->GetActiveCamera();
  engine::Vector3 portal = cam->WorldToScreenPoint(Button("Triangle A")->transform().parent()->Find("Portal Out")->position());
  // The portal's touch target grows on screen as the camera zooms in.
  const float nearPortal = 150 * 5 / cam->orthographicSize;
  for (int y = 20; y < e.screen().height; y += 60)
    for (int x = 20; x < e.screen().width; x += 60) {
      if (engine::Vector2::Distance({portal.x, portal.y}, {static_cast<float>(x), static_cast<float>(y)}) < nearPortal) continue;
      runner->TapAt(static_cast<float>(x), static_cast<float>(y));
      ASSERT_EQ(World(), 1) << "a tap at " << x << "," << y << " took the portal";
      EXPECT_FALSE(Button("Square A")->pressed);
      EXPECT_FALSE(Button("Square B")->pressed);
    }
  // Naming another world's button is refused rather than tapped from beyond the screen.
  EXPECT_EQ(Run("tap Square A\n"), app::kExitExpectation);
  EXPECT_EQ(Run("tap Portal Out\nwait 0.8\n"), app::kExitOk);
  EXPECT_EQ(World(), 2);
  EXPECT_EQ(Run("tap Triangle A\n"), app::kExitExpectation);
  EXPECT_EQ(Run("tap Square A\n"), app::kExitOk);
  EXPECT_TRUE(Button("Square A")->pressed);
}

TEST_F(ShippedWorlds, EachPortalLinksItsPairOfWorlds) {
  Start("36-three-worlds");
  EXPECT_EQ(Run("tap To Three\nwait 0.8\n"), app::kExitOk);
  EXPECT_EQ(World(), 3);
  EXPECT_EQ(Run("tap Three To Two\nwait 0.8\n"), app::kExitOk);
  EXPECT_EQ(World(), 2);
  EXPECT_EQ(Run("tap Two To One\nwait 0.8\n"), app::kExitOk);
  EXPECT_EQ(World(), 1);
}

TEST_F(ShippedWorlds, TheStoneLevelNeedsItsSwitch) {
  Start("14-the-stone-stays");
  // Without the switch the stone's square breaks the alternating run.
  EXPECT_EQ(Run("tap Square A\ntap Square B\ntap Square C\ntap Square D\n"), app::kExitOk);
  EXPECT_FALSE(Button("Square A")->pressed);
  EXPECT_TRUE(Button("Square D")->pressed);
  int black = 0;
  for (BoxScript* b : runner->engine().FindObjectsOfType<BoxScript>()) black += b->isBlack;
  EXPECT_EQ(black, 1);
}

}  // namespace
