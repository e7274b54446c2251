/*
 * Checks the two text formats that drive a headless run, the step script and the command line.
 * ParseScript turns a text into a list of steps, whose fields the tests compare; bad input has to
 * give an empty result and an error that starts with the file name and line. ParseRunnerOptions is
 * held to the same pattern, except that its error only has to be non-empty. The cases work on
 * strings in memory and start no runner.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include "app/HeadlessRunner.h"

namespace {

using app::ParseScript;
using K = app::ScriptStep::Kind;

TEST(Script, ParsesEveryStep) {
  std::string error;
  auto steps = ParseScript(
      "# a comment\n"
      "tap Par/Box 1/Guzik A   # trailing comment\n"
      "tap 100 200.5\n"
      "ui MenuButton\n"
      "key escape\n"
      "\n"
      "wait 0.5\n"
      "settle\n"
      "expect-scene 2\n"
      "expect-pressed Button One true\n"
      "expect-complete\n"
      "dump state.json\n",
      "s.txt", &error);
  ASSERT_TRUE(steps) << error;
  ASSERT_EQ(steps->size(), 10u);
  EXPECT_EQ((*steps)[0].kind, K::TapName);
  EXPECT_EQ((*steps)[0].name, "Par/Box 1/Guzik A");
  EXPECT_EQ((*steps)[0].line, 2);
  EXPECT_EQ((*steps)[1].kind, K::TapXY);
  EXPECT_FLOAT_EQ((*steps)[1].y, 200.5f);
  EXPECT_EQ((*steps)[2].name, "MenuButton");
  EXPECT_EQ((*steps)[3].kind, K::Key);
  EXPECT_EQ((*steps)[3].keys, std::vector<engine::Key>{engine::Key::Escape});
  EXPECT_FLOAT_EQ((*steps)[4].seconds, 0.5f);
  EXPECT_EQ((*steps)[5].kind, K::Settle);
  EXPECT_EQ((*steps)[6].number, 2);
  // The last word is the flag and all before it the name, which is how a name can hold a space.
  EXPECT_EQ((*steps)[7].name, "Button One");
  EXPECT_TRUE((*steps)[7].flag);
  EXPECT_EQ((*steps)[8].kind, K::ExpectComplete);
  EXPECT_EQ((*steps)[9].name, "state.json");
}

TEST(Script, RejectsBadStepsWithFileAndLine) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"jump high\n", "s.txt:1: unknown step \"jump\""},
      {"tap\n", "s.txt:1: tap needs an object name or a screen point X Y"},
      {"\nwait soon\n", "s.txt:2: wait needs a number of seconds between 0 and 3600"},
      {"wait -1\n", "s.txt:1: wait needs a number of seconds"},
      {"key f13\n", "s.txt:1: key needs one of: escape"},
      {"key\n", "s.txt:1: key needs one of: escape"},
      {"tap A + tap B\n", "s.txt:1: one frame holds at most one tap or click"},
      {"ui Menu + tap 3 4\n", "s.txt:1: one frame holds at most one tap or click"},
      {"key escape + wait 1\n", "s.txt:1: only taps, clicks and keys can share a frame"},
      {"settle + tap A\n", "s.txt:1: only taps, clicks and keys can share a frame"},
      {"tap A + \n", "s.txt:1: an empty step"},
      {"expect-scene two\n", "s.txt:1: expect-scene needs a build index"},
      {"expect-pressed A maybe\n", "s.txt:1: expect-pressed needs a button name and true or false"},
      {"settle now\n", "s.txt:1: settle takes no argument"},
      {"dump\n", "s.txt:1: dump needs one file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(c.source, "s.txt", &error)) << c.source;
    // rfind with position 0 can match only at the start, so this is a prefix test. A case may thus
    // give just the beginning of its message: "wait -1" leaves out the range that "wait soon"
    // spells out.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
}

TEST(Script, TapsTakeAnOffsetAfterTheName) {
  struct Case {
    const char* source;
    K kind;
    const char* name;
    // An offset in pixels from the object for TapName, the screen point itself for TapXY.
    float x, y;
  } cases[] = {
      {"tap Guzik 1 10 -5.5", K::TapName, "Guzik 1", 10, -5.5f},
      {"tap Par/Box 1/Guzik 0 0", K::TapName, "Par/Box 1/Guzik", 0, 0},
      {"tap Guzik 1", K::TapName, "Guzik 1", 0, 0},  // one number is part of the name
      {"tap Box 7 1 2", K::TapName, "Box 7", 1, 2},
      {"tap 30 40", K::TapXY, "", 30, 40},
  };
  for (const Case& c : cases) {
    std::string error;
    // These sources end without a newline, so the last line of a script needs none. In "tap Box 7
    // 1 2" the last two numbers are taken as the offset 1, 2 and the 7 stays in the name.
    auto steps = ParseScript(c.source, "s.txt", &error);
    ASSERT_TRUE(steps) << c.source << ": " << error;
    ASSERT_EQ(steps->size(), 1u);
    const app::ScriptStep& s = steps->front();
    EXPECT_EQ(s.kind, c.kind) << c.source;
    EXPECT_EQ(s.name, c.name) << c.source;
    EXPECT_EQ(s.x, c.x) << c.source;
    EXPECT_EQ(s.y, c.y) << c.source;
  }
}

TEST(Script, TapsAndKeysJoinedByPlusShareOneFrame) {
  using engine::Key;
  struct Case {
    const char* source;
    K kind;
    const char* name;
    // In the order written, with repeats kept. A tap or click sets the kind wherever it stands on
    // the line; the kind is Key only when there is neither.
    std::vector<Key> keys;
  } cases[] = {
      {"tap Guzik 1 + key escape", K::TapName, "Guzik 1", {Key::Escape}},
      {"key escape + tap Guzik 1 4 5", K::TapName, "Guzik 1", {Key::Escape}},
      {"key escape + tap 3 4", K::TapXY, "", {Key::Escape}},
      {"ui MenuButton + key escape", K::Ui, "MenuButton", {Key::Escape}},
      {"key escape + key escape", K::Key, "", {Key::Escape, Key::Escape}},
      {"tap Guzik 1", K::TapName, "Guzik 1", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    // The added comment holds a plus of its own: it has to be cut off before the line is split, or
    // "not a part" would be read as one more part and rejected.
    auto steps = ParseScript(std::string(c.source) + "  # a comment + not a part\n", "s.txt", &error);
    ASSERT_TRUE(steps) << c.source << ": " << error;
    ASSERT_EQ(steps->size(), 1u) << c.source;
    EXPECT_EQ(steps->front().kind, c.kind) << c.source;
    EXPECT_EQ(steps->front().name, c.name) << c.source;
    EXPECT_EQ(steps->front().keys, c.keys) << c.source;
  }
}

TEST(Script, EveryKeyOfTheEngineHasAScriptName) {
  // Walks the enum by value up to Count, so a key added before Count is tested here without a
  // change and fails until the script knows its name.
  for (std::size_t i = 0; i < static_cast<std::size_t>(engine::Key::Count); ++i) {
    auto key = static_cast<engine::Key>(i);
    std::string name(engine::KeyName(key));
    std::string error;
    auto steps = ParseScript("key " + name + "\n", "s.txt", &error);
    ASSERT_TRUE(steps) << name << ": " << error;
    EXPECT_EQ(steps->front().keys, std::vector<engine::Key>{key}) << name;
    EXPECT_EQ(engine::KeyFromName(name), key);
  }
  EXPECT_EQ(engine::KeyFromName("Escape"), std::nullopt) << "names are lower case, as the script writes them";
}

TEST(RunnerOptions, ParsesTheContract) {
  std::string error;
  auto o = app::ParseRunnerOptions({"--headless", "--level", "l.json", "--script", "s", "--trace", "t", "--prefs",
                                    "p", "--seed", "7", "--screen", "1080x1920", "--frames", "12"},
                                   &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->levelFile, "l.json");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->screenWidth, 1080);
  EXPECT_EQ(o->screenHeight, 1920);
  EXPECT_EQ(o->frames, 12);
  EXPECT_FALSE(o->keepGoing);
  o = app::ParseRunnerOptions({"--headless", "--keep-going"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->keepGoing);
}

TEST(RunnerOptions, RejectsBadArguments) {
  // Each list is wrong in one way: a malformed or missing value, an unknown option, or --build and
  // --level together.
  const std::vector<std::vector<std::string>> bad = {
      {"--headless", "--screen", "big"},  {"--headless", "--seed", "-3"},
      {"--headless", "--frames", "x"},    {"--headless", "--bogus"},
      {"--headless", "--script"},         {"--headless", "--build", "a", "--level", "b"},
  };
  for (auto& args : bad) {
    std::string error;
    EXPECT_FALSE(app::ParseRunnerOptions(args, &error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
