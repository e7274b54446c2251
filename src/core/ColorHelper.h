// Hex colour strings to colours.
#pragma once

#include <string_view>

#include "platform/math/Math.h"

struct ColorHelper {
  // "RRGGBB" or "RRGGBBAA", optionally with "#" or "0x"; six digits mean opaque.
  // Callers pass the game's own constants; strings with fewer than six hex digits are a programmer error.
  static engine::Color hexToColor(std::string_view hex);
};
