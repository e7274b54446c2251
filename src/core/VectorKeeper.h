// The three face directions the fixed camera view shows, and the test against them.
#pragma once

#include "platform/math/Math.h"

struct VectorKeeper {
  // Outward directions of the three visible box faces; set at start-up, never changed.
  static engine::Vector3 guzikVisibleUp1;
  static engine::Vector3 guzikVisibleUp2;
  static engine::Vector3 guzikVisibleUp3;

  // Both vectors rounded to one decimal per component, then compared exactly.
  static bool IsSameRoundedVector(engine::Vector3 vectorIn1, engine::Vector3 vectorIn2);
  // True when guzikRight, rounded to one decimal, is one of the three visible face directions.
  static bool IsGuzikVisible(engine::Vector3 guzikRight);
};
