// Every shipped level fits the screen as it rests after coming in: the assembly about half the
// screen's height at 16:9, whole on a portrait screen, and the shadow under it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/LevelReport.h"
#include "levels/shipped_levels.h"

namespace {

// "About half the screen height", with room for assemblies that are wide rather than tall.
constexpr float kLowest = 0.35f, kHighest = 0.75f;

class ScreenFit : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenFit, AboutHalfTheHeightWholeOnPortraitWithItsShadowUnderIt) {
  app::LevelFigures f;
  std::string error;
  app::ReportOptions options;
  options.runs = 0;
  ASSERT_TRUE(app::LevelReport(options).Measure((shipped::LevelsDir() / (GetParam() + ".json")).string(), &f, &error))
      << error;
  EXPECT_GE(f.height, kLowest) << "the assembly is small on screen: lower the camera's orthographicSize";
  EXPECT_LE(f.height, kHighest) << "the assembly fills the screen: raise the camera's orthographicSize";
  EXPECT_TRUE(f.wholeOnPortrait) << "a box leaves a 1080x1920 screen";
  EXPECT_EQ(f.shadow, "under") << "move the level base's Shadow: " << f.shadowDrop << " of the screen below the boxes, "
                               << f.shadowShift << " of their width beside their middle";
}

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> out;
  const std::vector<std::string> scenes = shipped::BuildScenes();
  for (size_t i = 1; i < scenes.size(); ++i) out.push_back(shipped::Stem(scenes[i]));
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScreenFit, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string name;
                           for (char c : p.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return "L" + name;
                         });

}  // namespace
