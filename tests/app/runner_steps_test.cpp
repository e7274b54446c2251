// The runner's steps on a shipped level: offsets, taps and keys in one frame, --keep-going.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/HeadlessRunner.h"
#include "input/Guzik.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "ui/UIScript.h"
#include "support/TempFolder.h"

namespace {

const std::string kLevel = std::string(CUBEPRESS_SOURCE_DIR) + "/levels/01-first-steps.json";

// Run and Start each replace the runner, and Step, Pressed and ScreenPoint act on the current one,
// so a test calls one of the first two before the others. Run plays a whole script file; Start
// leaves a live game for Step to drive line by line.
class RunnerSteps : public ::testing::Test {
 protected:
  // The run ends before its folder goes.
  void TearDown() override { runner.reset(); }
  // A run of the first level with `script`; returns the exit code.
  int Run(const std::string& script, bool keepGoing) {
    std::string file = (dir_ / "steps.script").string();
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the runner opens it.
    std::ofstream(file) << script;
    app::RunnerOptions options;
    options.levelFile = kLevel;
    options.scriptFile = file;
    options.keepGoing = keepGoing;
    runner = std::make_unique<app::HeadlessRunner>(options);
    ::testing::internal::CaptureStderr();
    // The runner outlives its run, so Pressed can still look at the scene the script left behind.
    int code = runner->Run();
    stderrText = ::testing::internal::GetCapturedStderr();
    return code;
  }
  // A started run, settled in the level, its trace recorded.
  void Start() {
    app::RunnerOptions options;
    options.levelFile = kLevel;
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    ASSERT_TRUE(runner->Settle());
    ASSERT_EQ(runner->engine().activeSceneBuildIndex(), 1);
    // Turned on last, so the recorded events begin with the test's own steps and hold nothing from
    // the start-up.
    runner->engine().trace().SetRecording(true);
  }
  int Step(const std::string& line) {
    std::string error;
    auto steps = app::ParseScript(line + "\n", "t.script", &error);
    // ASSERT macros need a function returning void, so a line that does not parse is reported here
    // and answered with -1 instead of being run.
    EXPECT_TRUE(steps) << error;
    if (!steps) return -1;
    // Only the first step is run, so a line holds one step; parts joined by + count as one.
    return runner->RunStep(steps->front(), &error);
  }
  // An object that is not found counts as not pressed; one that is found must carry a Guzik.
  bool Pressed(const std::string& name) {
    engine::GameObject* o = runner->FindObject(name);
    return o && o->GetComponent<Guzik>()->IsPressed();
  }
  engine::Vector3 ScreenPoint(const std::string& name) {
    return Camera_Manager::Get()->GetActiveCamera()->WorldToScreenPoint(runner->FindObject(name)->transform().position());
  }

  test_support::TempFolder folder_{"cubepress-steps"};
  const std::filesystem::path dir_ = folder_.path();
  std::unique_ptr<app::HeadlessRunner> runner;
  std::string stderrText;
};

TEST_F(RunnerSteps, KeepGoingRunsPastFailedExpectationsButNotPastOtherFailures) {
  struct Case {
    const char* name;
    const char* script;
    bool keepGoing;
    int exit;
    // Shows whether the run reached the tap on Guzik 2. The first two cases both exit with 1, and
    // only this and the message count tell stopping from going on.
    bool secondPressed;
    int messages;  // lines on stderr
  } cases[] = {
      {"stops at the first failed expectation", "settle\nexpect-scene 7\ntap Guzik 2\n", false, 1, false, 1},
      {"goes on past each failed expectation",
       "settle\nexpect-scene 7\nexpect-pressed Guzik 1 true\ntap Guzik 2\nexpect-complete\n", true, 1, true, 3},
      {"all passing", "settle\nexpect-scene 1\ntap Guzik 2\nexpect-pressed Guzik 2 true\n", true, 0, true, 0},
      {"a tap of no object still stops", "settle\ntap Nothing Here\ntap Guzik 2\n", true, 1, false, 1},
      {"a later failure of another kind ends the run with its own code",
       "settle\nexpect-scene 7\ndump /nonexistent-folder/state.json\ntap Guzik 2\n", true, 2, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.script, c.keepGoing), c.exit);
    EXPECT_EQ(Pressed("Guzik 2"), c.secondPressed);
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), c.messages) << stderrText;
  }
  Run("settle\nexpect-scene 7\n", true);
  EXPECT_NE(stderrText.find("steps.script:2: expected scene 7, the active scene is 1"), std::string::npos) << stderrText;
}

TEST_F(RunnerSteps, ATapByNameMovesByTheOffsetInPixels) {
  Start();
  engine::Vector3 p = ScreenPoint("Guzik 1");
  ASSERT_EQ(Step("tap Guzik 1 25 -12.5"), app::kExitOk);
  const auto& recorded = runner->engine().trace().recorded();
  auto tap = std::find_if(recorded.begin(), recorded.end(), [](const engine::TraceEvent& ev) { return ev.type == "tap"; });
  ASSERT_NE(tap, recorded.end());
  // With the object at p, the offset 25 -12.5 has to land at p.x + 25, p.y - 12.5; the small
  // tolerance allows for rounding.
  EXPECT_NEAR(std::get<double>(tap->Find("x")->value), p.x + 25, 1e-3);
  EXPECT_NEAR(std::get<double>(tap->Find("y")->value), p.y - 12.5, 1e-3);
  // Far enough off, the tap misses the button.
  ASSERT_EQ(Step("tap Guzik 2 0 400"), app::kExitOk);
  EXPECT_FALSE(Pressed("Guzik 2"));
  // A zero offset hits the same button, so the miss above came from the 400 pixels.
  ASSERT_EQ(Step("tap Guzik 2 0 0"), app::kExitOk);
  EXPECT_TRUE(Pressed("Guzik 2"));
}

TEST_F(RunnerSteps, ATapAndAKeyOnOneLineGoDownInOneFrame) {
  Start();
  UIScript* ui = UIScript::Get();
  ASSERT_NE(ui, nullptr);
  // Escape alone opens the menu; with a tap in its frame the picker closes it again and still
  // presses the button under the pointer.
  ASSERT_EQ(Step("key escape"), app::kExitOk);
  EXPECT_TRUE(ui->isMenuVisible);
  // Escape toggles the menu, so the second press closes it and the joined step below starts from a
  // closed menu.
  ASSERT_EQ(Step("key escape"), app::kExitOk);
  ASSERT_FALSE(ui->isMenuVisible);
  uint64_t before = runner->engine().time().frameCount();
  ASSERT_EQ(Step("tap Guzik 1 + key escape"), app::kExitOk);
  EXPECT_FALSE(ui->isMenuVisible);
  EXPECT_TRUE(Pressed("Guzik 1"));
  EXPECT_EQ(runner->engine().time().frameCount(), before + 2) << "the press frame and the release frame";
  // Taken apart, the same two steps leave the menu open.
  ASSERT_EQ(Step("tap Guzik 2"), app::kExitOk);
  ASSERT_EQ(Step("key escape"), app::kExitOk);
  EXPECT_TRUE(ui->isMenuVisible);
}

}  // namespace
