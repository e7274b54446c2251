// Keyboard play: the focus ring's targets and order, Enter through the picker, the menu's buttons,
// and shipped levels solved with focus moves and Enter alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "input/Guzik.h"
#include "input/ITouchable.h"
#include "input/KeyboardFocus.h"
#include "input/TouchManager.h"
#include "level/Camera_Manager.h"
#include "levels/shipped_levels.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Ui.h"
#include "ui/UIScript.h"

namespace {

using engine::Key;
using engine::Vector2;

std::string LevelPath(const std::string& name) { return std::string(CUBEPRESS_SOURCE_DIR) + "/levels/" + name; }

// A file that cannot be opened comes back as an empty string, with no error raised here.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The solved lines of a run's trace, in order.
std::vector<std::string> Solved(const engine::Trace& trace) {
  // Relies on each "solved" event carrying a "feature" field that holds a string: the field is
  // dereferenced directly, and std::get throws on any other type.
  std::vector<std::string> out;
  for (const engine::TraceEvent& ev : trace.recorded())
    if (ev.type == "solved") out.push_back(std::get<std::string>(ev.Find("feature")->value));
  return out;
}

// Runs a shipped level headless and drives it by keys. The runner is null until Start has been
// called, so a test calls Start before any other helper.
class KeyboardFocusTest : public ::testing::Test {
 protected:
  // Recording is switched on only after the runner has started, so the trace leaves out what
  // happened during Start. Settling comes last, so that a test begins with the level at rest.
  void Start(const std::string& level) {
    app::RunnerOptions options;
    options.levelFile = LevelPath(level);
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    runner->engine().trace().SetRecording(true);
    ASSERT_TRUE(runner->Settle());
  }
  KeyboardFocus& focus() { return *KeyboardFocus::Get(); }
  TouchManager& picker() { return *runner->engine().FindObjectOfType<TouchManager>(); }
  void Press(Key key) { runner->PressKeys({key}); }
  // Asks for the targets afresh on each call. A list kept from before a turn or before the menu
  // opened would be out of date, so tests call this again after such a change.
  std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const KeyboardFocus::Target& t : focus().Targets(picker())) names.push_back(t.object->name());
    return names;
  }
  // Tab until the focus is on `name`; false when a whole round never gets there.
  bool TabTo(const std::string& name) {
    // An unknown name gives null, which skips the loop and returns false. The focus is checked
    // before each Tab, so a focus already in place costs no key press, and the check after the
    // loop covers the 64th and last press.
    engine::GameObject* wanted = runner->FindObject(name);
    for (int i = 0; i < 64 && wanted; ++i) {
      if (focus().focused() == wanted) return true;
      Press(Key::Tab);
    }
    return wanted && focus().focused() == wanted;
  }
  // Projects through whichever camera is active at the time of the call, and drops the depth,
  // since picks and the ring work in screen coordinates.
  Vector2 ScreenPoint(engine::GameObject& o) {
    engine::Vector3 p = Camera_Manager::Get()->GetActiveCamera()->WorldToScreenPoint(o.transform().position());
    return {p.x, p.y};
  }
  // Empty when the ring has no rectangle on screen, which is how the tests tell that it has been
  // put away.
  std::optional<engine::Rect> RingRect() {
    return runner->engine().service<engine::UiSystem>().ScreenRect(*focus().ring.get());
  }

  std::unique_ptr<app::HeadlessRunner> runner;
};

TEST(KeyboardFocusOrder, TabReadsRowsFromTheTopEachFromTheLeft) {
  // These made-up addresses serve only as identities to compare. They point at no object and must
  // never be dereferenced, so the sort has to work from the positions alone.
  engine::GameObject* const a = reinterpret_cast<engine::GameObject*>(1);
  engine::GameObject* const b = reinterpret_cast<engine::GameObject*>(2);
  engine::GameObject* const c = reinterpret_cast<engine::GameObject*>(3);
  engine::GameObject* const d = reinterpret_cast<engine::GameObject*>(4);
  struct Case {
    const char* name;
    std::vector<KeyboardFocus::Target> in;
    std::vector<engine::GameObject*> out;
  } cases[] = {
      {"one row, left to right", {{b, {300, 500}}, {a, {100, 505}}, {c, {200, 495}}}, {a, c, b}},
      {"rows top down", {{c, {100, 100}}, {a, {500, 900}}, {b, {50, 500}}}, {a, b, c}},
      // A row starts at its highest point: a slope of small steps does not make one long row.
      {"a slope cuts rows at the row height",
       {{a, {0, 100}}, {b, {10, 80}}, {c, {20, 60}}, {d, {30, 40}}},
       {a, b, c, d}},
  };
  for (Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // With a row height of 24, y values 505, 500 and 495 form one row, read by x as a, c, b. On
    // the slope, b at 80 is within 24 of a at 100 and shares its row, while c at 60 is 40 below a
    // and starts the next one. Larger y is higher on the screen.
    KeyboardFocus::SortReadingOrder(tc.in, 24);
    std::vector<engine::GameObject*> got;
    for (const auto& t : tc.in) got.push_back(t.object);
    EXPECT_EQ(got, tc.out);
  }
}

