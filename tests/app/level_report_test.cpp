// The level report on small fixture levels: what random play makes of them, what they are made
// of, the tap count of a solution, the options, and the same figures however many workers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/LevelReport.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReport = fs::path(CUBEPRESS_TEST_DIR) / "app" / "report";
const fs::path kLevels = fs::path(CUBEPRESS_TEST_DIR) / "levels";

// Measures one level with the given runs and seed. A failed measurement is recorded with its error
// but does not stop the test, which then goes on with whatever the figures hold.
app::LevelFigures Measured(const fs::path& level, int runs, uint64_t seed = 1) {
  app::ReportOptions options;
  options.runs = runs;
  options.seed = seed;
  app::LevelFigures figures;
  std::string error;
  EXPECT_TRUE(app::LevelReport(options).Measure(level.string(), &figures, &error)) << error;
  return figures;
}

// Read as binary so that the text is compared byte for byte, line ends included. A file that
// cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LevelReport, RandomPlaySolvesAOneButtonLevelAlwaysAndAStrictOrderRarely) {
  struct Case {
    const char* level;
    std::vector<std::string> features;
    int buttons, taps;
    // Both bounds are included. 20 and 20 demand that every run solves the level; 1 and 19 demand
    // at least one solved and one unsolved run.
    int minSolved, maxSolved;  // of 20 runs
  };
  const Case cases[] = {
      {"one-button", {"shape"}, 1, 1, 20, 20},
      {"strict-order", {"order"}, 6, 6, 0, 2},
      // Three buttons that toggle: some runs press all three within six taps, some do not.
      {"three-free", {"shape"}, 3, 3, 1, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The fixture's own solution must hold, or its tap count means nothing.
    app::RunnerOptions replay;
    // The level and its solution share a name and a folder, which is also how the report finds the
    // tap count checked below.
    replay.levelFile = (kReport / (std::string(c.level) + ".json")).string();
    replay.scriptFile = (kReport / (std::string(c.level) + ".solution")).string();
    // A failure here ends the whole test, so the cases after it are not tried.
    ASSERT_EQ(app::HeadlessRunner(replay).Run(), app::kExitOk);

    const app::LevelFigures f = Measured(replay.levelFile, 20);
    // The level is named by its file's name without folder or ending.
    EXPECT_EQ(f.level, c.level);
    EXPECT_EQ(f.features, c.features);
    EXPECT_EQ(f.buttons, c.buttons);
    EXPECT_EQ(f.solutionTaps, c.taps);
    EXPECT_EQ(f.runs, 20);
    EXPECT_GE(f.solvedRuns, c.minSolved);
    EXPECT_LE(f.solvedRuns, c.maxSolved);
  }
}

TEST(LevelReport, TheSameSeedGivesTheSameFigures) {
  const fs::path level = kReport / "three-free.json";
  // Two separate measurements with seed 7 and 12 runs each, so nothing can carry over from the
  // first one's report object.
  const app::LevelFigures a = Measured(level, 12, 7), b = Measured(level, 12, 7);
  EXPECT_EQ(a.solvedRuns, b.solvedRuns);
  EXPECT_FLOAT_EQ(a.height, b.height);
}

