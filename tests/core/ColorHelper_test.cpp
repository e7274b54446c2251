/*
 * Checks that hex colour strings turn into float channels and that the game's colour constants are
 * well formed. A table of strings feeds one parameterized test, which compares each channel with
 * its byte divided by 255. Two plain tests then look at the constants themselves: one parses a
 * constant, the other inspects only the characters.
 */
#include "core/ColorHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ColorConfig.h"

namespace {

struct HexCase {
  std::string hex;
  engine::Color expected;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter, so a failure
// names the hex string.
void PrintTo(const HexCase& c, std::ostream* os) { *os << '"' << c.hex << '"'; }

// "#ff8d8dff" -> hash_ff8d8dff
std::string HexName(const ::testing::TestParamInfo<HexCase>& p) {
  // Test names may not contain '#'. Swapping it for a prefix, not just dropping it, keeps
  // "#FF8D8DFF" and "FF8D8DFF" from colliding, since names in a suite must be unique.
  return p.param.hex[0] == '#' ? "hash_" + p.param.hex.substr(1) : p.param.hex;
}

class HexToColor : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToColor, ParsesChannels) {
  const HexCase& c = GetParam();
  engine::Color got = ColorHelper::hexToColor(c.hex);
  EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.hex;
  EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.hex;
  EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.hex;
  EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.hex;
}

constexpr float k8D = 0x8D / 255.0f;  // 0.5529
constexpr float kB4 = 0xB4 / 255.0f;
constexpr float kCA = 0xCA / 255.0f;

INSTANTIATE_TEST_SUITE_P(
    Cases, HexToColor,
    ::testing::Values(HexCase{"FF8D8DFF", {1, k8D, k8D, 1}}, HexCase{"#FF8D8DFF", {1, k8D, k8D, 1}},
                      HexCase{"0xFF8D8DFF", {1, k8D, k8D, 1}}, HexCase{"ff8d8dff", {1, k8D, k8D, 1}},
                      // Six digits mean opaque; lower case parses the same.
                      HexCase{"efb4b4", {0xEF / 255.0f, kB4, kB4, 1}}, HexCase{"#efb4b4", {0xEF / 255.0f, kB4, kB4, 1}},
                      HexCase{"CACACA00", {kCA, kCA, kCA, 0}},
                      // Only exactly eight characters carry alpha: a seventh digit is ignored.
                      HexCase{"CACACA0", {kCA, kCA, kCA, 1}},
                      HexCase{"BABABA74", {0xBA / 255.0f, 0xBA / 255.0f, 0xBA / 255.0f, 0x74 / 255.0f}},
                      HexCase{"000000", {0, 0, 0, 1}}, HexCase{"FFFFFFFF", {1, 1, 1, 1}}),
    HexName);

TEST(HexToColorValues, ByteEightDIsAbout0Point5529) {
  EXPECT_NEAR(ColorHelper::hexToColor(ColorConfig::BLINK_OUT_RED).g, 0.5529f, 1e-4f);
}

TEST(HexToColorValues, EveryConstantHasSixOrEightHexDigits) {
  for (const char* hex :
       {ColorConfig::BLINK_OUT_RED, ColorConfig::BLINK_OUT_YELLOW, ColorConfig::BLINK_OUT_GREEN,
        ColorConfig::BLINK_COLOR_CAMERA, ColorConfig::BLINK_COLOR_CAMERA_ERROR,
        ColorConfig::LAST_PRESSED_ARROW_LIGHT_WALL, ColorConfig::LAST_PRESSED_ARROW_NORMAL_WALL,
        ColorConfig::FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_NORMAL,
        ColorConfig::FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_LIGHT, ColorConfig::PRESSED_SPRITE_WHITE,
        ColorConfig::PRESSED_SPRITE_BLUE, ColorConfig::PRESSED_SPRITE_LIGHT_RED, ColorConfig::PRESSED_SPRITE_RED,
        ColorConfig::CONNECTION_LINE_TOUCH_LOCK, ColorConfig::CONNECTION_LINE_TOUCH_LOCK_GLOW,
        ColorConfig::BUTTON_WORLD_1, ColorConfig::BUTTON_WORLD_2, ColorConfig::BUTTON_WORLD_3}) {
    std::string s(hex);
    // The parser takes seven digits without complaint and makes the colour opaque, so a constant
    // that lost a digit of its alpha would go unnoticed without this check.
    EXPECT_TRUE(s.size() == 6 || s.size() == 8) << s;
    EXPECT_EQ(s.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos) << s;
  }
}

}  // namespace
