/*
 * Checks that Random draws integers from a half-open range and floats from 0 up to but not
 * including 1, and that the seed alone fixes the sequence. Each test makes its own generators with
 * fixed seeds, so no test depends on the draws of another.
 */
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

using engine::Random;

struct RangeCase {
  int min, max;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << "[" << c.min << ", " << c.max << ")"; }

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, StaysInsideMinInclusiveMaxExclusive) {
  Random r(7);
  const RangeCase& c = GetParam();
  for (int i = 0; i < 5000; ++i) {
    int v = r.Range(c.min, c.max);
    ASSERT_GE(v, c.min);
    ASSERT_LT(v, c.max);
  }
}

// The range from INT_MIN to INT_MAX spans 4294967295, which does not fit an int, so a width worked
// out as a signed max - min would overflow. Ranges one wide, such as 0 to 1, can give only min.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomRange,
                         ::testing::Values(RangeCase{0, 3}, RangeCase{0, 1}, RangeCase{-5, 5}, RangeCase{-10, -7},
                                           RangeCase{100, 1000}, RangeCase{INT_MIN, INT_MAX},
                                           RangeCase{INT_MAX - 2, INT_MAX}, RangeCase{INT_MIN, INT_MIN + 1}));

TEST(Random, EveryValueOfASmallRangeComesUpEvenly) {
  Random r(1);
  std::map<int, int> counts;
  for (int i = 0; i < 3000; ++i) ++counts[r.Range(0, 3)];
  ASSERT_EQ(counts.size(), 3u);
  for (auto [value, n] : counts) {
    // 3000 draws over three values average 1000 each; the bounds allow 150 either way.
    EXPECT_GT(n, 850) << value;
    EXPECT_LT(n, 1150) << value;
  }
}

TEST(Random, EmptyRangeGivesMin) {
  Random r(1);
  EXPECT_EQ(r.Range(4, 4), 4);
  // A max below min counts as empty too.
  EXPECT_EQ(r.Range(4, 2), 4);
}

std::vector<int> Draw(Random& r, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Range(0, 1000));
  return out;
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> first = Draw(a, 100);
  EXPECT_EQ(first, Draw(b, 100));
  EXPECT_NE(first, Draw(c, 100));
  // Seeding again restarts the sequence.
  a.Seed(42);
  EXPECT_EQ(Draw(a, 100), first);
}

TEST(Random, ValueIsInUnitInterval) {
  Random r(3);
  float lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

}  // namespace
