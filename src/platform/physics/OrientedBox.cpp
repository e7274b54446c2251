#include "platform/physics/OrientedBox.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

// A ray direction component below this is treated as running along the slab: dividing by it
// would give infinities, or NaN when the origin sits on the slab's plane.
constexpr double kParallel = 1e-8;

// Cross-product axes of edges closer to parallel than this (|sin| < 1e-3) are skipped: they carry
// only rounding noise, and the face axes already separate such boxes.
constexpr float kDegenerateAxisSqr = 1e-6f;

}  // namespace

OrientedBox OrientedBox::FromPlacement(Vector3 center, Quaternion rotation, Vector3 halfExtents) {
  OrientedBox box;
  Quaternion q = rotation.Normalized();
  box.center = center;
  box.axes[0] = q * Vector3::Right();
  box.axes[1] = q * Vector3::Up();
  box.axes[2] = q * Vector3::Forward();
  box.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  return box;
}

bool OrientedBox::RayEntry(Vector3 origin, Vector3 direction, float& tEntry) const {
  return RayEntry(origin, direction, std::numeric_limits<float>::infinity(), tEntry);
}

bool OrientedBox::RayEntry(Vector3 origin, Vector3 direction, float maxDistance, float& tEntry) const {
  // The bounding sphere first: most boxes are far off the ray. In double, so that the
  // cancellation in |v|^2 |d|^2 - (v.d)^2 for far boxes cannot reject a grazing hit.
  {
    double vx = double(center.x) - origin.x, vy = double(center.y) - origin.y, vz = double(center.z) - origin.z;
    double dx = direction.x, dy = direction.y, dz = direction.z;
    double dd = dx * dx + dy * dy + dz * dz;
    double vd = vx * dx + vy * dy + vz * dz;
    double vv = vx * vx + vy * vy + vz * vz;
    double radiusSqr = (double(halfExtents.x) * halfExtents.x + double(halfExtents.y) * halfExtents.y +
                        double(halfExtents.z) * halfExtents.z) * (1 + 1e-6) + 1e-12;
    if (vv * dd - vd * vd > radiusSqr * dd) return false;  // squared distance off the ray, times |d|^2
    if (vd < 0 && vv > radiusSqr) return false;             // behind, and the origin is outside
    if (std::isfinite(maxDistance)) {
      double beyond = vd / std::sqrt(dd) - maxDistance;
      if (beyond > 0 && beyond * beyond > radiusSqr) return false;
    }
  }

  // Slab test in the box's own frame: the ray is inside slab i for t in [tNear, tFar]; it is
  // inside the box for t in [tMin, tMax], the intersection of the three. Worked in double so
  // that faces lying in one plane (a button flush with its box) give the same float distance.
  double tMin = -std::numeric_limits<double>::infinity();
  double tMax = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    const Vector3& axis = axes[i];
    double o = (double(origin.x) - center.x) * axis.x + (double(origin.y) - center.y) * axis.y +
               (double(origin.z) - center.z) * axis.z;
    double d = double(direction.x) * axis.x + double(direction.y) * axis.y + double(direction.z) * axis.z;
    double h = halfExtents[i];
    if (std::fabs(d) < kParallel) {
      // Parallel to this slab: either always inside it (faces included) or never.
      if (!(o >= -h && o <= h)) return false;
      continue;
    }
    double tNear = (-h - o) / d;
    double tFar = (h - o) / d;
    if (std::isnan(tNear) || std::isnan(tFar)) return false;  // a box or ray with NaN in it
    if (tNear > tFar) std::swap(tNear, tFar);
    if (tNear > tMin) tMin = tNear;
    if (tFar < tMax) tMax = tFar;
    if (tMin > tMax) return false;
  }
  // tMin < 0: the origin is already past an entry plane, so it is inside (or the box is behind).
  // tMin stays -infinity only for a zero direction.
  if (!(tMin >= 0)) return false;
  float t = static_cast<float>(tMin);
  if (t > maxDistance) return false;  // after rounding: the length limit is inclusive
  tEntry = t;
  return true;
}

bool OrientedBox::Overlaps(const OrientedBox& other, float slack) const {
  Vector3 between = other.center - center;

  // Comparisons are written so that a NaN anywhere reads as "apart".
  // Bounding spheres first: most pairs in a scene are far apart.
  float reach = BoundingRadius() + other.BoundingRadius() + slack;
  if (reach < 0 || !(between.SqrLength() <= reach * reach)) return false;
  return OverlapsNear(other, slack);
}

bool OrientedBox::OverlapsNear(const OrientedBox& other, float slack) const {
  const Vector3& ea = halfExtents;
  const Vector3& eb = other.halfExtents;
  Vector3 between = other.center - center;

  // other's axes in this box's frame, and the centre offset in this box's frame.
  float r[3][3], absR[3][3], t[3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Vector3::Dot(axes[i], other.axes[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
    t[i] = Vector3::Dot(between, axes[i]);
  }

  // This box's face normals.
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (!(std::fabs(t[i]) <= ea[i] + rb + slack)) return false;
  }
  // The other box's face normals.
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float dist = std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
    if (!(dist <= ra + eb[j] + slack)) return false;
  }
  // Edge against edge: axis a_i x b_j, of length |sin| between the edges; slack is scaled by that
  // length so that it stays a distance in world units.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      float lengthSqr = 1.0f - r[i][j] * r[i][j];
      if (lengthSqr < kDegenerateAxisSqr) continue;
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (!(dist <= ra + rb + slack * std::sqrt(lengthSqr))) return false;
    }
  }
  return true;
}

}  // namespace engine
