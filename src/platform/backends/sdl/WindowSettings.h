// The window's last size and fullscreen state, kept in window.json in the settings folder
// (beside prefs.json), versioned and written atomically like every stored file of the game.
#pragma once

#include <filesystem>

namespace engine {

struct WindowSettings {
  static constexpr int kFormatVersion = 1;
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr int kMinSize = 320;
  static constexpr int kMaxSize = 16384;

  // The windowed size in window points (the size to come back to after fullscreen).
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  bool fullscreen = false;

  // window.json in the user data folder; empty when there is none.
  static std::filesystem::path DefaultPath();
  // The settings in `file`; defaults when it is missing, unreadable or out of range (a bad file
  // is reported once and moved aside). An empty path gives the defaults.
  static WindowSettings Load(const std::filesystem::path& file);
  // Writes the settings; false when the file cannot be written (reported once on stderr).
  bool Save(const std::filesystem::path& file) const;
};

}  // namespace engine
