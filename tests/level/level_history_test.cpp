// Undo and restart on the shipped levels: a level's state is its start plus the taps made on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../levels/shipped_levels.h"
#include "app/HeadlessRunner.h"
#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"
#include "input/ITouchable.h"
#include "input/KeyboardFocus.h"
#include "level/LevelHistory.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "support/Placements.h"

namespace {

// Everything a player could tell apart: the runner's dump (less its frame number) and where every
// object of the level stands, bit for bit.
std::string Snapshot(app::HeadlessRunner& runner) {
  std::string dump = std::regex_replace(runner.DumpState(), std::regex("^\\{\"frame\":[0-9]+,"), "{");
  return dump + '\n' + test_support::Placements(runner.engine());
}

using test_support::FirstDifference;

std::vector<std::string> TouchablePaths(engine::Engine& e) {
  std::vector<std::string> out;
  for (engine::GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
    if (o->activeInHierarchy() && o->GetComponent<ITouchable>()) out.push_back(o->HierarchyPath());
  return out;
}

std::unique_ptr<app::HeadlessRunner> StartLevel(const std::string& sceneFile) {
  app::RunnerOptions options;
  options.levelFile = (shipped::LevelsDir() / sceneFile).string();
  auto runner = std::make_unique<app::HeadlessRunner>(options);
  std::string error;
  EXPECT_TRUE(runner->Start(&error)) << error;
  return runner;
}

bool LevelComplete() {
  SolutionManager* sm = SolutionManager::Get();
  return sm && sm->IsLevelComplete();
}

TEST(LevelHistory, SeededRandomTapsUndoneOneByOneGiveBackTheStateBeforeEachTap) {
  constexpr int kTaps = 8;
  int undone = 0;
  for (const std::string& scene : shipped::BuildScenes()) {
    if (scene.rfind("bootstrap", 0) == 0) continue;
    SCOPED_TRACE(scene);
    auto runner = StartLevel(scene);
    ASSERT_TRUE(runner->Settle());
    engine::Engine& e = runner->engine();
    LevelHistory& history = e.service<LevelHistory>();
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(scene)));
    std::vector<std::string> beforeAccepted;  // the state before each accepted tap, in order
    for (int i = 0; i < kTaps && !LevelComplete(); ++i) {
      std::vector<std::string> paths = TouchablePaths(e);
      ASSERT_FALSE(paths.empty());
      std::string before = Snapshot(*runner);
      size_t tapsBefore = history.taps().size();
      std::string error;
      // Some taps come while a part is still turning: those are refused, and must stay refused.
      if (!runner->Tap(paths[rng() % paths.size()], &error)) continue;
      if (history.taps().size() > tapsBefore && history.taps().back().accepted) beforeAccepted.push_back(before);
      runner->Frames(static_cast<int>(rng() % 40));
    }
    if (LevelComplete()) {
      // Undo is not offered once the finish runs; the last tap solved the level.
      ASSERT_FALSE(history.RequestUndo());
      continue;
    }
    ASSERT_TRUE(runner->Settle());
    while (!beforeAccepted.empty()) {
      ASSERT_EQ(history.UndoRefusal(), nullptr);
      runner->PressKeys({engine::Key::U});
      EXPECT_EQ(FirstDifference(Snapshot(*runner), beforeAccepted.back()), "") << beforeAccepted.size() << " taps left";
      ++undone;
      beforeAccepted.pop_back();
      // The level floats on from there: taps are taken again once it has settled.
      ASSERT_TRUE(runner->Settle());
    }
    EXPECT_STREQ(history.UndoRefusal(), "no tap to undo");
  }
  EXPECT_GT(undone, 20) << "the random taps were nearly all refused: the sample proves little";
}

TEST(LevelHistory, UndoIsRefusedDuringTheDropInAndAfterCompletionAndRestartWhileTheFinishRuns) {
  auto runner = StartLevel("01-first-steps.json");
  engine::Engine& e = runner->engine();
  LevelHistory& history = e.service<LevelHistory>();
  runner->Frames(30);
  EXPECT_STREQ(history.UndoRefusal(), "the level is moving in or out");
  ASSERT_TRUE(runner->Settle());
  std::string error;
  for (const char* name : {"Guzik 1", "Guzik 2", "Guzik 3", "Guzik 4"}) ASSERT_TRUE(runner->Tap(name, &error)) << error;
  ASSERT_TRUE(LevelComplete());
  EXPECT_STREQ(history.UndoRefusal(), "the level is complete");
  uint64_t loads = 0;
  e.trace().SetRecording(true);
  runner->PressKeys({engine::Key::R});
  runner->PressKeys({engine::Key::CtrlZ});
  for (const auto& ev : e.trace().recorded()) loads += ev.type == "scene";
  EXPECT_EQ(loads, 0u) << "neither a restart nor an undo loads the level while it finishes";
  EXPECT_TRUE(LevelComplete());
}

