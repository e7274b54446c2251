// Keys of the stored integer settings.
#pragma once

struct PrefsConfig {
  // Build index of the level scene last started; where the game resumes.
  static constexpr const char* LAST_LEVEL = "last_level";
  // One more than the build index of the furthest level finished.
  static constexpr const char* LEVEL_PROGRESS = "level_progress";
  static constexpr const char* MUTE_STATE = "mute_state";
  static constexpr const char* MUTE_STATE_MUSIC = "mute_state_music";
};
