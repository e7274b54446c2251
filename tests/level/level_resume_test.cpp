// Resume mid-level: the taps of the level in progress are kept in the data folder after each
// taken tap, and a game started again comes back to the same pressed buttons.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../levels/shipped_levels.h"
#include "app/HeadlessRunner.h"
#include "input/ITouchable.h"
#include "level/LevelHistory.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "ui/LevelSelect.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder per test, removed after it.
class DataFolder {
 public:
  DataFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("cubepress-resume-" + std::to_string(::getpid()) + "-" + info->name() + "-" + std::to_string(next_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~DataFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path file() const { return path_ / LevelHistory::kResumeFile; }

 private:
  fs::path path_;
  static inline int next_ = 0;
};

std::unique_ptr<app::HeadlessRunner> StartLevel(const std::string& sceneFile, const fs::path& data) {
  app::RunnerOptions options;
  options.levelFile = (shipped::LevelsDir() / sceneFile).string();
  options.dataDir = data.string();
  auto runner = std::make_unique<app::HeadlessRunner>(options);
  std::string error;
  EXPECT_TRUE(runner->Start(&error)) << error;
  return runner;
}

std::string Dump(app::HeadlessRunner& runner) {
  return std::regex_replace(runner.DumpState(), std::regex("^\\{\"frame\":[0-9]+,"), "{");
}

bool LevelComplete() {
  SolutionManager* sm = SolutionManager::Get();
  return sm && sm->IsLevelComplete();
}

// Seeded random taps on what can be tapped, each followed by a few frames; stops before the tap
// that would finish the level is known, so at most `taps` of them.
void PlayRandomTaps(app::HeadlessRunner& runner, const std::string& seed, int taps) {
  engine::Engine& e = runner.engine();
  std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(seed)));
  for (int i = 0; i < taps && !LevelComplete(); ++i) {
    std::vector<std::string> paths;
    for (engine::GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
      if (o->activeInHierarchy() && o->GetComponent<ITouchable>()) paths.push_back(o->HierarchyPath());
    if (paths.empty()) return;
    std::string error;
    runner.Tap(paths[rng() % paths.size()], &error);
    runner.Frames(static_cast<int>(rng() % 40));
  }
}

nlohmann::json ReadJson(const fs::path& file) {
  return nlohmann::json::parse(shipped::ReadText(file), nullptr, false);
}

std::vector<std::string> LogLines(engine::Engine& e, const std::string& containing) {
  std::vector<std::string> out;
  for (const auto& ev : e.trace().recorded())
    if (ev.type == "log") {
      std::string line = ev.ToJsonLine();
      if (line.find(containing) != std::string::npos) out.push_back(line);
    }
  return out;
}

// Runs the level in a child process that plays seeded taps, settles, writes its dump and then
// plays on frame after frame until it is killed with SIGKILL: nothing of an orderly end runs.
// Returns the dump written before the kill, or empty when the child never got there.
std::string PlayAndKill(const std::string& sceneFile, const fs::path& data, int taps) {
  const fs::path dumpFile = data / "before-kill.json";
  pid_t child = ::fork();
  if (child == 0) {
    auto runner = StartLevel(sceneFile, data);
    if (!runner->Settle()) ::_exit(3);
    PlayRandomTaps(*runner, sceneFile, taps);
    if (!runner->Settle()) ::_exit(3);
    {
      std::ofstream out(data / "before-kill.tmp");
      out << Dump(*runner);
    }
    fs::rename(data / "before-kill.tmp", dumpFile);
    for (;;) runner->Frame();
  }
  std::string dump;
  for (int i = 0; i < 1200 && dump.empty(); ++i) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return "";
    if (fs::exists(dumpFile)) dump = shipped::ReadText(dumpFile);
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return dump;
}

TEST(LevelResume, AKillInTheMiddleOfALevelComesBackToTheSameButtonsOnEveryShippedLevel) {
  int resumed = 0;
  for (const std::string& scene : shipped::BuildScenes()) {
    if (scene.rfind("bootstrap", 0) == 0) continue;
    SCOPED_TRACE(scene);
    DataFolder data;
    std::string before = PlayAndKill(scene, data.path(), 6);
    ASSERT_FALSE(before.empty()) << "the child never reached its dump";
    nlohmann::json stored = ReadJson(data.file());
    // A level whose random taps were all refused has nothing to come back to.
    if (!stored.contains("level")) continue;

    auto runner = StartLevel(scene, data.path());
    runner->engine().trace().SetRecording(true);
    ASSERT_TRUE(runner->Settle());
    EXPECT_EQ(Dump(*runner), before);
    EXPECT_EQ(LogLines(runner->engine(), "resume: back to level frame").size(), 1u);
    ++resumed;
  }
  EXPECT_GT(resumed, 10) << "the random taps were nearly all refused: the sample proves little";
}

TEST(LevelResume, UndoAfterAResumeIsExactAndAnUndoneTapIsNotResumed) {
  const std::string scene = shipped::BuildScenes().at(3);
  DataFolder data;
  std::string beforeLast, afterLast;
  {
    auto runner = StartLevel(scene, data.path());
    ASSERT_TRUE(runner->Settle());
    LevelHistory& history = runner->engine().service<LevelHistory>();
    for (int tries = 0; tries < 40 && !LevelComplete(); ++tries) {
      std::string dump = Dump(*runner);
      size_t accepted = 0;
      for (const auto& t : history.taps()) accepted += t.accepted;
      PlayRandomTaps(*runner, scene + std::to_string(tries), 1);
      ASSERT_TRUE(runner->Settle());
      size_t now = 0;
      for (const auto& t : history.taps()) now += t.accepted;
      if (now > accepted && !LevelComplete()) beforeLast = dump;
      if (now >= 3) break;
    }
    ASSERT_FALSE(beforeLast.empty());
    ASSERT_FALSE(LevelComplete());
    afterLast = Dump(*runner);
  }  // dropped without a word: the file holds what the last taken tap wrote

  {
    auto runner = StartLevel(scene, data.path());
    ASSERT_TRUE(runner->Settle());
    EXPECT_EQ(Dump(*runner), afterLast);
    runner->PressKeys({engine::Key::U});
    EXPECT_EQ(Dump(*runner), beforeLast) << "the undo replayed the stored steps as they were";
    ASSERT_TRUE(runner->Settle());
  }
  auto runner = StartLevel(scene, data.path());
  ASSERT_TRUE(runner->Settle());
  EXPECT_EQ(Dump(*runner), beforeLast) << "the undo rewrote the stored taps";
}

TEST(LevelResume, LeavingTheLevelClearsTheStoredTaps) {
  struct Case {
    const char* name;
    std::vector<engine::Key> keys;  // pressed once a tap is stored, or none: the level is solved
  };
  const Case cases[] = {{"restart", {engine::Key::R}}, {"finish", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    const std::string scene = shipped::BuildScenes().at(1);
    auto runner = StartLevel(scene, data.path());
    ASSERT_TRUE(runner->Settle());
    if (c.keys.empty()) {
      std::string error;
      auto steps = shipped::SolutionUntilComplete(shipped::Stem(scene), &error);
      ASSERT_TRUE(steps) << error;
      for (const app::ScriptStep& step : *steps) ASSERT_EQ(runner->RunStep(step, &error), app::kExitOk) << error;
      // The finish still runs: what was stored stays until the level is left for the next one.
      ASSERT_TRUE(runner->Settle());
    } else {
      PlayRandomTaps(*runner, scene, 20);
      ASSERT_TRUE(runner->Settle());
      ASSERT_TRUE(ReadJson(data.file()).contains("level"));
      runner->PressKeys(c.keys);
      ASSERT_TRUE(runner->Settle());
    }
    EXPECT_FALSE(ReadJson(data.file()).contains("level")) << shipped::ReadText(data.file());
    // And the game started again drops in afresh.
    runner.reset();
    auto again = StartLevel(scene, data.path());
    ASSERT_TRUE(again->Settle());
    EXPECT_TRUE(again->engine().service<LevelHistory>().taps().empty());
  }
}

TEST(LevelResume, AStoredRunThatNoLongerFitsTheLevelIsDroppedWithOneLine) {
  const std::string scene = shipped::BuildScenes().at(1);
  // A good record of this level, made by playing it.
  DataFolder source;
  std::string fresh;
  {
    auto runner = StartLevel(scene, source.path());
    ASSERT_TRUE(runner->Settle());
    fresh = Dump(*runner);
    PlayRandomTaps(*runner, scene, 3);
    ASSERT_TRUE(runner->Settle());
  }
  const nlohmann::json good = ReadJson(source.file());
  ASSERT_TRUE(good.contains("taps") && !good["taps"].empty());

  struct Case {
    const char* name;
    std::string contents;
    const char* line;  // in the one line that says so
  };
  nlohmann::json otherFile = good, renamed = good, refused = good, zeroRandom = good;
  zeroRandom["random"] = {0, 0, 0, 0};
  otherFile["fingerprint"] = "fnv1a64:0000000000000000";
  renamed["taps"][0]["name"] = "FloatingAnimation/Par/Box/Not There";
  // A stored tap that the level took, said to have been refused: the replay parts from the run.
  refused["taps"][0]["accepted"] = !good["taps"][0]["accepted"].get<bool>();
  const Case cases[] = {
      {"level file changed", otherFile.dump(), "another version of its file"},
      {"tap on an object that is gone", renamed.dump(), "no longer land"},
      {"tap taken that was refused", refused.dump(), "no longer land"},
      {"a random state the generator cannot leave", zeroRandom.dump(), "/random"},
      {"not JSON", "{\"version\":1,\"level\":", "not valid JSON"},
      {"a number past a double", "{\"version\":1,\"level\":1e400}", "not valid JSON"},
      {"wrong types", R"({"version":1,"level":"1","fingerprint":5,"random":"x","steps":{},"taps":3})", "/level"},
      {"huge", good.dump() + std::string(2u << 20, ' '), "larger than"},
      {"steps beyond the cap", R"({"version":1,"level":1,"fingerprint":"x","random":[1,2,3,4],"steps":[[0.016,999999999]],"taps":[]})",
       "/steps/0/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    {
      std::ofstream out(data.file());
      out << c.contents;
    }
    ::testing::internal::CaptureStderr();
    auto runner = StartLevel(scene, data.path());
    runner->engine().trace().SetRecording(true);
    ASSERT_TRUE(runner->Settle());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_EQ(Dump(*runner), fresh) << "the level starts afresh";
    EXPECT_TRUE(runner->engine().service<LevelHistory>().taps().empty());
    EXPECT_FALSE(ReadJson(data.file()).contains("level")) << "the dropped run is cleared";
  }
}

}  // namespace

namespace {

// The stored progress is the player's own file: damaged or edited by hand, it costs at most one
// line, and the game starts at level 1 with only level 1 reached, as a first start does.
TEST(LevelResume, ADamagedOrHandEditedProgressFileStartsTheGameAtLevelOne) {
  struct Case {
    const char* name;
    std::string contents;
    int lines;  // on stderr: a bad file is set aside with one, odd numbers are only numbers
  };
  const Case cases[] = {
      {"truncated", R"({"version":1,"ints":{"last_level":)", 1},
      {"wrong types", R"({"version":1,"ints":{"last_level":"12","level_progress":[12]}})", 1},
      {"a number past a double", R"({"version":1,"ints":{"level_progress":1e400}})", 1},
      {"huge", R"({"version":1,"ints":{"last_level":12}})" + std::string(2u << 20, ' '), 1},
      {"levels past the build", R"({"version":1,"ints":{"last_level":99999,"level_progress":-7}})", 0},
      {"levels before the build", R"({"version":1,"ints":{"last_level":-3,"level_progress":-2147483648}})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    {
      std::ofstream out(data.path() / "prefs.json", std::ios::binary);
      out << c.contents;
    }
    app::RunnerOptions options;
    options.dataDir = data.path().string();
    ::testing::internal::CaptureStderr();
    app::HeadlessRunner runner(options);
    std::string error;
    const bool started = runner.Start(&error);
    const bool settled = started && runner.Settle();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << error;
    ASSERT_TRUE(settled);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.lines) << err;
    EXPECT_EQ(runner.engine().activeSceneBuildIndex(), 1);
    ASSERT_NE(LevelSelect::Get(), nullptr);
    EXPECT_EQ(LevelSelect::Get()->ReachedLevels(), std::vector<int>{1});
  }
}

}  // namespace