TEST(KeyboardFocusOrder, AnArrowGoesToTheNearestThatWayPreferringStraightAhead) {
  engine::GameObject* const near45 = reinterpret_cast<engine::GameObject*>(1);
  engine::GameObject* const ahead = reinterpret_cast<engine::GameObject*>(2);
  engine::GameObject* const behind = reinterpret_cast<engine::GameObject*>(3);
  engine::GameObject* const steep = reinterpret_cast<engine::GameObject*>(4);
  // Seen from (100, 100), near45 is 60 right and 60 up, about 85 away, while ahead is 100 straight
  // right. Right must still pick ahead, so sideways offset has to cost more than plain distance.
  // Up picks near45 over steep, which is 300 up and 10 aside. For down, two targets are level with
  // the start and two are above it; being level does not count as that way, so the answer is -1.
  const std::vector<KeyboardFocus::Target> targets = {
      {near45, {160, 160}}, {ahead, {200, 100}}, {behind, {40, 100}}, {steep, {110, 400}}};
  struct Case {
    const char* name;
    Vector2 dir;
    int expected;  // index in targets, -1 none
  } cases[] = {
      {"right: straight ahead beats a nearer one at 45 degrees", {1, 0}, 1},
      {"left: the one behind", {-1, 0}, 2},
      {"up: the one at 45 degrees beats the far steep one", {0, 1}, 0},
      {"down: nothing that way", {0, -1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyboardFocus::NearestToward(targets, {100, 100}, c.dir, nullptr), c.expected);
  }
}

TEST_F(KeyboardFocusTest, WhatIsTurnedAwayOrHiddenIsSkippedUntilItComesRound) {
  Start("17-turn-around.json");
  std::vector<std::string> names = TargetNames();
  // Captures names by reference, so after the list is refreshed below the same lambda answers for
  // the new targets.
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("Triangle A"));
  EXPECT_TRUE(has("Rotator"));
  EXPECT_FALSE(has("Triangle B")) << "faces away at the start";
  EXPECT_FALSE(has("Triangle C")) << "faces away at the start";
  // Tab never lands on them either.
  for (size_t i = 0; i < names.size() + 1; ++i) {
    // The loop makes one press more than there are targets, which covers a whole round and the
    // step past its end.
    Press(Key::Tab);
    ASSERT_NE(focus().focused(), nullptr);
    EXPECT_NE(focus().focused()->name(), "Triangle B");
  }
  ASSERT_TRUE(TabTo("Rotator"));
  Press(Key::Return);
  // What can be focused depends on what faces the camera, so the turn has to finish before the
  // targets are listed again.
  ASSERT_TRUE(runner->Settle());
  names = TargetNames();
  EXPECT_TRUE(has("Triangle B")) << "the turn brought it round to the front";
  EXPECT_FALSE(has("Triangle C"));
}

TEST_F(KeyboardFocusTest, WhatAClosedCubeHidesIsNoTarget) {
  // The opener's cube is closed at the start: the buttons inside it are out of sight.
  Start("20-open-the-box.json");
  std::vector<std::string> names = TargetNames();
  int hidden = 0;
  for (Guzik* g : runner->engine().FindObjectsOfType<Guzik>()) {
    // The match is by name, so it relies on no visible target sharing a name with a hidden button.
    const bool target = std::find(names.begin(), names.end(), g->gameObject().name()) != names.end();
    if (!g->IsInSight()) {
      ++hidden;
      EXPECT_FALSE(target) << g->gameObject().name();
    }
  }
  // Without this, a level that hid nothing would pass with the check in the loop never made.
  EXPECT_GT(hidden, 0) << "the level hides some buttons at the start";
  EXPECT_FALSE(names.empty());
}

