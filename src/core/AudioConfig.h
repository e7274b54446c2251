// Sound-group names of the audio manager; every game sound is played by one of these.
#pragma once

// Ties the names used in code to the string keys of sound groups, so a key is spelled in one
// place. The values are plain C strings: == between two of them compares addresses, so compare
// through std::string_view or std::string. Spelling is not uniform, and spaces, hyphens and
// underscores are part of the key.
struct AudioConfig {
  static constexpr const char* ROTATE_LEFT = "rotate_left";
  static constexpr const char* ROTATE_RIGHT = "rotate_right";
  static constexpr const char* ROTATE_NEW = "rotate_new";
  static constexpr const char* NEW_WORLD = "new_world";
  static constexpr const char* WORLD_BG_1 = "world_bg_1";
  static constexpr const char* WORLD_BG_2 = "world_bg_2";
  static constexpr const char* FINISHED_NEW = "finished_new";
  static constexpr const char* WYCISKANIE = "wyciskanie";
  static constexpr const char* TUMBLING_BOX = "tumbling_box";
  static constexpr const char* TUMBLING_ROTATE = "tumbling_rotate";
  static constexpr const char* QEL_CLICK_1 = "qel-click-synth-pure";
  static constexpr const char* QEL_CLICK_2 = "click_synth";
  static constexpr const char* QEL_CLICK_3 = "sfx_weapon_charge";
  static constexpr const char* QEL_CLICK_BACK = "sfx_weapon_charge_back";
  static constexpr const char* CLICK_BRUMEL_1 = "click";
  static constexpr const char* CLICK_BRUMEL_2 = "grab";
  static constexpr const char* CLICK_BRUMEL_3 = "select2";
  static constexpr const char* GUZIKI_OK = "closedline1";
  static constexpr const char* GUZIKI_FAIL = "collapse multi";
  static constexpr const char* LEVEL_FINISHED = "finished";
  static constexpr const char* GUZIK_TOUCH_BLOCK_ON = "slide loop";
  // Same key as LEVEL_FINISHED, so both name one sound group; changing one string leaves the other
  // as it is.
  static constexpr const char* GUZIK_TOUCH_BLOCK_OFF = "finished";
  static constexpr const char* CLICK_LEVEL_FINISH = "click_level_finish";
};
