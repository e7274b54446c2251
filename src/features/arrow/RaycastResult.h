// One hit of an arrow ray, ordered by its distance from the ray's origin.
#pragma once

#include "platform/physics/RaycastHit.h"

struct RaycastResult {
  float distance = 0;
  engine::RaycastHit hit;

  explicit RaycastResult(const engine::RaycastHit& hitIn) : distance(hitIn.distance), hit(hitIn) {}

  // -1, 0 or 1 by distance; equal distances compare equal.
  int CompareTo(const RaycastResult& other) const;
};
