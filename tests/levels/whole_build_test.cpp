// The whole shipped build played in one run from a fresh store, as a new player would: scene 0,
// every level in build order through the real taps of its solution, and round again to level 1.
// Watched through the trace: the stored progress, the analytics events, the music and the
// achievement that the build order gives each level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "app/HeadlessRunner.h"
#include "core/PrefsConfig.h"
#include "level/SolutionManager.h"
#include "levels/shipped_levels.h"
#include "platform/Engine.h"
#include "platform/services/Achievements.h"

namespace {

std::string Text(const engine::TraceEvent& ev, const char* key) {
  const engine::TraceValue* v = ev.Find(key);
  const std::string* s = v ? std::get_if<std::string>(&v->value) : nullptr;
  return s ? *s : std::string();
}

// What a player's run leaves in the trace.
struct RunRecord {
  std::vector<int> scenes;          // every scene that became active, in order
  std::vector<int> levelsFinished;  // "levelNumberFinished" of each "LevelProgressEvent"
  std::vector<std::string> achievements;
  int otherAnalytics = 0;
  std::string playlist;    // the music playlist last switched to
  int progressWrites = 0;  // writes of "level_progress"

  void Listen(engine::Engine& e) {
    e.trace().AddListener([this](const engine::TraceEvent& ev) {
      if (ev.type == "scene") {
        scenes.push_back(std::get<int>(ev.Find("index")->value));
      } else if (ev.type == "analytics") {
        if (Text(ev, "name") != "LevelProgressEvent") {
          ++otherAnalytics;
          return;
        }
        nlohmann::json values = nlohmann::json::parse(ev.Find("values")->ToJson(), nullptr, false);
        levelsFinished.push_back(values.is_object() && values.size() == 1 && values.contains("levelNumberFinished") &&
                                         values["levelNumberFinished"].is_number_integer()
                                     ? values["levelNumberFinished"].get<int>()
                                     : -1);
      } else if (ev.type == "achievement") {
        achievements.push_back(Text(ev, "name"));
      } else if (ev.type == "playlist" && Text(ev, "op") == "change") {
        playlist = Text(ev, "name");
      } else if (ev.type == "prefs" && Text(ev, "key") == PrefsConfig::LEVEL_PROGRESS) {
        ++progressWrites;
      }
    });
  }
};

// Runs the level's solution up to its expect-complete step; false with the failing step's message.
::testing::AssertionResult PlayLevel(app::HeadlessRunner& runner, const std::string& stem) {
  std::string error;
  auto steps = shipped::SolutionUntilComplete(stem, &error);
  if (!steps) return ::testing::AssertionFailure() << error;
  for (const app::ScriptStep& step : *steps) {
    std::string message;
    if (runner.RunStep(step, &message) != app::kExitOk)
      return ::testing::AssertionFailure()
             << shipped::SolutionPath(stem).string() << ":" << step.line << ": " << message;
  }
  return ::testing::AssertionSuccess();
}

TEST(WholeBuild, PlaysFromSceneZeroThroughEveryLevelAndRoundToTheFirstAgain) {
  const std::vector<std::string> scenes = shipped::BuildScenes();
  const int n = static_cast<int>(scenes.size());
  ASSERT_EQ(n, 41) << "the bootstrap and the forty levels of the pack";

  app::RunnerOptions options;
  options.buildFile = (shipped::LevelsDir() / "build.json").string();
  app::HeadlessRunner runner(options);
  std::string error;
  ASSERT_TRUE(runner.Start(&error)) << error;
  engine::Engine& e = runner.engine();
  RunRecord run;
  run.Listen(e);

  // A first launch goes from the bootstrap (already loaded by Start) to level 1.
  ASSERT_TRUE(runner.Settle());
  std::vector<int> expectedScenes{1};
  for (int level = 1; level < n; ++level) {
    const std::string stem = shipped::Stem(scenes[level]);
    SCOPED_TRACE(stem);
    ASSERT_EQ(e.activeSceneBuildIndex(), level);
    SolutionManager* solution = SolutionManager::Get();
    ASSERT_NE(solution, nullptr);
    EXPECT_EQ(e.prefs().GetInt(PrefsConfig::LAST_LEVEL), level);
    EXPECT_EQ(solution->IsLastLevel(), level == n - 1);
    // The last two scenes of the build play the finish music, every other level the level music.
    EXPECT_EQ(run.playlist, level >= n - 2 ? "finish" : "new playlist");

    ASSERT_TRUE(PlayLevel(runner, stem));
    // Only finishing the last level unlocks the achievement, when its finish starts.
    EXPECT_EQ(run.achievements.size(), level == n - 1 ? 1u : 0u);
    EXPECT_EQ(run.levelsFinished.size(), static_cast<size_t>(level - 1)) << "reported before the level was left";

    // The finish runs, the level moves out, the next one loads; after the last, level 1 again.
    ASSERT_TRUE(runner.Settle());
    const int next = level == n - 1 ? 1 : level + 1;
    expectedScenes.push_back(next);
    EXPECT_EQ(e.activeSceneBuildIndex(), next);
    EXPECT_EQ(e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS), level + 1);
    ASSERT_EQ(run.levelsFinished.size(), static_cast<size_t>(level));
    EXPECT_EQ(run.levelsFinished.back(), level + 1);
  }
  EXPECT_EQ(run.scenes, expectedScenes);
  EXPECT_EQ(run.achievements, std::vector<std::string>{"VEVU_RUVA"});
  EXPECT_TRUE(e.service<engine::Achievements>().IsAchieved("VEVU_RUVA"));
  EXPECT_EQ(run.otherAnalytics, 0);
  EXPECT_EQ(run.progressWrites, n - 1);

  // Round again: level 1 fresh, with the level music; finishing it once more is behind the stored
  // progress, so nothing is stored or sent, and play goes on to level 2.
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  ASSERT_NE(SolutionManager::Get(), nullptr);
  EXPECT_FALSE(SolutionManager::Get()->IsLevelComplete());
  EXPECT_EQ(run.playlist, "new playlist");
  EXPECT_EQ(e.prefs().GetInt(PrefsConfig::LAST_LEVEL), 1);
  ASSERT_TRUE(PlayLevel(runner, shipped::Stem(scenes[1])));
  ASSERT_TRUE(runner.Settle());
  EXPECT_EQ(e.activeSceneBuildIndex(), 2);
  EXPECT_EQ(run.scenes.back(), 2);
  EXPECT_EQ(e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS), n);
  EXPECT_EQ(run.levelsFinished.size(), static_cast<size_t>(n - 1));
  EXPECT_EQ(run.progressWrites, n - 1);
  EXPECT_EQ(run.achievements.size(), 1u);
}

}  // namespace
