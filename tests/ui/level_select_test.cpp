// The level select: which levels it offers, going there by pointer and by keyboard, refusing a
// level not reached, and the pictures it shows (kept between runs in a folder).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "core/PrefsConfig.h"
#include "input/KeyboardFocus.h"
#include "platform/Engine.h"
#include "platform/render/ScenePictures.h"
#include "platform/widgets/Ui.h"
#include "ui/LevelSelect.h"
#include "support/TempFolder.h"

namespace {

using engine::Key;

// Checks the level select in two layers: tables of inputs fed to single functions, and a headless
// run driven by script steps. In LevelSelectTest, Start has to come first: it makes the runner
// that the other helpers use, stores a progress of 3 and turns on trace recording. Step then sends
// one script line, Tiles reads the names in the grid, and Logged searches the recorded trace. The
// last test needs no runner: two engines, one after the other, use one picture folder, which
// carries an image from the first to the second.
TEST(LevelSelectReach, FinishedLevelsTheNextOneAndTheOneInPlay) {
  struct Case {
    const char* name;
    // Scene 0 is the bootstrap, so 6 scenes hold levels 1 to 5, and a progress of 6 stops at 5.
    // Progress 2 with level 4 in play gives 1, 2 and 4: level 3 between them stays out.
    int progress, scenes, active;
    std::vector<int> reached;
  } cases[] = {
      {"a fresh store: level 1", 0, 6, 1, {1}},
      {"levels 1 and 2 finished: 3 is next", 3, 6, 2, {1, 2, 3}},
      {"a level beyond the progress in play (left off there)", 2, 6, 4, {1, 2, 4}},
      {"the whole game finished: every level", 6, 6, 3, {1, 2, 3, 4, 5}},
      {"the bootstrap alone: none", 0, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LevelSelect::ReachedLevels(c.progress, c.scenes, c.active), c.reached);
  }
}

// In these keys slashes and spaces turn into underscores, and a key that starts with a dot gets
// one more in front: "a b/c" gives "a_b_c", ".hidden" gives "_.hidden". Inner dots may stay,
// because without a slash they no longer name a parent folder.
TEST(ScenePicturesKeys, AKeyIsAPlainFileNameInsideTheFolder) {
  struct Case {
    const char* key;
    const char* safe;
  } cases[] = {
      {"level-3-03-three-shapes", "level-3-03-three-shapes"},
      {"../../etc/passwd", "_.._.._etc_passwd"},
      {".hidden", "_.hidden"},
      {"", "_"},
      {"a b/c", "a_b_c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(engine::ScenePictures::SafeKey(c.key), c.safe);
  }
}

class LevelSelectTest : public ::testing::Test {
 protected:
  // The run ends before its folder goes.
  void TearDown() override { runner.reset(); }
  // Level 3 of a build of six scenes, levels 1 and 2 finished: 1 to 3 reached, 4 and 5 not.
  void Start() {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/levels/01-first-steps.json";
    options.at = 3;
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    runner->engine().prefs().store().SetInt(PrefsConfig::LEVEL_PROGRESS, 3);
    // Logged and the pick check below read recorded events, so recording has to be on before the
    // first step.
    runner->engine().trace().SetRecording(true);
    ASSERT_TRUE(runner->Settle());
    ASSERT_EQ(runner->engine().activeSceneBuildIndex(), 3);
  }
  // Runs only the first step of the parsed line. A line that does not parse gives -1, and either
  // kind of failure marks the test failed but lets it go on.
  int Step(const std::string& line) {
    std::string error;
    auto steps = app::ParseScript(line + "\n", "t.script", &error);
    EXPECT_TRUE(steps) << error;
    if (!steps) return -1;
    int code = runner->RunStep(steps->front(), &error);
    EXPECT_EQ(code, app::kExitOk) << line << ": " << error;
    return code;
  }
  // Names come in child order, which the tests compare as it stands. Children already destroyed
  // are left out, and a missing grid or panel gives an empty list.
  std::vector<std::string> Tiles() {
    std::vector<std::string> names;
    if (LevelSelect* grid = LevelSelect::Get(); grid && grid->panel.get())
      for (engine::Transform* t : grid->panel->transform().children())
        if (!t->gameObject().IsDestroyed()) names.push_back(t->gameObject().name());
    return names;
  }
  // The whole message must match, and the search covers everything recorded since the last
  // ClearRecorded.
  bool Logged(const std::string& message) {
    for (const engine::TraceEvent& ev : runner->engine().trace().recorded())
      if (ev.type == "log" && std::get<std::string>(ev.Find("message")->value) == message) return true;
    return false;
  }

  test_support::TempFolder folder_{"cubepress-levels"};
  const std::filesystem::path dir_ = folder_.path();
  std::unique_ptr<app::HeadlessRunner> runner;
};

TEST_F(LevelSelectTest, TheMenusGridOffersTheReachedLevelsAndAClickGoesThere) {
  Start();
  Step("key escape");
  // The same 0.3 seconds that the overlay fixture allows for the menu's fades.
  Step("wait 0.3");
  Step("ui LevelSelectButton");
  ASSERT_TRUE(LevelSelect::Get()->IsOpen());
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"Level 1", "Level 2", "Level 3"}));
  // No renderer in this run: each tile shows its number alone.
  for (const std::string& tile : Tiles()) EXPECT_EQ(runner->FindObject("Panel/" + tile + "/Picture"), nullptr);
  Step("ui Level 1");
  runner->Frame();
  EXPECT_EQ(runner->engine().activeSceneBuildIndex(), 1);
  EXPECT_FALSE(LevelSelect::Get()->IsOpen()) << "choosing closes the grid";
  // Settling must not send the run on to some other level, so the index is checked again
  // afterwards.
  ASSERT_TRUE(runner->Settle());
  EXPECT_EQ(runner->engine().activeSceneBuildIndex(), 1);
}

