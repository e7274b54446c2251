#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

#include "support/engine_print.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kEps = 1e-5f;

void ExpectNear(Vector3 got, Vector3 want, float eps = kEps) {
  EXPECT_NEAR(got.x, want.x, eps) << got.ToString() << " vs " << want.ToString();
  EXPECT_NEAR(got.y, want.y, eps) << got.ToString() << " vs " << want.ToString();
  EXPECT_NEAR(got.z, want.z, eps) << got.ToString() << " vs " << want.ToString();
}

// Same rotation: q and -q are the same turn.
void ExpectSameRotation(Quaternion a, Quaternion b, float eps = 1e-4f) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, eps)
      << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x << "," << b.y << "," << b.z << ","
      << b.w << ")";
}

struct TurnCase {
  Vector3 euler;
  Vector3 in;
  Vector3 out;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << "Euler" << c.euler.ToString() << " * " << c.in.ToString() << " = " << c.out.ToString();
}

std::string TurnName(const ::testing::TestParamInfo<TurnCase>& p) {
  return "E" + test_support::NamePart(p.param.euler) + "_of_" + test_support::NamePart(p.param.in);
}

std::string AnglesName(const ::testing::TestParamInfo<Vector3>& p) { return "E" + test_support::NamePart(p.param); }

class EulerTurns : public ::testing::TestWithParam<TurnCase> {};

