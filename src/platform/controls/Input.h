// Input sampled once per frame by the backend (window or headless script).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/math/Math.h"

namespace engine {

// The keys the game reads, each seen for the one frame it goes down. Adding a key: a value before
// Count, its name in kKeyNames (the headless script's `key NAME`, same order), its key code in
// the window's table (backends/sdl/SdlWindow.cpp) and its key value in the page's
// (backends/web/WebCanvas.cpp).
enum class Key { Escape, R, U, CtrlZ, Left, Right, Up, Down, Tab, ShiftTab, Return, Space, Count };

inline constexpr std::string_view kKeyNames[] = {"escape", "r",    "u",   "ctrl+z",    "left",   "right",
                                                 "up",     "down", "tab", "shift+tab", "return", "space"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count), "one name per key");

inline std::string_view KeyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

// The key of a name in kKeyNames; none for any other name.
inline std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

struct Input {
  // The primary pointer (left mouse button or first finger) went down this frame.
  bool pointerDown = false;
  // The primary pointer went up this frame (widget clicks complete on release).
  bool pointerUp = false;
  bool pointerHeld = false;
  // Pixels from the bottom-left of the screen.
  Vector2 pointerPosition;
  // Keys that went down this frame.
  std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown{};
  bool multiTouchEnabled = true;

  bool KeyDown(Key key) const { return keysDown[static_cast<std::size_t>(key)]; }
  void SetKeyDown(Key key, bool down) { keysDown[static_cast<std::size_t>(key)] = down; }
};

struct Screen {
  int width = 1920;
  int height = 1080;
  float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