TEST_F(LevelSelectTest, ALevelNotReachedIsNotOfferedAndRefused) {
  Start();
  Step("key escape");
  Step("wait 0.3");
  Step("ui LevelSelectButton");
  EXPECT_EQ(runner->FindObject("Panel/Level 4"), nullptr);
  // Level 4 has no tile to click, so the refusal is tested by calling Choose directly.
  EXPECT_FALSE(LevelSelect::Get()->Choose(4));
  EXPECT_TRUE(Logged("level select: level 4 is not reached yet"));
  // An accepted choice changes the scene within one frame, as the test above shows, so two frames
  // would reveal a load started by mistake.
  runner->Frames(2);
  EXPECT_EQ(runner->engine().activeSceneBuildIndex(), 3);
  EXPECT_TRUE(LevelSelect::Get()->IsOpen());
  // A tap on the grid where the level shows below it stays on the grid.
  const int w = runner->engine().screen().width, h = runner->engine().screen().height;
  // Drops earlier picks, so that the loop below sees only those of this tap. With no pick at all
  // onWidget stays false and the test fails.
  runner->engine().trace().ClearRecorded();
  Step("tap " + std::to_string(w / 2) + " " + std::to_string(h / 2));
  bool onWidget = false;
  for (const engine::TraceEvent& ev : runner->engine().trace().recorded())
    if (ev.type == "pick") onWidget = std::get<std::string>(ev.Find("result")->value) == "widget";
  EXPECT_TRUE(onWidget);
  EXPECT_TRUE(LevelSelect::Get()->IsOpen());
  // Closing the menu closes the grid and takes its tiles away.
  Step("key escape");
  EXPECT_FALSE(LevelSelect::Get()->IsOpen());
  runner->Frame();
  EXPECT_TRUE(Tiles().empty());
}

TEST_F(LevelSelectTest, TheKeyboardOpensTheGridAndGoesToALevel) {
  Start();
  Step("key escape");
  Step("wait 0.3");
  KeyboardFocus& focus = *KeyboardFocus::Get();
  engine::GameObject* levelsButton = runner->FindObject("LevelSelectButton");
  // The limit of 16 keeps the test from hanging if Tab never gets to the button; the assertion
  // after it then fails.
  for (int i = 0; i < 16 && focus.focused() != levelsButton; ++i) runner->PressKeys({Key::Tab});
  ASSERT_EQ(focus.focused(), levelsButton);
  runner->PressKeys({Key::Return});
  ASSERT_TRUE(LevelSelect::Get()->IsOpen());
  // While the grid is open the keys stay on its tiles.
  runner->PressKeys({Key::Tab});
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->name(), "Level 1");
  runner->PressKeys({Key::Right});
  EXPECT_EQ(focus.focused()->name(), "Level 2");
  // With three tiles, four Tabs from Level 2 go 3, 1, 2, 3, which is past the end of the round and
  // would show a focus that leaves the grid.
  for (int i = 0; i < 4; ++i) runner->PressKeys({Key::Tab});
  EXPECT_NE(focus.focused()->name(), "LevelSelectButton") << "Tab goes round the tiles only";
  while (focus.focused()->name() != "Level 2") runner->PressKeys({Key::Tab});
  runner->PressKeys({Key::Return});
  runner->Frame();
  EXPECT_EQ(runner->engine().activeSceneBuildIndex(), 2);
}

TEST(ScenePicturesStore, APictureMadeIsKeptInTheFolderForTheNextRun) {
  const test_support::TempFolder temp("cubepress-pictures");
  // The test does not create this subfolder, so keeping a picture has to work from a folder that
  // is not there yet.
  const std::filesystem::path folder = temp.path() / "pictures";
  engine::Image image(4, 2);
  // 4 by 2 pixels of 4 bytes make 32 bytes, and 31 * 7 = 217 still fits in one, so the values do
  // not repeat before alpha is set and a shifted or swapped byte shows up.
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 7);
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  {
    engine::Engine e;
    engine::ScenePictures& pictures = e.service<engine::ScenePictures>();
    pictures.SetFolder(folder);
    EXPECT_EQ(pictures.Picture("level-1-x"), nullptr);
    pictures.Store("level-1-x", image);
    ASSERT_NE(pictures.Picture("level-1-x"), nullptr);
  }
  {
    // A new engine has its own picture service, so this image has to be read back from the folder.
    engine::Engine e;
    engine::ScenePictures& pictures = e.service<engine::ScenePictures>();
    pictures.SetFolder(folder);
    const engine::Image* read = pictures.Picture("level-1-x");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width, 4);
    EXPECT_EQ(read->rgba, image.rgba);
    std::uint64_t version = 0;
    // Compares pointers: the sprite name must lead to the very image Picture returned, not to an
    // equal copy.
    EXPECT_EQ(pictures.FromSprite(pictures.SpriteName("level-1-x"), &version), read);
    EXPECT_EQ(pictures.FromSprite("icon_menu", &version), nullptr);
  }
}

}  // namespace
