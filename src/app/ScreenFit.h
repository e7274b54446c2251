// How the assembly sits on screen: its boxes and the level's shadow projected through the
// active camera.
#pragma once

#include <optional>

namespace engine {
class Engine;
}

namespace app {

struct ScreenFit {
  // A shadow under the boxes lies below them by at most kMaxShadowDrop of the screen height, its
  // centre within kMaxShadowShift of their width of their middle.
  static constexpr float kMaxShadowDrop = 0.25f;
  static constexpr float kMaxShadowShift = 0.25f;

  // Top to bottom of the boxes on screen, as a fraction of the screen height.
  float height = 0;
  // Every corner of every box projects inside the screen.
  bool whole = false;
  // The shadow's centre under the boxes: how far below their lowest point, as a fraction of the
  // screen height (negative: above it), and how far beside the middle of their span, as a
  // fraction of the span's width. Nothing when the level has no shadow on screen.
  std::optional<float> shadowDrop, shadowShift;

  // A shadow reads as the assembly's when it lies below it, not far, and not off to one side.
  bool ShadowUnder() const;

  // The boxes of the world shown (every box on a level without portals), as the frame left
  // them; nothing when there is no camera or no box.
  static std::optional<ScreenFit> Measure(engine::Engine& engine);
};

}  // namespace app
