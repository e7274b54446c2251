// A box in world space: centre, three unit axes and half-extents along them.
#pragma once

#include "platform/math/Math.h"

namespace engine {

struct OrientedBox {
  Vector3 center;
  Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  Vector3 halfExtents;  // never negative

  // A box turned by rotation (normalised here); negative half-extents count as their size.
  static OrientedBox FromPlacement(Vector3 center, Quaternion rotation, Vector3 halfExtents);

  // Radius of the sphere around the centre that holds the whole box.
  float BoundingRadius() const { return halfExtents.Length(); }

  // Where a ray with a unit direction enters the box, as a distance from its origin (0 when it
  // starts on the surface heading in). False when it misses, runs along outside, or starts
  // inside the box (a ray that starts inside never enters).
  bool RayEntry(Vector3 origin, Vector3 direction, float& tEntry) const;
  // The same, but false as well when the entry lies beyond maxDistance.
  bool RayEntry(Vector3 origin, Vector3 direction, float maxDistance, float& tEntry) const;

  // Separating-axis test of two boxes. slack > 0: boxes closer than slack count as overlapping
  // (so touching ones do); slack < 0: they must interpenetrate by more than -slack.
  bool Overlaps(const OrientedBox& other, float slack) const;
  // Overlaps without its bounding-sphere test, for callers that made it already.
  bool OverlapsNear(const OrientedBox& other, float slack) const;
};

}  // namespace engine