TEST(LevelReport, FeaturesAndMechanismsAreTheComponentKindsPresent) {
  struct Case {
    fs::path level;
    std::vector<std::string> features;
  };
  const Case cases[] = {
      {kLevels / "innercube.json", {"shape", "rotators", "inner-cubes", "openers", "shape-animators"}},
      {kLevels / "lines.json", {"shape", "lines", "touch-blocks"}},
      {kLevels / "mover.json", {"rotators", "movers"}},
      {kLevels / "tumbling.json", {"shape", "tumbling"}},
      {kLevels / "prefab-overrides.json", {"black-white"}},
      {kReport / "switch.json", {"shape", "black-white", "switch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level.string());
    // No random play: only what the level holds.
    const app::LevelFigures f = Measured(c.level, 0);
    // The lists are compared whole: a kind too many, a kind missing or another order fails.
    EXPECT_EQ(f.features, c.features);
    EXPECT_EQ(f.runs, 0);
  }
  // Without a solution beside it a level has no tap count and is not played.
  app::ReportOptions options;
  app::LevelFigures f;
  std::string error;
  ASSERT_TRUE(app::LevelReport(options).Measure((kLevels / "button.json").string(), &f, &error)) << error;
  // -1 means that there is no solution to count, unlike 0, which is the count of a solution
  // without taps.
  EXPECT_EQ(f.solutionTaps, -1);
  EXPECT_EQ(f.runs, 0);
}

TEST(LevelReport, TheFitIsTheBoxesOnScreen) {
  const app::LevelFigures small = Measured(kReport / "one-button.json", 0);
  EXPECT_GT(small.height, 0.1f);
  EXPECT_LT(small.height, 0.3f);
  EXPECT_TRUE(small.wholeOnPortrait);
  // Sixteen boxes in a row reach past both sides of the view.
  const app::LevelFigures wide = Measured(kReport / "wide-row.json", 0);
  // Compared with the single box and not with a fixed number: the row must stand higher on the
  // screen and no longer fit a portrait one whole.
  EXPECT_GT(wide.height, small.height);
  EXPECT_FALSE(wide.wholeOnPortrait);
}

TEST(LevelReport, TheShadowIsUnderTheBoxesOrSaysWhereItIs) {
  const test_support::TempFolder temp("cubepress-shadow");
  const fs::path& dir = temp.path();
  struct Case {
    // Raw JSON, pasted as it stands into the level's text below.
    const char* shadow;  // the level base's Shadow override
    const char* where;
  };
  // One box at the middle of the view, whose lowest point is near y -0.9 in the world.
  const Case cases[] = {
      {R"({"position": [0, -2, 3]})", "under"},
      {R"({"position": [0, 0, 3]})", "above"},
      {R"({"position": [0, -4.5, 3]})", "far"},
      {R"({"position": [1.5, -2, 3]})", "aside"},
      {R"({"position": [12, -2, 3]})", "none"},
  };
  // Against the box's lowest point near -0.9, a shadow at y -2 lies about 1.1 below and counts as
  // under, one at -4.5 lies about 3.6 below and counts as far, and one at 0 is above. The last two
  // keep y -2 and move only sideways: 1.5 is aside, 12 is none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shadow);
    const fs::path level = dir / "shadow.json";
    // Each case overwrites the same file. The stream is a temporary, so it is closed at the end of
    // this statement and the level is complete on disk before it is measured.
    std::ofstream(level) << R"({"base": {"Shadow": )" << c.shadow
                         << R"(, "FloatingAnimation": {"children": [{"name": "Par", "assembly": true,
                              "children": [{"box": [0, 0, 0]}]}]}}, "objects": []})";
    const app::LevelFigures f = Measured(level, 0);
    EXPECT_EQ(f.shadow, c.where) << "drop " << f.shadowDrop << ", shift " << f.shadowShift;
  }
}

TEST(LevelReport, SolutionTapsCountTapsAndClicksBeforeTheFinish) {
  struct Case {
    const char* script;
    int taps;
  };
  // In the first script three taps come before the finish, by name, with offsets and by screen
  // position, and the tap on C after it is left out. In the second the ui click and the tap joined
  // with a key count one each, while the lone key and the wait count nothing.
  const Case cases[] = {
      {"settle\ntap A\ntap B 4 -2\ntap 100 200\nexpect-complete\ntap C\n", 3},
      {"settle\nui Menu\ntap A + key escape\nkey u\nwait 1\nexpect-complete\n", 2},
      {"# no finish step: every tap counts\ntap A\ntap A\n", 2},
      {"settle\nexpect-complete\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    std::optional<int> taps = app::LevelReport::SolutionTaps(c.script, "s.solution", &error);
    ASSERT_TRUE(taps) << error;
    EXPECT_EQ(*taps, c.taps);
  }
  std::string error;
  // A tap without a target is refused, and the error must give the name passed in and the number
  // of the bad line, here 1.
  EXPECT_FALSE(app::LevelReport::SolutionTaps("tap\n", "bad.solution", &error));
  EXPECT_NE(error.find("bad.solution:1"), std::string::npos) << error;
}

TEST(LevelReport, Options) {
  std::string error;
  auto o = app::ParseReportOptions({"--headless", "--report", "--level", "x.json", "--runs", "7", "--seed", "9",
                                    "--jobs", "2", "--report-json", "r.json"},
                                   &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->levelFile, "x.json");
  EXPECT_EQ(o->runs, 7);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->jobs, 2);
  EXPECT_EQ(o->jsonFile, "r.json");

  // Each list is wrong in one way: a negative or non-numeric run count, no workers, a negative
  // seed, a missing value, an option the report does not take, and a build together with a single
  // level.
  const std::vector<std::vector<std::string>> bad = {
      {"--report", "--runs", "-1"},       {"--report", "--runs", "many"}, {"--report", "--jobs", "0"},
      {"--report", "--seed", "-3"},       {"--report", "--level"},        {"--report", "--script", "s"},
      {"--report", "--build", "b.json", "--level", "l.json"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[1]);
    // Emptied for each case, or the message of an earlier one would satisfy the check below.
    error.clear();
    EXPECT_FALSE(app::ParseReportOptions(args, &error));
    EXPECT_FALSE(error.empty());
  }
}

