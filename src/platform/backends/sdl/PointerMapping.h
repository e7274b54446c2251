// Where a pointer is, in the engine's screen pixels. SDL reports the mouse in window points
// (origin top-left, y down) and fingers as fractions of the window; the engine's screen is the
// drawable (the GL framebuffer), origin bottom-left, y up. On a high-DPI display the drawable is
// larger than the window by the scale factor, so viewport and picking must both use it.
// Pure functions, no SDL: tested on their own.
#pragma once

#include "platform/math/Math.h"

namespace engine {

// A window point to drawable pixels. A window or drawable of zero size maps everything to 0.
Vector2 WindowToDrawablePixel(Vector2 windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                              int drawableHeight);

// A finger at fractions (0..1, y down) of the window to drawable pixels.
Vector2 TouchToDrawablePixel(Vector2 fraction, int drawableWidth, int drawableHeight);

// The inverse of WindowToDrawablePixel: where on the window a drawable pixel is (for tests and
// for placing the system cursor).
Vector2 DrawablePixelToWindow(Vector2 pixel, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

}  // namespace engine