TEST_F(KeyboardFocusTest, EnterTapsThroughThePickerAndThePointerHidesTheRing) {
  Start("01-first-steps.json");
  ASSERT_TRUE(TabTo("Guzik 3"));
  EXPECT_TRUE(focus().ringShown());
  std::optional<engine::Rect> ring = RingRect();
  ASSERT_TRUE(ring);
  EXPECT_TRUE(ring->Contains(ScreenPoint(*runner->FindObject("Guzik 3"))));
  // Drops the events of the Tab presses, so that the pick lines counted below come from the Space
  // press alone.
  runner->engine().trace().ClearRecorded();
  Press(Key::Space);
  EXPECT_TRUE(runner->FindObject("Guzik 3")->GetComponent<Guzik>()->IsPressed());
  // One pick line, the picker's own, as a pointer press at that point writes it.
  int picks = 0;
  for (const engine::TraceEvent& ev : runner->engine().trace().recorded())
    if (ev.type == "pick") {
      ++picks;
      EXPECT_EQ(std::get<std::string>(ev.Find("result")->value), "direct");
      EXPECT_EQ(std::get<std::string>(ev.Find("path")->value), "FloatingAnimation/Par/Box/Guzik 3");
    }
  // Zero would mean that the key went round the picker, and two that one key press tapped twice.
  EXPECT_EQ(picks, 1);
  // A press of the pointer puts the ring away; the next focus key brings it back.
  std::string error;
  // Unlike the key presses above, this goes in as a real pointer press, which is what must put the
  // ring away.
  ASSERT_TRUE(runner->Tap("Guzik 1", &error)) << error;
  EXPECT_FALSE(focus().ringShown());
  EXPECT_FALSE(RingRect()) << "nothing drawn, nothing hit";
  Press(Key::Tab);
  EXPECT_TRUE(focus().ringShown());
}

TEST_F(KeyboardFocusTest, TheRingFollowsItsTargetThroughATurn) {
  Start("17-turn-around.json");
  ASSERT_TRUE(TabTo("Triangle A"));
  engine::GameObject& triangle = *runner->FindObject("Triangle A");
  const Vector2 start = ScreenPoint(triangle);
  // The turn is started without the pointer, which would put the ring away.
  engine::GameObject& rotator = *runner->FindObject("Rotator");
  picker().TapAt(ScreenPoint(rotator));
  float moved = 0;
  int frames = 0;
  // The limit of 240 frames ends the loop even if the level never settles. The settled check comes
  // after the ring checks, so the last frame of the turn is tested too.
  for (; frames < 240; ++frames) {
    runner->Frame();
    const Vector2 now = ScreenPoint(triangle);
    // Keeps the greatest distance from the start rather than the final one, so the check after the
    // loop holds wherever the triangle comes to rest.
    moved = std::max(moved, Vector2::Distance(now, start));
    std::optional<engine::Rect> ring = RingRect();
    ASSERT_TRUE(ring) << "frame " << frames;
    // The ring and the triangle are both read after the same frame, so a ring that trailed its
    // target by more than its own extent would fail here.
    EXPECT_TRUE(ring->Contains(now)) << "frame " << frames;
    if (runner->IsSettled()) break;
  }
  EXPECT_GT(moved, 100) << "the triangle went round with its part";
  EXPECT_EQ(focus().focused(), &triangle) << "still in sight after the turn";
}

TEST_F(KeyboardFocusTest, TheMenusButtonsTakeTheFocusWhileTheMenuIsOpen) {
  Start("01-first-steps.json");
  ASSERT_TRUE(TabTo("Guzik 2"));
  // Kept from before the menu opens, to be compared with the focus once the menu has closed again.
  engine::GameObject* levelFocus = focus().focused();
  Press(Key::Escape);
  runner->Frames(15);  // the buttons fade in
  EXPECT_EQ(focus().focused(), nullptr) << "the menu's focus starts on nothing";
  std::vector<std::string> names = TargetNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "MuteButton"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "MenuButton"), names.end()) << "hidden while open";
  EXPECT_EQ(std::find(names.begin(), names.end(), "NextLevelButton"), names.end()) << "not offered yet";
  ASSERT_TRUE(TabTo("MuteButton"));
  std::optional<engine::Rect> ring = RingRect();
  ASSERT_TRUE(ring);
  // The button is a widget, so its place comes from the UI system's screen rectangle and not from
  // projecting a world position through the camera, as ScreenPoint does for level objects.
  EXPECT_TRUE(ring->Contains(
      runner->engine().service<engine::UiSystem>().ScreenRect(*runner->FindObject("MuteButton"))->center()));
  Press(Key::Return);
  // The stored setting proves that Enter reached the button itself and not just that the ring was
  // drawn around it.
  EXPECT_EQ(runner->engine().prefs().GetInt("mute_state"), 1);
  Press(Key::Escape);
  EXPECT_EQ(focus().focused(), levelFocus) << "closing the menu gives the level its focus back";
}

// For each tap of the level's solution: Tab until the focus is on what it taps, then Enter. The
// level completes (the script's own expectations hold) with the same solved lines as the
// solution played with the pointer. A tap the pointer made in vain (a line piece under a box) may
// be on nothing the keys can reach; it is left out then. Every shipped level, so every feature
// and mechanism.
class KeyboardPlay : public ::testing::TestWithParam<std::string> {};

