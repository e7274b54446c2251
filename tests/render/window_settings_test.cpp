// The window's remembered size and fullscreen state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backends/sdl/WindowSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::WindowSettings;

class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so no two tests of this fixture share a folder; clearing it
    // first drops what an aborted run may have left.
    dir_ = fs::path(::testing::TempDir()) /
           ("window_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "window.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The unnamed stream closes at the end of the statement, so the text is on disk before a test
  // loads it.
  void Write(const std::string& text) { std::ofstream(file_) << text; }

  fs::path dir_, file_;
};

TEST_F(WindowSettingsTest, TheLastSizeAndFullscreenStateComeBack) {
  WindowSettings s;
  s.width = 1600;
  s.height = 900;
  s.fullscreen = true;
  ASSERT_TRUE(s.Save(file_));
  WindowSettings back = WindowSettings::Load(file_);
  EXPECT_EQ(back.width, 1600);
  EXPECT_EQ(back.height, 900);
  EXPECT_TRUE(back.fullscreen);
}

TEST_F(WindowSettingsTest, BadFilesGiveTheDefaultWindow) {
  // A file counts as a whole or not at all: the second case has a usable width of 1600 and the
  // fourth asks for fullscreen, yet both must give the default size, windowed.
  const std::string cases[] = {
      "not json",
      R"({"version": 1, "width": 1600})",
      R"({"version": 1, "width": 100000, "height": 900, "fullscreen": false})",
      R"({"version": 1, "width": 0, "height": 0, "fullscreen": true})",
      R"({"version": 1, "width": "wide", "height": 900, "fullscreen": false})",
  };
  for (const std::string& text : cases) {
    Write(text);
    WindowSettings s = WindowSettings::Load(file_);
    EXPECT_EQ(s.width, WindowSettings::kDefaultWidth) << text;
    EXPECT_EQ(s.height, WindowSettings::kDefaultHeight) << text;
    EXPECT_FALSE(s.fullscreen) << text;
    // Empties the folder so that each text is loaded with nothing left from the case before.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
}

TEST_F(WindowSettingsTest, NoFolderMeansDefaultsAndNoWrite) {
  WindowSettings s = WindowSettings::Load(fs::path());
  EXPECT_EQ(s.width, WindowSettings::kDefaultWidth);
  EXPECT_FALSE(s.Save(fs::path()));
}

}  // namespace
