// Colour constants as hex strings RRGGBB[AA]; parse with ColorHelper::hexToColor.
#pragma once

// Holds palette strings that ColorHelper::hexToColor turns into float colours, two hex digits per
// channel in the order red, green, blue and, where given, alpha.
struct ColorConfig {
  static constexpr const char* BLINK_OUT_RED = "FF8D8DFF";
  static constexpr const char* BLINK_OUT_YELLOW = "FFCF8DFF";
  // Light blue in spite of the name: 8D E7 FF is 141, 231, 255.
  static constexpr const char* BLINK_OUT_GREEN = "8DE7FFFF";
  // Alpha 00 makes this grey fully transparent: 202 in each colour channel, 0 in alpha.
  static constexpr const char* BLINK_COLOR_CAMERA = "CACACA00";
  // Six digits, so hexToColor makes it opaque; lower-case digits parse the same.
  static constexpr const char* BLINK_COLOR_CAMERA_ERROR = "efb4b4";
  static constexpr const char* LAST_PRESSED_ARROW_LIGHT_WALL = "00DAD0FF";
  static constexpr const char* LAST_PRESSED_ARROW_NORMAL_WALL = "00FFF4FF";
  static constexpr const char* FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_NORMAL = "00FFF4FF";
  static constexpr const char* FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_LIGHT = "00FFF4FF";
  static constexpr const char* PRESSED_SPRITE_WHITE = "BADFFFFF";
  static constexpr const char* PRESSED_SPRITE_BLUE = "2D7DC1FF";
  static constexpr const char* PRESSED_SPRITE_LIGHT_RED = "FF9E9EFF";
  static constexpr const char* PRESSED_SPRITE_RED = "FF4944FF";
  static constexpr const char* CONNECTION_LINE_TOUCH_LOCK = "F65A5AFF";
  static constexpr const char* CONNECTION_LINE_TOUCH_LOCK_GLOW = "F9BD51FF";
  // Declared per-world button colours; nothing uses them.
  static constexpr const char* BUTTON_WORLD_1 = "BABABA74";
  static constexpr const char* BUTTON_WORLD_2 = "31313174";
  static constexpr const char* BUTTON_WORLD_3 = "6A67C374";
};