// Left-handed: a positive turn is clockwise seen from the axis' positive end.
TEST_P(EulerTurns, MapsAxes) {
  const TurnCase& c = GetParam();
  ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EulerTurns,
    ::testing::Values(TurnCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  //
                      TurnCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   //
                      TurnCase{{0, 90, 0}, {0, 1, 0}, {0, 1, 0}},   //
                      TurnCase{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   //
                      TurnCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  //
                      TurnCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   //
                      TurnCase{{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},  //
                      TurnCase{{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}}, TurnCase{{0, -90, 0}, {1, 0, 0}, {0, 0, 1}},
                      // z first, then x, then y (fixed axes): (1,0,0) -z90-> (0,1,0) -x90-> (0,0,1) -y90-> (1,0,0)
                      TurnCase{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
                      // (0,1,0) -z90-> (-1,0,0) -x90-> (-1,0,0) -y90-> (0,0,1)
                      TurnCase{{90, 90, 90}, {0, 1, 0}, {0, 0, 1}}),
    TurnName);

TEST(Euler, ComposesYThenXThenZ) {
  const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {89, -33, 120}, {0, 0, 0}, {270, 90, 180}};
  for (Vector3 e : angles) {
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                          Quaternion::AngleAxis(e.z, Vector3::Forward());
    ExpectSameRotation(Quaternion::Euler(e), composed);
  }
  // Another order is a different turn: the test above would catch a swapped product.
  Quaternion xyz = Quaternion::AngleAxis(30, Vector3::Right()) * Quaternion::AngleAxis(45, Vector3::Up()) *
                   Quaternion::AngleAxis(60, Vector3::Forward());
  EXPECT_LT(std::fabs(Quaternion::Dot(Quaternion::Euler(30, 45, 60), xyz)), 0.999f);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

// EulerAngles() gives angles in [0, 360) that Euler() maps back to the same rotation.
TEST_P(EulerRoundTrip, SameRotation) {
  Quaternion q = Quaternion::Euler(GetParam());
  Vector3 e = q.EulerAngles();
  for (float a : {e.x, e.y, e.z}) {
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
  }
  ExpectSameRotation(Quaternion::Euler(e), q);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 90, 0}, Vector3{0, -90, 0},
                                           Vector3{45, 0, 0}, Vector3{-45, 135, 60}, Vector3{0, 0, 180},
                                           Vector3{180, 0, 0}, Vector3{0, 359.5f, 0},
                                           Vector3{90, 0, 0},    // gimbal lock, x up
                                           Vector3{-90, 0, 0},   // gimbal lock, x down
                                           Vector3{90, 30, 40},  // lock with y and z both set
                                           Vector3{-90, 30, 40}, Vector3{89.9f, 10, 20}, Vector3{35.26f, 45, 0}),
                         AnglesName);

TEST(EulerAngles, ReadsBackSimpleAngles) {
  ExpectNear(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3f);
  ExpectNear(Quaternion::Euler(0, -90, 0).EulerAngles(), {0, 270, 0}, 1e-3f);
  ExpectNear(Quaternion::Euler(-30, 0, 0).EulerAngles(), {330, 0, 0}, 1e-3f);
  // Near a pole but not on it: the pitch is not snapped to 90 (nor z to 0).
  ExpectNear(Quaternion::Euler(89.9f, 10, 20).EulerAngles(), {89.9f, 10, 20}, 1e-2f);
  // On a pole the turns about y and z are one turn: it all goes into y.
  ExpectNear(Quaternion::Euler(90, 30, 40).EulerAngles(), {90, 350, 0}, 1e-3f);
  ExpectNear(Quaternion::Euler(-90, 30, 40).EulerAngles(), {270, 70, 0}, 1e-3f);
}

// Angle in degrees between two rotations, worked in double so that float rounding of
// acos near 1 (hundredths of a degree) does not hide the error being measured.
double AngleBetween(Quaternion a, Quaternion b) {
  double av[4] = {a.x, a.y, a.z, a.w}, bv[4] = {b.x, b.y, b.z, b.w};
  double na = 0, nb = 0, dot = 0;
  for (int i = 0; i < 4; ++i) {
    na += av[i] * av[i];
    nb += bv[i] * bv[i];
    dot += av[i] * bv[i];
  }
  double sign = dot < 0 ? -1 : 1;  // q and -q are one rotation
  double chord = 0;
  for (int i = 0; i < 4; ++i) {
    double d = av[i] / std::sqrt(na) - sign * bv[i] / std::sqrt(nb);
    chord += d * d;
  }
  // The chord between unit 4-vectors is 2 sin(phi / 2); the rotations are 2 phi apart.
  return 4 * std::asin(std::min(std::sqrt(chord) / 2, 1.0)) * 180 / 3.14159265358979323846;
}

// Random rotations all over, and many within a degree of either pole, where a loose
// lock threshold used to snap the pitch to 90 and lose the turn between y and z.
TEST(EulerAngles, RoundTripHoldsToAThousandthOfADegreeEverywhere) {
  std::mt19937 rng(20261224);
  std::uniform_real_distribution<float> unit(0, 1);
  std::uniform_real_distribution<float> angle(-360, 360);
  std::vector<Quaternion> rotations;
  for (int i = 0; i < 10000; ++i) {
    // Uniform on the sphere of unit quaternions.
    float u1 = unit(rng), u2 = unit(rng) * 2 * engine::kPi, u3 = unit(rng) * 2 * engine::kPi;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    rotations.push_back({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
  }
  for (int i = 0; i < 10000; ++i) {
    float pole = (i % 2 == 0) ? 90.0f : -90.0f;
    float offset = std::pow(10.0f, -6 + 6 * unit(rng)) * (unit(rng) < 0.5f ? -1.0f : 1.0f);  // 1e-6 .. 1 degree
    if (i % 50 == 0) offset = 0;
    rotations.push_back(Quaternion::Euler(pole + offset, angle(rng), angle(rng)));
  }
  double worst = 0;
  Quaternion worstQ;
  for (Quaternion q : rotations) {
    Vector3 e = q.EulerAngles();
    for (float v : {e.x, e.y, e.z}) {
      ASSERT_GE(v, 0.0f);
      ASSERT_LT(v, 360.0f);
    }
    double err = AngleBetween(Quaternion::Euler(e), q);
    if (err > worst) {
      worst = err;
      worstQ = q;
    }
  }
  EXPECT_LT(worst, 1e-3) << "worst at (" << worstQ.x << ", " << worstQ.y << ", " << worstQ.z << ", " << worstQ.w
                         << ") read back as " << worstQ.EulerAngles().ToString();
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
  Quaternion a = Quaternion::Euler(0, 90, 0);
  Quaternion b = Quaternion::Euler(90, 0, 0);
  Vector3 v{0, 1, 0};
  ExpectNear((a * b) * v, a * (b * v));
  ExpectNear((a * b) * v, {1, 0, 0});  // b: (0,1,0) -> (0,0,1); a: (0,0,1) -> (1,0,0)
}

TEST(Quaternion, InverseUndoes) {
  Quaternion q = Quaternion::Euler(23, -71, 140);
  ExpectNear(q.Inverse() * (q * Vector3{1, 2, 3}), {1, 2, 3}, 1e-4f);
  ExpectSameRotation(q * q.Inverse(), Quaternion::Identity());
}

TEST(Quaternion, AngleBetweenRotations) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 190, 0)), 180.0f, 1e-2f);
  // q and -q are the same rotation: 0 degrees apart.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(q, q), 0.0f, 0.05f);
}

TEST(Quaternion, SlerpUnclampedGoesTheShortArcAndOvershoots) {
  Quaternion a = Quaternion::Identity();
  Quaternion b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 1.2f), Quaternion::Euler(0, 108, 0));
  // The target's sign does not choose the long way round.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
}

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirection) {
  const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
  for (Vector3 d : dirs) {
    Quaternion q = Quaternion::LookRotation(d);
    ExpectNear(q * Vector3::Forward(), d.Normalized(), 1e-4f);
  }
  ExpectSameRotation(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0));
  // Up stays up when it can.
  ExpectNear(Quaternion::LookRotation({1, 0, 1}) * Vector3::Up(), {0, 1, 0}, 1e-4f);
}

TEST(Matrix4, TrsThenInverseRoundTrips) {
  engine::Matrix4 m = engine::Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 1, 1});
  ExpectNear(m.MultiplyPoint({1, 0, 0}), {1, 2, 1});  // scaled to 2, turned onto -z, moved
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({0.5f, -3, 7})), {0.5f, -3, 7}, 1e-4f);
}

TEST(Vector3, NormalizedZeroStaysZero) {
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  ExpectNear(Vector3{3, 0, 4}.Normalized(), {0.6f, 0, 0.8f});
}

}  // namespace
