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

TEST(WindowArgs, TheDisplayOptionsLeaveTheStoredChoiceAlone) {
  app::WindowArgs none, windowed, fullscreen;
  windowed.windowed = true;
  fullscreen.fullscreen = true;
  const struct {
    bool stored;
    const app::WindowArgs* args;
    bool opened, ended, expected;
  } cases[] = {
      {true, &none, true, false, false},         // toggled off in a plain run: stored
      {false, &none, false, false, false},
      {true, &windowed, false, false, true},     // --windowed for one run
      {false, &fullscreen, true, true, false},   // --fullscreen for one run
      {false, &fullscreen, false, false, false}, // --fullscreen that fell back to a window
      {true, &windowed, false, true, true},      // toggled during a --windowed run: the player's word
      {false, &windowed, false, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::FullscreenToStore(c.stored, *c.args, c.opened, c.ended), c.expected)
        << c.stored << " " << c.args->windowed << c.args->fullscreen << " " << c.opened << " -> " << c.ended;
}

}  // namespace