TEST(LevelHistory, UndoWaitsForATurnToEndAndThenTakesBackTheTurn) {
  auto runner = StartLevel("17-turn-around.json");
  ASSERT_TRUE(runner->Settle());
  LevelHistory& history = runner->engine().service<LevelHistory>();
  std::string before = Snapshot(*runner);
  std::string error;
  ASSERT_TRUE(runner->Tap("Rotator", &error)) << error;
  EXPECT_STREQ(history.UndoRefusal(), "a part is moving");
  runner->PressKeys({engine::Key::U});
  EXPECT_EQ(history.taps().size(), 1u) << "the refused undo kept the turn";
  ASSERT_TRUE(runner->Settle());
  ASSERT_NE(FirstDifference(Snapshot(*runner), before), "");
  runner->PressKeys({engine::Key::U});
  EXPECT_EQ(FirstDifference(Snapshot(*runner), before), "");
}

// The undo key is read before the taps of its frame, and the undo runs after the frame: a tap of
// that frame which finished the level or started a turn is not taken back.
TEST(LevelHistory, AnUndoInTheFrameOfATapThatFinishesTheLevelOrStartsATurnIsRefused) {
  struct Case {
    const char* scene;
    std::vector<const char*> before;  // taps first, each in a frame of its own
    const char* last;                 // the tap in the frame of the undo key
    const char* why;
  };
  const Case cases[] = {
      {"01-first-steps.json", {"Guzik 1", "Guzik 2", "Guzik 3"}, "Guzik 4", "the level is complete"},
      {"17-turn-around.json", {"Square A"}, "Rotator", "a part is moving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    auto runner = StartLevel(c.scene);
    ASSERT_TRUE(runner->Settle());
    engine::Engine& e = runner->engine();
    LevelHistory& history = e.service<LevelHistory>();
    std::string error;
    for (const char* name : c.before) ASSERT_TRUE(runner->Tap(name, &error)) << error;
    e.trace().SetRecording(true);
    ASSERT_TRUE(runner->Tap(c.last, &error, 0, 0, {engine::Key::U})) << error;
    ASSERT_EQ(history.taps().size(), c.before.size() + 1) << "the tap was taken back";
    EXPECT_TRUE(history.taps().back().accepted);
    bool refused = false;
    for (const auto& ev : e.trace().recorded())
      refused = refused || ev.ToJsonLine().find(std::string("undo refused: ") + c.why) != std::string::npos;
    EXPECT_TRUE(refused);
  }
}

// Enter taps the focused button in the frame of a pointer press on another: two taps in one
// frame, both replayed by a later undo, and both taken back by one undo of that frame.
TEST(LevelHistory, TwoTapsInOneFrameAreReplayedTogetherAndUndoneTogether) {
  auto runner = StartLevel("01-first-steps.json");
  ASSERT_TRUE(runner->Settle());
  engine::Engine& e = runner->engine();
  LevelHistory& history = e.service<LevelHistory>();
  runner->PressKeys({engine::Key::Tab});
  // An undo loads the level afresh, with nothing focused: the focus is not the level's.
  auto level = [&] {
    return std::regex_replace(Snapshot(*runner), std::regex(R"(\{"path":"UI/FocusRing"[^}]*\}|"focus":\{[^}]*\})"), "");
  };
  const std::string before = level();
  KeyboardFocus* focus = KeyboardFocus::Get();
  ASSERT_TRUE(focus && focus->focused());
  std::vector<std::string> others;
  for (const char* name : {"Guzik 1", "Guzik 2", "Guzik 3", "Guzik 4"})
    if (focus->focused()->name() != name) others.push_back(name);
  std::string error;
  ASSERT_TRUE(runner->Tap(others[0], &error, 0, 0, {engine::Key::Return})) << error;
  ASSERT_EQ(history.taps().size(), 2u);
  ASSERT_EQ(history.taps()[0].frame, history.taps()[1].frame);
  ASSERT_TRUE(runner->Settle());
  const std::string afterBoth = level();
  ASSERT_TRUE(runner->Tap(others[1], &error)) << error;
  ASSERT_TRUE(runner->Settle());
  runner->PressKeys({engine::Key::U});
  EXPECT_EQ(FirstDifference(level(), afterBoth), "") << "the replay dropped a tap of a frame with two";
  ASSERT_TRUE(runner->Settle());
  runner->PressKeys({engine::Key::U});
  EXPECT_TRUE(history.taps().empty()) << "a tap of the undone frame stayed in the history";
  EXPECT_EQ(FirstDifference(level(), before), "");
}

// A turn moves its part among its siblings, and with it every later sibling's index: a tap is
// found again where its object stood when the tap came, before the tap set anything off.
TEST(LevelHistory, UndoReplaysATurnThatMovedTheRotatorToAnotherIndex) {
  app::RunnerOptions options;
  options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/tests/levels/history-turn.json";
  app::HeadlessRunner runner(options);
  std::string error;
  ASSERT_TRUE(runner.Start(&error)) << error;
  ASSERT_TRUE(runner.Settle());
  ASSERT_TRUE(runner.Tap("Turner", &error)) << error;
  ASSERT_TRUE(runner.Settle());
  std::string turned = Snapshot(runner);
  ASSERT_TRUE(runner.Tap("Spare", &error)) << error;
  ASSERT_TRUE(runner.Settle());
  runner.PressKeys({engine::Key::U});
  EXPECT_EQ(FirstDifference(Snapshot(runner), turned), "");
}

TEST(LevelHistory, RestartStartsTheLevelAgainFromItsDropIn) {
  auto fresh = StartLevel("03-three-shapes.json");
  fresh->Frames(90);
  std::string atFrame90 = Snapshot(*fresh);
  fresh.reset();

  auto runner = StartLevel("03-three-shapes.json");
  ASSERT_TRUE(runner->Settle());
  std::string error;
  std::vector<std::string> paths = TouchablePaths(runner->engine());
  ASSERT_TRUE(runner->Tap(paths.front(), &error));
  runner->PressKeys({engine::Key::R});
  // The load takes effect at the end of that frame, as a level change does; the drop-in then
  // runs frame for frame as it did after the bootstrap's load.
  runner->Frames(89);
  EXPECT_EQ(FirstDifference(Snapshot(*runner), atFrame90), "");
  EXPECT_TRUE(runner->engine().service<LevelHistory>().taps().empty());
}

// In the window the replay runs under real sound: the level's music must go on where it is and
// nothing of the replayed taps may be heard.
TEST(LevelHistory, AnUndoNeitherRestartsTheMusicNorPlaysASound) {
  using Op = engine::RecordingAudioBackend::Op;
  auto runner = StartLevel(shipped::BuildScenes().at(1));
  engine::Engine& e = runner->engine();
  auto backend = std::make_unique<engine::RecordingAudioBackend>();
  engine::RecordingAudioBackend* rec = backend.get();
  e.audio().SetBackend(std::move(backend));
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.assign(600000, 0.1f);  // ten minutes: the music never runs out in the test
  for (const sound::SoundGroupPlan& plan : sound::SoundGroupPlans())
    e.audio().RegisterGroup(plan.name, {plan.volume, "sfx", {clip}, plan.loop});
  for (const sound::PlaylistPlan& plan : sound::PlaylistPlans()) e.audio().RegisterPlaylist(plan.name, {clip});
  ASSERT_TRUE(runner->Settle());
  ASSERT_EQ(rec->CallsOf(Op::StartMusic).size(), 1u) << "the level started its music";
  std::vector<std::string> paths = TouchablePaths(e);
  std::string error;
  for (size_t i = 0; i < 2; ++i) ASSERT_TRUE(runner->Tap(paths[i % paths.size()], &error)) << error;
  ASSERT_TRUE(runner->Settle());
  ASSERT_FALSE(rec->CallsOf(Op::PlayVoice).empty()) << "the taps were heard";
  ASSERT_FALSE(LevelComplete());
  rec->ClearCalls();
  runner->PressKeys({engine::Key::U});
  ASSERT_EQ(e.service<LevelHistory>().taps().size(), 1u);
  runner->Frames(60);
  for (Op op : {Op::PlayVoice, Op::StartMusic, Op::StopMusic, Op::QueueMusic})
    EXPECT_TRUE(rec->CallsOf(op).empty()) << static_cast<int>(op);
}

}  // namespace
