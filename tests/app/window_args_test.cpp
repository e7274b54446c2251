// The window game's own arguments: its two display choices, the demo, and a clear word for the
// runner's options given without --headless.
#include <gtest/gtest.h>

#include "app/WindowGame.h"

namespace {

TEST(WindowArgs, RunnerOptionsWithoutHeadlessSayWhatTheyNeed) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  } cases[] = {
      {{}, ""},
      {{"--windowed"}, ""},
      {{"--fullscreen", "--demo"}, ""},
      {{"--windowed", "--fullscreen"}, "--windowed and --fullscreen cannot be used together"},
      {{"--level", "levels/01-first-steps.json"}, "--level needs --headless (see --help)"},
      {{"--screenshot", "a.png"}, "--screenshot needs --headless (see --help)"},
      {{"--bogus"}, "unknown option \"--bogus\" (see --help)"},
  };
  for (const auto& c : cases) {
    app::WindowArgs parsed;
    std::string error;
    const bool ok = app::ParseWindowArgs(c.args, &parsed, &error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << testing::PrintToString(c.args);
    if (!ok) {
      EXPECT_EQ(error, c.error);
    }
  }
}

}  // namespace