class LevelReportRun : public ::testing::Test {
 protected:
  // The report of the fixture build; the table in *table, the JSON returned.
  std::string Report(int jobs, std::string* table, int* code) {
    app::ReportOptions options;
    options.buildFile = (kReport / "build.json").string();
    options.runs = 10;
    options.jobs = jobs;
    // The worker count is part of the name, so reports made in one test do not overwrite each
    // other.
    options.jsonFile = (dir_ / ("report-" + std::to_string(jobs) + ".json")).string();
    ::testing::internal::CaptureStdout();
    *code = app::LevelReport(options).Run();
    *table = ::testing::internal::GetCapturedStdout();
    return ReadText(options.jsonFile);
  }
  // Must stay declared before dir_: members are initialised in order of declaration, and dir_
  // takes its path from this one. Each test gets a fixture, and so a folder, of its own.
  test_support::TempFolder folder_{"cubepress-report"};
  const fs::path dir_ = folder_.path();
};

TEST_F(LevelReportRun, WorkersGiveTheFiguresOfOneProcess) {
  std::string alone, shared;
  int code = -1;
  const std::string one = Report(1, &alone, &code);
  ASSERT_EQ(code, app::kExitOk);
  const std::string three = Report(3, &shared, &code);
  ASSERT_EQ(code, app::kExitOk);
  // Compared as whole texts, so a level written in the order in which the workers finish would
  // fail as surely as a wrong figure.
  EXPECT_EQ(one, three);
  EXPECT_EQ(alone, shared);
  // Every level of the build but the bootstrap, in build order.
  EXPECT_LT(alone.find("one-button"), alone.find("strict-order"));
  EXPECT_LT(alone.find("strict-order"), alone.find("three-free"));
  EXPECT_EQ(alone.find("bootstrap"), std::string::npos);
  // Searched as plain text, so the order of the keys counts too. It also proves that the file was
  // written, since two unreadable files would have compared equal above as empty texts.
  EXPECT_NE(one.find("\"level\":\"one-button\",\"features\":[\"shape\"],\"buttons\":1,\"solutionTaps\":1,\"runs\":10,"
                     "\"solvedRuns\":10"),
            std::string::npos)
      << one;
}

TEST_F(LevelReportRun, ALevelThatCannotLoadFailsTheReport) {
  // The same failure must come out with one worker and with two.
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    const fs::path build = dir_ / "build.json";
    // The second round finds the files of the first in the same folder; without the overwrite
    // option the copy would throw.
    fs::copy_file(kReport / "bootstrap.json", dir_ / "bootstrap.json", fs::copy_options::overwrite_existing);
    // Copied without its solution, so this level is measured but not played.
    fs::copy_file(kReport / "one-button.json", dir_ / "one-button.json", fs::copy_options::overwrite_existing);
    // Well-formed JSON with an unknown key, so it is the level's content that is refused and not
    // its syntax.
    std::ofstream(dir_ / "broken.json") << "{\"objects\": [{\"nmae\": \"x\"}]}";
    std::ofstream(build) << "{\"scenes\": [\"bootstrap.json\", \"one-button.json\", \"broken.json\"]}";
    app::ReportOptions options;
    options.buildFile = build.string();
    options.runs = 1;
    options.jobs = jobs;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int code = app::LevelReport(options).Run();
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, app::kExitBadInput);
    // The message must name the level at fault, since the exit code alone does not tell which of
    // the build's levels it was.
    EXPECT_NE(err.find("broken.json"), std::string::npos) << err;
  }
}

}  // namespace