// Plays the same script twice, in two separate runners: first with the pointer, noting which taps
// were handed to a touchable and what was solved, then with keys in place of the taps. The solved
// lines of the two runs must match in content and order.
TEST_P(KeyboardPlay, TheSolutionsTapsAreMadeByFocusMovesAndEnterAlone) {
  const std::string level = GetParam();
  const std::string file = shipped::SolutionPath(level).string();
  std::string error;
  auto steps = app::ParseScript(ReadFile(file), file, &error);
  ASSERT_TRUE(steps) << error;

  std::vector<std::string> solvedByPointer;
  std::vector<bool> taken;  // each tap of the solution: the picker handed it to its touchable
  {
    // The inner scope destroys the pointer's runner before the keyboard's is made, so just one is
    // alive when KeyboardFocus::Get() is asked below.
    app::RunnerOptions options;
    options.levelFile = LevelPath(level + ".json");
    app::HeadlessRunner runner(options);
    ASSERT_TRUE(runner.Start(&error)) << error;
    runner.engine().trace().SetRecording(true);
    for (const app::ScriptStep& step : *steps) {
      // Marks the end of the trace before the step runs, so that only pick lines written by this
      // step are read afterwards.
      const size_t seen = runner.engine().trace().recorded().size();
      ASSERT_EQ(runner.RunStep(step, &error), app::kExitOk) << error;
      // Leaves before anything is pushed, so taken has one entry per tap step and its nth entry
      // belongs to the nth tap.
      if (step.kind != app::ScriptStep::Kind::TapName) continue;
      bool handed = false;
      const auto& recorded = runner.engine().trace().recorded();
      for (size_t e = seen; e < recorded.size(); ++e)
        if (recorded[e].type == "pick") {
          const std::string result = std::get<std::string>(recorded[e].Find("result")->value);
          // "direct" and "detector" are the results where the touchable took the tap; a miss, an
          // occluded target or a refusal leaves this false. If a step writes several pick lines,
          // the last one decides.
          handed = result == "direct" || result == "detector";
        }
      taken.push_back(handed);
    }
    solvedByPointer = Solved(runner.engine().trace());
  }

  app::RunnerOptions options;
  options.levelFile = LevelPath(level + ".json");
  app::HeadlessRunner runner(options);
  ASSERT_TRUE(runner.Start(&error)) << error;
  runner.engine().trace().SetRecording(true);
  int keys = 0;
  size_t tap = 0;
  for (const app::ScriptStep& step : *steps) {
    // Steps that are not taps run just as in the pointer's pass, so the script's waits and
    // expectations apply here as well.
    if (step.kind != app::ScriptStep::Kind::TapName) {
      ASSERT_EQ(runner.RunStep(step, &error), app::kExitOk) << error;
      continue;
    }
    engine::GameObject* wanted = runner.FindObject(step.name);
    ASSERT_NE(wanted, nullptr) << step.text;
    // The index moves on for every tap, including one that is then skipped; otherwise later taps
    // would read their neighbour's entry. A vain tap is left out only if its object is no target
    // now; if the keys can reach it, it is made all the same.
    if (!taken[tap++]) {
      TouchManager& picker = *runner.engine().FindObjectOfType<TouchManager>();
      std::vector<KeyboardFocus::Target> targets = KeyboardFocus::Get()->Targets(picker);
      if (std::none_of(targets.begin(), targets.end(), [&](const auto& t) { return t.object == wanted; })) continue;
    }
    int tabs = 0;
    // Stops after 64 presses, and the assertion below then reports the tap that could not be
    // reached.
    for (; tabs < 64 && KeyboardFocus::Get()->focused() != wanted; ++tabs) runner.PressKeys({Key::Tab});
    ASSERT_EQ(KeyboardFocus::Get()->focused(), wanted) << "Tab never reached " << step.text;
    runner.PressKeys({Key::Return});
    // Counts the Tab presses plus the one Enter, so the total stays at zero only if all the taps
    // were skipped, which the check after the loop rules out.
    keys += tabs + 1;
  }
  EXPECT_EQ(Solved(runner.engine().trace()), solvedByPointer);
  EXPECT_GT(keys, 0);
  // No pointer went down: every tap came from the keyboard.
  for (const engine::TraceEvent& ev : runner.engine().trace().recorded()) EXPECT_NE(ev.type, "tap");
}

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> out;
  const std::vector<std::string> scenes = shipped::BuildScenes();
  // Starts at 1, so the first build scene gets no test.
  for (size_t i = 1; i < scenes.size(); ++i) out.push_back(shipped::Stem(scenes[i]));
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, KeyboardPlay, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must differ from each other. "17-turn-around" becomes
                           // "L17_turn_around".
                           std::string name;
                           // The cast matters because std::isalnum is undefined for negative
                           // values, which a plain char may hold.
                           for (char c : p.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return "L" + name;
                         });

}  // namespace
