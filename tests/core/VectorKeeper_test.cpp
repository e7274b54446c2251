/*
 * Checks which directions count as one of the three faces shown to the camera, and the rounded
 * comparison of vectors. Directions are matched in tenths, so small float errors do not matter
 * while a neighbouring tenth or a flipped sign does. The last test fixes the three reference
 * directions.
 */
#include "core/VectorKeeper.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

struct VisibleCase {
  Vector3 right;
  bool visible;
};

void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.right.ToString() << " -> " << c.visible; }

class IsGuzikVisible : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(IsGuzikVisible, MatchesTheThreeShownFaces) {
  EXPECT_EQ(VectorKeeper::IsGuzikVisible(GetParam().right), GetParam().visible);
}

// A component passes if it rounds to the reference tenth: -0.04 becomes 0 and fits the third face,
// but 0.1 stays 0.1 and does not. A single wrong sign, as in (0.7071, 0.5, 0.5), is enough to
// fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsGuzikVisible,
    ::testing::Values(VisibleCase{{0.7071f, 0.5f, -0.5f}, true}, VisibleCase{{-0.7071f, 0.5f, -0.5f}, true},
                      VisibleCase{{0.0f, -0.7071f, -0.7071f}, true}, VisibleCase{{0.7f, 0.5f, -0.5f}, true},
                      // Float noise from a turned transform still rounds onto the face.
                      VisibleCase{{0.70710677f, 0.49999997f, -0.50000006f}, true},
                      VisibleCase{{1e-7f, -0.7071f, -0.7071f}, true}, VisibleCase{{-0.04f, -0.7071f, -0.7071f}, true},
                      VisibleCase{{0.5f, 0.7f, -0.5f}, false},
                      // The opposite faces point away from the camera.
                      VisibleCase{{-0.7071f, -0.5f, 0.5f}, false}, VisibleCase{{0.0f, 0.7071f, 0.7071f}, false},
                      VisibleCase{{0.6f, 0.5f, -0.5f}, false}, VisibleCase{{0.7071f, 0.5f, 0.5f}, false},
                      VisibleCase{{0.1f, -0.7071f, -0.7071f}, false}, VisibleCase{{1.0f, 0.0f, 0.0f}, false}));

TEST(IsSameRoundedVector, ComparesAfterRoundingToTenths) {
  EXPECT_TRUE(VectorKeeper::IsSameRoundedVector({0.7071f, 0.5f, -0.5f}, {0.7f, 0.54f, -0.46f}));
  // Rounding is not a distance check: 0.25 and 0.15 are 0.1 apart and match, while 0.25 and 0.35
  // further down are just as far apart and do not.
  EXPECT_TRUE(VectorKeeper::IsSameRoundedVector({0.25f, 0, 0}, {0.15f, 0, 0}));    // both 0.2
  EXPECT_TRUE(VectorKeeper::IsSameRoundedVector({-0.05f, 1, 2}, {0.04f, 1, 2}));   // -0 and 0
  EXPECT_FALSE(VectorKeeper::IsSameRoundedVector({0.25f, 0, 0}, {0.35f, 0, 0}));   // 0.2 vs 0.4
  EXPECT_FALSE(VectorKeeper::IsSameRoundedVector({0, 0, -0.45f}, {0, 0, -0.5f}));  // -0.45f * 10 is -4.5f -> -0.4
  EXPECT_FALSE(VectorKeeper::IsSameRoundedVector({1, 2, 3}, {1, 2, 3.1f}));
  EXPECT_FALSE(VectorKeeper::IsSameRoundedVector({1, 2, 3}, {1, 2.1f, 3}));
}

TEST(VectorKeeperFields, HoldTheShownFaceDirections) {
  // The references are stored in tenths already, so a component of 0.7071 equals them only after
  // rounding.
  EXPECT_EQ(VectorKeeper::guzikVisibleUp1, Vector3(0.7f, 0.5f, -0.5f));
  EXPECT_EQ(VectorKeeper::guzikVisibleUp2, Vector3(-0.7f, 0.5f, -0.5f));
  EXPECT_EQ(VectorKeeper::guzikVisibleUp3, Vector3(0.0f, -0.7f, -0.7f));
}

}  // namespace
