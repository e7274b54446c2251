/*
 * Checks two rounding functions against tables of exact results: one rounds to a number of decimal
 * digits, the other to the nearest half. Both send ties to the even neighbour. They share one case
 * type, but each has its own parameterized suite.
 */
#include "core/MathHelper.h"

#include <gtest/gtest.h>

namespace {

struct RoundCase {
  float value;
  int digits;
  float expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value << " @" << c.digits << " -> " << c.expected; }

class Round : public ::testing::TestWithParam<RoundCase> {};

// Results are compared exactly: the face test compares rounded components with ==.
TEST_P(Round, HalvesGoToEven) {
  const RoundCase& c = GetParam();
  // Plain equality treats -0 and 0 as the same, so cases that round to zero from below pass with
  // either sign.
  EXPECT_EQ(MathHelper::Round(c.value, c.digits), c.expected);
}

// The value is scaled by a power of ten, rounded and scaled back. The cases at 0.49999997f rule
// out adding 0.5 and truncating: in float that sum is already 1, which would give 1 where 0 is
// wanted.
INSTANTIATE_TEST_SUITE_P(Cases, Round,
                         ::testing::Values(RoundCase{0.25f, 1, 0.2f},   // 2.5 -> 2
                                           RoundCase{0.45f, 1, 0.4f},   // 4.5 -> 4
                                           RoundCase{0.35f, 1, 0.4f},   // 0.35f * 10 is exactly 3.5f -> 4
                                           RoundCase{-0.05f, 1, 0.0f},  // -0.5 -> 0
                                           RoundCase{0.7071f, 1, 0.7f}, RoundCase{-0.7071f, 1, -0.7f},
                                           RoundCase{0.5f, 1, 0.5f}, RoundCase{-0.5f, 1, -0.5f},
                                           RoundCase{2.5f, 0, 2.0f}, RoundCase{3.5f, 0, 4.0f},
                                           RoundCase{-2.5f, 0, -2.0f}, RoundCase{-3.5f, 0, -4.0f},
                                           RoundCase{0.49999997f, 0, 0.0f},  // just below a half
                                           RoundCase{-0.49999997f, 0, 0.0f}, RoundCase{1.2345f, 2, 1.23f},
                                           RoundCase{1e-8f, 1, 0.0f}, RoundCase{0.0f, 1, 0.0f}));

TEST(RoundSign, MinusFiveHundredthsIsZero) {
  // Either zero compares equal to 0; what matters is that it is not -0.1.
  EXPECT_EQ(MathHelper::Round(-0.05f, 1), 0.0f);
}

class RoundToPointFive : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToPointFive, SnapsToHalves) {
  const RoundCase& c = GetParam();
  // The results follow from doubling, rounding to even and halving: 2.26 becomes 4.52, then 5,
  // then 2.5, while 1.25 becomes 2.5, then 2, then 1.
  EXPECT_EQ(MathHelper::RoundToPointFive(c.value, c.digits), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToPointFive,
                         ::testing::Values(RoundCase{2.24f, 0, 2.0f},
                                           RoundCase{2.26f, 5, 2.5f},  // digits has no effect
                                           RoundCase{2.26f, 0, 2.5f}, RoundCase{1.25f, 0, 1.0f},  // 2.5 -> 2
                                           RoundCase{1.75f, 0, 2.0f},                             // 3.5 -> 4
                                           RoundCase{0.25f, 0, 0.0f}, RoundCase{0.75f, 0, 1.0f},
                                           RoundCase{1.3f, 0, 1.5f}, RoundCase{-0.75f, 0, -1.0f},
                                           RoundCase{-0.25f, 0, 0.0f}, RoundCase{-1.3f, 3, -1.5f},
                                           RoundCase{3.0f, 0, 3.0f}));

}  // namespace
