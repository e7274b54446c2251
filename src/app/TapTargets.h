// What a random player can tap: every touchable whose centre the active camera shows on screen.
// The soak and the level report both draw their random taps from this list.
#pragma once

#include <vector>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace app {

class TapTargets {
 public:
  // Buttons, rotators, line pieces, switches, portals, movers and tumbling controls whose world
  // centre projects inside the screen, in hierarchy order, each object once. With `seenOnly`,
  // also leaves out what a player cannot see: buttons on a face turned away or behind a box,
  // buttons and rotators in a closed inner cube, rotators turned away, line pieces under a box.
  static std::vector<engine::Transform*> OnScreen(engine::Engine& engine, bool seenOnly);
};

}  // namespace app
