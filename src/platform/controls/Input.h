// Input sampled once per frame by the backend (window or headless script).
#pragma once

#include "platform/math/Math.h"

namespace engine {

struct Input {
  // The primary pointer (left mouse button or first finger) went down this frame.
  bool pointerDown = false;
  // The primary pointer went up this frame (widget clicks complete on release).
  bool pointerUp = false;
  bool pointerHeld = false;
  // Pixels from the bottom-left of the screen.
  Vector2 pointerPosition;
  bool escapeDown = false;
  bool multiTouchEnabled = true;
};

struct Screen {
  int width = 1920;
  int height = 1080;
  float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
