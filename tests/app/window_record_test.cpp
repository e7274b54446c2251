// The window game's frames run on real time. Its frame loop, driven here by a fake window with an
// uneven clock, records every frame's step with the taps; the record, replayed headlessly, must
// end where the window run ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../levels/shipped_levels.h"
#include "app/HeadlessRunner.h"
#include "app/PlayLoop.h"
#include "core/PrefsConfig.h"
#include "input/ITouchable.h"
#include "level/Camera_Manager.h"
#include "level/LevelHistory.h"
#include "level/SolutionManager.h"
#include "mechanics/rotator/Rotator.h"
#include "platform/Engine.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/services/DataDirectory.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(FrameClock, GivesWholeTicksThatKeepUpWithRealTimeAndClampsAStall) {
  struct Case {
    const char* name;
    std::vector<double> intervals;  // real seconds between readings
    std::set<int> ticks;            // every step, in ticks
  };
  const Case cases[] = {
      {"60 Hz", std::vector<double>(100, 1.0 / 60), {24}},
      {"144 Hz", std::vector<double>(100, 1.0 / 144), {10}},
      {"60 Hz with jitter", {0.0166, 0.0168, 0.0165, 0.0169, 0.0167, 0.0166}, {24}},
      {"75 Hz", std::vector<double>(100, 1.0 / 75), {19, 20}},
      {"a stall", {1.0 / 60, 3.0, 1.0 / 60}, {24, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameClock clock(100.0);
    double now = 100.0, real = 0, game = 0;
    std::set<int> seen;
    for (double dt : c.intervals) {
      now += dt;
      real += std::min(dt, static_cast<double>(FrameClock::kMaxStep));
      float step = clock.Step(now);
      int ticks = static_cast<int>(std::lround(step * FrameClock::kTicksPerSecond));
      EXPECT_EQ(step, static_cast<float>(ticks) / FrameClock::kTicksPerSecond) << "a step is whole ticks";
      seen.insert(ticks);
      game += step;
    }
    EXPECT_EQ(seen, c.ticks);
    EXPECT_NEAR(game, real, 0.5 / FrameClock::kTicksPerSecond + 1e-5) << "game time keeps up";
  }
  // The headless runner's step is 24 ticks, to the bit.
  FrameClock clock(0);
  EXPECT_EQ(clock.Step(1.0 / 60), 1.0f / 60.0f);
}

// A window with no display: a clock that runs unevenly (work, oversleeping, a hitch now and then
// and one long stall), and a player who taps what can be tapped and once presses U.
class FakeWindow final : public PlayWindow {
 public:
  FakeWindow(engine::Engine& e, unsigned seed, int taps) : e_(e), rng_(seed), tapsLeft_(taps) {}

  double Now() override { return now_; }
  void Sleep(double seconds) override { now_ += std::max(seconds, 0.0) + Uniform(0, 0.003); }
  void PumpEvents(engine::PointerTracker& pointer) override {
    ++frame_;
    now_ += Uniform(0, 0.004) + (frame_ % 97 == 0 ? 0.04 : 0) + (frame_ == 400 ? 0.5 : 0);
    if (held_) {
      pointer.MouseButton(false, at_, false);
      held_ = false;
    } else if (frame_ >= nextTap_ && tapsLeft_ > 0 && Tap(pointer)) {
      --tapsLeft_;
      if (tapsLeft_ == 3) pointer.KeyPressed(engine::Key::U);
      nextTap_ = frame_ + 5 + static_cast<int>(rng_() % 60);
      if (tapsLeft_ == 0) closeAt_ = frame_ + 300;  // time for the last tap's turn to end
    }
  }
  bool CloseRequested() override { return frame_ >= closeAt_; }
  int DrawableWidth() override { return 1280; }
  int DrawableHeight() override { return 720; }
  bool Draw(engine::Engine&) override { return false; }
  void Swap() override {}

 private:
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  bool Tap(engine::PointerTracker& pointer) {
    SolutionManager* sm = SolutionManager::Get();
    Camera_Manager* cm = Camera_Manager::Get();
    engine::Camera* cam = cm ? cm->GetActiveCamera() : nullptr;
    if (!sm || !cam || sm->IsLevelComplete()) return false;
    // Every other tap on a rotator: a tap that comes while its part still turns is refused, and
    // must be refused again in the replay.
    std::vector<engine::Vector3> targets, rotators;
    for (engine::GameObject* o : e_.activeScene().ObjectsInHierarchyOrder()) {
      if (!o->activeInHierarchy() || !o->GetComponent<ITouchable>()) continue;
      targets.push_back(o->transform().position());
      if (o->GetComponent<Rotator>()) rotators.push_back(o->transform().position());
    }
    if (targets.empty()) return false;
    const std::vector<engine::Vector3>& from = !rotators.empty() && rng_() % 2 ? rotators : targets;
    engine::Vector3 p = cam->WorldToScreenPoint(from[rng_() % from.size()]);
    at_ = {p.x, p.y};
    pointer.MouseButton(true, at_, false);
    held_ = true;
    return true;
  }

  engine::Engine& e_;
  std::mt19937 rng_;
  int tapsLeft_;
  double now_ = 1000;
  int frame_ = 0, nextTap_ = 200, closeAt_ = 1 << 30;
  bool held_ = false;
  engine::Vector2 at_;
};

std::string WithoutFrame(const std::string& dump) {
  return std::regex_replace(dump, std::regex("^\\{\"frame\":[0-9]+,"), "{");
}

// The first level of the build with a rotator: its turns make the taps' timing matter.
int RotatorLevel() {
  std::vector<std::string> scenes = shipped::BuildScenes();
  for (size_t i = 1; i < scenes.size(); ++i)
    if (shipped::ReadText(shipped::LevelsDir() / scenes[i]).find("\"Rotator\"") != std::string::npos)
      return static_cast<int>(i);
  return 1;
}

TEST(WindowRecord, AWindowRunOnAnUnevenClockReplayedHeadlesslyEndsInTheSameDump) {
  const fs::path data = fs::temp_directory_path() / ("cubepress-window-record-" + std::to_string(::getpid()));
  const int level = RotatorLevel();
  bool compared = false;
  for (unsigned seed = 1; seed <= 4 && !compared; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::remove_all(data);
    fs::create_directories(data);
    engine::SetUserDataDirectoryOverride(data);
    engine::FilePrefsStore(engine::FilePrefsStore::DefaultPath()).SetInt(PrefsConfig::LAST_LEVEL, level);

    std::string windowDump;
    LevelRecord record;
    {
      engine::Engine e;
      std::string error;
      ASSERT_TRUE(SetUpPlayerGame(e, &error)) << error;
      FakeWindow window(e, seed, 16);
      RunPlayLoop(e, window, false);
      SolutionManager* sm = SolutionManager::Get();
      // Random taps that happened to solve the level leave nothing to replay: another seed.
      if (e.activeSceneBuildIndex() != level || !sm || sm->IsLevelComplete()) continue;
      windowDump = WithoutFrame(DumpState(e));
      record = e.service<LevelHistory>().record();
    }
    engine::SetUserDataDirectoryOverride(fs::path());
    ASSERT_GE(record.taps.size(), 3u);
    std::set<float> steps(record.steps.begin(), record.steps.end());
    ASSERT_GT(steps.size(), 3u) << "the window's steps were uneven";
    EXPECT_TRUE(steps.count(FrameClock::kMaxStep)) << "the stall was clamped";

    RunnerOptions options;
    options.dataDir = data.string();
    HeadlessRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.Start(&error)) << error;
    ASSERT_TRUE(runner.Settle());
    EXPECT_EQ(runner.engine().activeSceneBuildIndex(), level);
    EXPECT_EQ(WithoutFrame(runner.DumpState()), windowDump);
    compared = true;
  }
  engine::SetUserDataDirectoryOverride(fs::path());
  fs::remove_all(data);
  EXPECT_TRUE(compared) << "every seed solved the level";
}

}  // namespace
}  // namespace app
