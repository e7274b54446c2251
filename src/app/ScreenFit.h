// How the assembly sits on screen: its boxes projected through the active camera.
#pragma once

#include <optional>

namespace engine {
class Engine;
}

namespace app {

struct ScreenFit {
  // Top to bottom of the boxes on screen, as a fraction of the screen height.
  float height = 0;
  // Every corner of every box projects inside the screen.
  bool whole = false;

  // The boxes of the world shown (every box on a level without portals), as the frame left
  // them; nothing when there is no camera or no box.
  static std::optional<ScreenFit> Measure(engine::Engine& engine);
};

}  // namespace app
