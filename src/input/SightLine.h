// Whether the player can see a point on the assembly: nothing a box stands on the line from the
// active camera to it. Movers and rotators test a point just off their centre this way.
#pragma once

#include "platform/math/Math.h"

namespace engine {
class Engine;
}

class SightLine {
 public:
  // The centre of each box on the line is measured, not where the ray meets it, so a box only
  // hides the point when its centre is nearer the camera. False without an active camera.
  static bool IsClear(engine::Engine& engine, engine::Vector3 point);
};
