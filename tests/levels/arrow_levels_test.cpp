// The shipped arrow levels through the real picker: dump shows each circle's run and the arrow
// whose marker ends it, and the arrows' paths over the generated edge nodes link as the levels
// mean them to.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "levels/shipped_levels.h"

namespace {

struct Played {
  nlohmann::json arrow;
  bool ok = false;
};

Played PlayAndDump(const std::string& stem, const std::vector<std::string>& taps) {
  app::RunnerOptions options;
  options.levelFile = (shipped::LevelsDir() / (stem + ".json")).string();
  app::HeadlessRunner runner(options);
  std::string error;
  Played out;
  if (!runner.Start(&error) || !runner.Settle()) {
    ADD_FAILURE() << error;
    return out;
  }
  for (const std::string& t : taps) {
    if (!runner.Tap(t, &error)) {
      ADD_FAILURE() << error;
      return out;
    }
    runner.Frames(30);
  }
  nlohmann::json dump = nlohmann::json::parse(runner.DumpState(), nullptr, false);
  if (dump.is_discarded() || !dump.contains("arrow")) {
    ADD_FAILURE() << "no arrow section in the dump";
    return out;
  }
  out.arrow = dump["arrow"];
  out.ok = true;
  return out;
}

std::string Leaf(const nlohmann::json& path) {
  if (!path.is_string()) return "";
  const std::string s = path.get<std::string>();
  return s.substr(s.rfind('/') + 1);
}

struct DumpCase {
  const char* name;
  const char* level;
  std::vector<std::string> taps;
  std::vector<std::string> runOne, runTwo;
  std::string marked;  // "" for none
};

class ArrowLevels : public ::testing::TestWithParam<DumpCase> {};

TEST_P(ArrowLevels, DumpShowsTheRunsAndTheMarkedArrow) {
  const DumpCase& c = GetParam();
  Played p = PlayAndDump(c.level, c.taps);
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.arrow["circles"].size(), 2u);
  std::vector<std::string> runs[2];
  for (size_t i = 0; i < 2; ++i)
    for (const auto& a : p.arrow["circles"][i]["run"]) runs[i].push_back(Leaf(a));
  EXPECT_EQ(runs[0], c.runOne);
  EXPECT_EQ(runs[1], c.runTwo);
  EXPECT_EQ(Leaf(p.arrow["marked"]), c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ArrowLevels,
    ::testing::Values(
        DumpCase{"OneFace", "27-follow-the-arrows", {"Arrow A", "Arrow B", "Arrow C"},
                 {"Arrow A", "Arrow B", "Arrow C"}, {}, "Arrow C"},
        // Over the top's edge, down the right face, over the next edge onto the bottom.
        DumpCase{"OverTheEdges", "28-over-the-edge", {"Arrow A", "Arrow B", "Arrow C", "Arrow D"},
                 {"Arrow A", "Arrow B", "Arrow C", "Arrow D"}, {}, "Arrow D"},
        DumpCase{"WrongArrowOverTheEdge", "28-over-the-edge", {"Arrow A", "Arrow C"}, {"Arrow C"}, {}, "Arrow C"},
        DumpCase{"DoubleArrow", "29-two-circles", {"Arrow E", "Arrow G"}, {}, {"Arrow E", "Arrow G"}, "Arrow G"},
        DumpCase{"OtherCircle", "29-two-circles", {"Arrow A", "Arrow B", "Arrow E"}, {}, {"Arrow E"}, "Arrow E"},
        // A completed circle leaves no marked arrow.
        DumpCase{"CircleDone", "29-two-circles", {"Arrow A", "Arrow B", "Arrow C", "Arrow D"},
                 {"Arrow A", "Arrow B", "Arrow C", "Arrow D"}, {}, ""},
        DumpCase{"WrongColour", "30-black-and-white-arrows", {"Arrow A", "Arrow C"}, {"Arrow C"}, {}, "Arrow C"}),
    [](const ::testing::TestParamInfo<DumpCase>& p) { return std::string(p.param.name); });

}  // namespace
