// --level FILE --at N: the level at build index N, every other level slot a copy of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "platform/Engine.h"

namespace {

const std::string kLevel = std::string(CUBEPRESS_SOURCE_DIR) + "/levels/01-first-steps.json";

std::string Text(const engine::TraceEvent& ev, const char* key) {
  const engine::TraceValue* v = ev.Find(key);
  return v ? v->ToJson() : "-";
}

struct Placement {
  const char* name;
  int at, scenes;
  int count;            // scenes in the build
  const char* music;    // the playlist the level switches to
  bool achievement;     // finishing it sets the storefront achievement
  int next;             // the scene loaded after it
};

class PlacedLevel : public ::testing::TestWithParam<Placement> {};

TEST_P(PlacedLevel, PlaysAsTheLevelAtThatIndex) {
  const Placement& c = GetParam();
  app::RunnerOptions options;
  options.levelFile = kLevel;
  options.at = c.at;
  options.scenes = c.scenes;
  app::HeadlessRunner runner(options);
  std::string error;
  ASSERT_TRUE(runner.Start(&error)) << error;
  engine::Engine& e = runner.engine();
  e.trace().SetRecording(true);
  EXPECT_EQ(e.sceneCountInBuildSettings(), c.count);
  ASSERT_TRUE(runner.Settle());
  ASSERT_EQ(e.activeSceneBuildIndex(), c.at) << "the bootstrap goes to the level's slot";
  for (const char* button : {"Guzik 1", "Guzik 2", "Guzik 3", "Guzik 4"}) ASSERT_TRUE(runner.Tap(button, &error)) << error;
  ASSERT_TRUE(runner.Settle());
  EXPECT_EQ(e.activeSceneBuildIndex(), c.next);

  std::vector<std::string> music, achievements, prefs, events;
  for (const engine::TraceEvent& ev : e.trace().recorded()) {
    if (ev.type == "playlist" && Text(ev, "op") == "\"change\"") music.push_back(Text(ev, "name"));
    if (ev.type == "achievement") achievements.push_back(Text(ev, "name"));
    if (ev.type == "prefs") prefs.push_back(Text(ev, "key") + "=" + Text(ev, "value"));
    if (ev.type == "analytics") events.push_back(Text(ev, "values"));
  }
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.front(), std::string("\"") + c.music + "\"");
  EXPECT_EQ(achievements, c.achievement ? std::vector<std::string>{"\"VEVU_RUVA\""} : std::vector<std::string>{});
  ASSERT_GE(prefs.size(), 2u);
  EXPECT_EQ(prefs[0], "\"last_level\"=" + std::to_string(c.at));
  EXPECT_EQ(prefs[1], "\"level_progress\"=" + std::to_string(c.at + 1));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "{\"levelNumberFinished\":" + std::to_string(c.at + 1) + "}");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacedLevel,
    ::testing::Values(
        // The default build leaves two scenes after the level: an ordinary level.
        Placement{"AMiddleLevel", 3, 0, 6, "new playlist", false, 4},
        Placement{"TheFirstLevel", 1, 0, 4, "new playlist", false, 2},
        // The two finale scenes, by the build's size.
        Placement{"TheLastButOne", 3, 5, 5, "finish", false, 4},
        Placement{"TheLast", 3, 4, 4, "finish", true, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlacedLevelOptions, AreCheckedBeforeTheRun) {
  const std::vector<std::vector<std::string>> bad = {
      {"--at", "3"},                                   // no --level
      {"--level", "l.json", "--at", "0"},              // the bootstrap's slot
      {"--level", "l.json", "--at", "-2"},
      {"--level", "l.json", "--at", "x"},
      {"--level", "l.json", "--at", "1001"},
      {"--level", "l.json", "--at"},
      {"--level", "l.json", "--scenes", "5"},          // no --at
      {"--level", "l.json", "--at", "4", "--scenes", "4"},  // no index 4 in four scenes
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(app::ParseRunnerOptions(args, &error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  auto o = app::ParseRunnerOptions({"--level", "l.json", "--at", "4", "--scenes", "5"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->at, 4);
  EXPECT_EQ(o->scenes, 5);
}

}  // namespace
