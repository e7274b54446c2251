/*
 * Implements the longer vector, quaternion and matrix operations of the engine. Matrices are
 * stored by column and multiply column vectors, so in a product, of matrices or of quaternions,
 * the right-hand factor acts first. Euler and EulerAngles share one turn order, z then x then y,
 * and must change together. TRS turns a quaternion, with a scale and a position, into a matrix.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace engine {

std::string Vector3::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", x, y, z);
  return buf;
}

// A quaternion holds half the turn: 90 degrees about y gives (0, 0.707, 0, 0.707), the sine and
// cosine of 45 degrees.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
  float len = std::sqrt(Dot(*this, *this));
  // Dividing by a length near zero would give meaningless parts, so such a quaternion counts as no
  // rotation.
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 3.6 degrees of rotation sin(theta) gets too small to divide by; a straight blend,
  // normalized, is practically the same there.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = std::acos(std::min(d, 1.0f));
  float sinTheta = std::sin(theta);
  // theta is half the angle between the rotations. For rotations 90 degrees apart and t = 0.5,
  // both weights are sin(22.5) / sin(45) = 0.541. A t outside 0..1 goes on past the ends.
  float wa = std::sin((1 - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
  // Rotation matrix elements of R = Ry * Rx * Rz, in double: near the poles the small
  // elements decide the angles and float rounding would show as whole degrees there.
  Quaternion n = Normalized();
  double x = n.x, y = n.y, z = n.z, w = n.w;
  double r00 = 1 - 2 * (y * y + z * z);
  double r02 = 2 * (x * z + w * y);
  double r10 = 2 * (x * y + w * z);
  double r11 = 1 - 2 * (x * x + z * z);
  double r12 = 2 * (y * z - w * x);  // -sin(x)
  double r20 = 2 * (x * z - w * y);
  double r22 = 1 - 2 * (x * x + y * y);
  double sx = -r12;
  // Never negative, so ex stays within -90..90 degrees, and some angles come back as others for
  // the same rotation: Euler(100, 0, 0) reads as (80, 180, 180).
  double cx = std::hypot(r10, r11);
  double ex, ey, ez;
  // Only a true lock (cos x at rounding level) snaps: there y and z turn about one axis,
  // so the whole turn goes into y. A wider band would move the rotation visibly.
  if (cx > 1e-6) {
    ex = std::atan2(sx, cx);
    ey = std::atan2(r02, r22);
    // z from R with the y and x turns taken off, not from the small r10 and r11:
    // close to a pole y is uncertain, and z made this way makes up for it exactly.
    double sy = std::sin(ey), cy = std::cos(ey), sinX = std::sin(ex), cosX = std::cos(ex);
    double cz = cy * r00 - sy * r20;
    double sz = sy * sinX * r00 + cosX * r10 + cy * sinX * r20;
    ez = std::atan2(sz, cz);
  } else {
    ex = sx > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    // With z set to 0, r00 is cos y and r20 is -sin y.
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  auto wrap = [](double rad) {
    float r = static_cast<float>(std::fmod(rad * (180.0 / std::numbers::pi), 360.0));
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360 in float, and must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r == 0 ? 0.0f : r;  // no -0
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // With up parallel to forward the cross product has no direction, so the z axis stands in for
  // up; if forward lies along z too, the x axis becomes right.
  if (r.SqrLength() < 1e-12f) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
  if (r.SqrLength() < 1e-12f) r = Vector3::Right();
  Vector3 u = Vector3::Cross(f, r);
  // Matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // Each branch divides by four times one component, picked so that s stays well above zero.
  // Facing backwards with up along y, the trace is -1 and the first formula would divide by 0; m11
  // = 1 picks the y branch, where s = 4 and q = (0, 1, 0, 0).
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

// Scales, then rotates, then moves: the columns are the scaled axes after rotation, and t fills
// elements 12 to 14.
Matrix4 Matrix4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4 out;
  Vector3 cx = r * Vector3{s.x, 0, 0};
  Vector3 cy = r * Vector3{0, s.y, 0};
  Vector3 cz = r * Vector3{0, 0, s.z};
  float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  std::copy(v, v + 16, out.m);
  return out;
}

// Maps the box to -1..1 on each axis, with n going to -1 and f to 1. With l = 0 and r = 800, x =
// 600 gives 2 * 600 / 800 - 1 = 0.5. Opposite bounds must differ, or this divides by zero.
Matrix4 Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4 o;
  float v[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 2 / (f - n), 0,
                 -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
  std::copy(v, v + 16, o.m);
  return o;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 o;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + r] * b.m[c * 4 + k];
      o.m[c * 4 + r] = sum;
    }
  return o;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // A TRS or Ortho matrix gives w = 1 and needs no division; for w = 0 there is no finite point,
  // and x, y and z are returned undivided.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

Matrix4 Matrix4::Inverse() const {
  // General 4x4 inverse by cofactors.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4 o;
  // A singular matrix, such as a TRS with a zero scale, gives a default-constructed Matrix4, and
  // the caller gets no other sign of it.
  if (det == 0) return o;
  for (int i = 0; i < 16; ++i) o.m[i] = inv[i] / det;
  return o;
}

}  // namespace engine
