#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics_fixture.h"

namespace physics_test {
namespace {

using engine::LayerMask;

using Overlap = PhysicsScene;

constexpr Vector3 kHalf{0.5f, 0.5f, 0.5f};

TEST_F(Overlap, AxisAlignedTouchingCountsAndAGapDoesNot) {
  struct Case {
    const char* name;
    Vector3 boxAt;
    bool found;
  };
  const Case cases[] = {
      {"inside", {0.2f, 0, 0}, true},
      {"face to face", {1, 0, 0}, true},
      {"edge to edge", {1, 1, 0}, true},
      {"corner to corner", {1, -1, 1}, true},
      {"gap of 0.01", {1.01f, 0, 0}, false},
      {"diagonal gap", {1.01f, 1.01f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box("B", c.boxAt);
    EXPECT_EQ(physics().OverlapBox({0, 0, 0}, kHalf).size(), c.found ? 1u : 0u);
    Clear();
  }
}

TEST_F(Overlap, QueryBoxLyingInsideABigCollider) {
  Box("Big", {0, 0, 0}, {10, 10, 10});
  EXPECT_EQ(Names(physics().OverlapBox({1, 2, 3}, {0.1f, 0.1f, 0.1f})), (Strings{"Big"}));
}

TEST_F(Overlap, RotatedColliderMissedInsideItsAxisAlignedBounds) {
  // A cube turned 45 degrees about Y is a diamond seen from above; its axis-aligned bounds reach
  // into the query box, the diamond itself does not (the query's corner (0.5, 0.5) is 1.2 away
  // in |dx| + |dz| from its centre, the diamond reaches 0.707).
  Box("Diamond", {1.1f, 0, 1.1f}, Vector3::One(), Quaternion::Euler(0, 45, 0));
  EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, kHalf).empty());
  // Moved so its corner pokes into the query box.
  Box("Poking", {1.1f, 0, 0}, Vector3::One(), Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(Names(physics().OverlapBox({0, 0, 0}, kHalf)), (Strings{"Poking"}));
}

TEST_F(Overlap, RotatedQueryBox) {
  // The query turned 45 degrees about Y reaches x = 0.707 with its corner.
  const Quaternion turned = Quaternion::Euler(0, 45, 0);
  Box("Near", {1.2f, 0, 0});   // face at x = 0.7
  Box("Clear", {0, 0, 1.22f});  // face at z = 0.72
  EXPECT_EQ(Names(physics().OverlapBox({0, 0, 0}, kHalf, turned)), (Strings{"Near"}));
  EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, kHalf, turned, LayerMask::Of({"Other"})).empty());
}

TEST_F(Overlap, EdgesCrossingWithAGapAreApartOnlyAlongTheirCrossProduct) {
  // Query: a cube turned 45 about Z, its top edge along Z at y = 0.707. Collider: a cube turned 45
  // about X, its bottom edge along X. The edges cross one above the other; no face normal of
  // either box separates them, only Z x X = Y does.
  const Quaternion query = Quaternion::Euler(0, 0, 45);
  const float reach = std::sqrt(0.5f);
  struct Case {
    float gap;
    bool found;
  };
  for (Case c : {Case{0.05f, false}, Case{-0.05f, true}, Case{0, true}}) {
    SCOPED_TRACE(c.gap);
    Box("Crossing", {0, 2 * reach + c.gap, 0}, Vector3::One(), Quaternion::Euler(45, 0, 0));
    EXPECT_EQ(physics().OverlapBox({0, 0, 0}, kHalf, query).size(), c.found ? 1u : 0u);
    Clear();
  }
}

TEST_F(Overlap, SeparatedAlongTheTurnedBoxsFaceNormal) {
  // A cube square to the world at the origin, and a turned box whose face (normal n, one of its
  // axes) sits over the cube's corner furthest along n, a small gap off it or pushed into it.
  // In general orientations only n itself separates them.
  const Quaternion turns[] = {Quaternion::Euler(30, 40, 10), Quaternion::Euler(-20, 75, 35),
                              Quaternion::Euler(55, -15, 60)};
  const Vector3 half{0.5f, 0.3f, 0.4f};
  auto sign = [](float v) { return v < 0 ? -0.5f : 0.5f; };
  for (Quaternion turn : turns) {
    for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
      Vector3 local;
      local[axisIndex] = -1;  // the face that looks back at the cube
      Vector3 n = -(turn * local);
      Vector3 corner{sign(n.x), sign(n.y), sign(n.z)};
      for (float gap : {0.02f, -0.02f}) {
        SCOPED_TRACE(::testing::Message() << "axis " << axisIndex << " gap " << gap);
        Vector3 turnedAt = corner + n * (half[axisIndex] + gap);
        size_t expected = gap < 0 ? 1 : 0;
        // The turned box as the collider, the cube as the query...
        Box("Turned", turnedAt, half * 2, turn);
        EXPECT_EQ(physics().OverlapBox({0, 0, 0}, kHalf).size(), expected) << "collider's face";
        Clear();
        // ...and the other way round.
        Box("Cube", {0, 0, 0});
        EXPECT_EQ(physics().OverlapBox(turnedAt, half, turn).size(), expected) << "query's face";
        Clear();
      }
    }
  }
}

TEST_F(Overlap, FiltersLikeRaysAndKeepsCreationOrder) {
  GameObject& parent = e.activeScene().CreateObject("Parent");
  Box("Second", {0.3f, 0, 0}, Vector3::One(), Quaternion::Identity(), &parent.transform());
  Box("First", {-0.3f, 0, 0}).SetLayer("EdgeDetectorNode");
  Box("Trigger", {0, 0.3f, 0}).GetComponent<BoxCollider>()->SetTrigger(true);
  Box("Disabled", {0, 0, 0}).GetComponent<BoxCollider>()->enabled = false;
  Box("Inactive", {0, 0, 0}).SetActive(false);
  EXPECT_EQ(Names(physics().OverlapBox({0, 0, 0}, kHalf)), (Strings{"Second", "First", "Trigger"}));
  EXPECT_EQ(Names(physics().OverlapBox({0, 0, 0}, kHalf, Quaternion::Identity(), LayerMask::Of({"EdgeDetectorNode"}))),
            (Strings{"First"}));
  parent.SetActive(false);
  EXPECT_EQ(Names(physics().OverlapBox({0, 0, 0}, kHalf)), (Strings{"First", "Trigger"}));
}

TEST_F(Overlap, ProbeFindsItselfAndItsNeighbourOnAGridEdge) {
  // How edge probes query: a box twice the collider's size around the probe. Two probes on the
  // shared edge of two grid boxes find each other; one on a free edge finds only itself.
  auto probe = [&](const char* name, Vector3 at) -> GameObject& {
    GameObject& o = Box(name, at, {0.1f, 0.1f, 0.8f});
    o.SetLayer("EdgeDetectorNode");
    return o;
  };
  GameObject& a = probe("A", {0.5f, 0.5f, 0});
  probe("B", {0.5f, 0.5f, 0});
  probe("Free", {-0.5f, 0.5f, 0});
  const LayerMask edges = LayerMask::Of({"EdgeDetectorNode"});
  const BoxCollider& ca = ColliderOf(a);
  EXPECT_EQ(Names(physics().OverlapBox(a.transform().position(), ca.size(), a.transform().rotation(), edges)),
            (Strings{"A", "B"}));
  EXPECT_EQ(Names(physics().OverlapBox({-0.5f, 0.5f, 0}, ca.size(), Quaternion::Identity(), edges)), (Strings{"Free"}));
}

TEST_F(Overlap, DegenerateQueriesFindNothing) {
  Box("B", {0, 0, 0});
  EXPECT_TRUE(physics().OverlapBox({NAN, 0, 0}, kHalf).empty());
  EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, {NAN, 1, 1}).empty());
  EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, kHalf, Quaternion(NAN, 0, 0, 1)).empty());
  EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, kHalf, Quaternion::Identity(), LayerMask()).empty());
  // A zero-size query is a point: it finds what contains it.
  EXPECT_EQ(physics().OverlapBox({0.4f, 0, 0}, {0, 0, 0}).size(), 1u);
}

TEST_F(Overlap, WorldBoxThroughADeepHierarchyMatchesTheTransform) {
  // The box the queries keep must agree with the transform's own answers, and a change 40 levels
  // up must reach it.
  engine::Transform* parent = nullptr;
  GameObject* last = nullptr;
  for (int i = 0; i < 40; ++i) {
    GameObject& o = e.activeScene().CreateObject("N" + std::to_string(i), parent);
    o.transform().SetLocalPosition({0.1f, 0.05f * static_cast<float>(i % 3), 0.02f});
    o.transform().SetLocalRotation(Quaternion::Euler(0, i % 2 ? 90.0f : 0.0f, 3));
    o.transform().SetLocalScale({i % 5 == 0 ? 1.01f : 1.0f, 1, i % 7 == 0 ? 0.99f : 1.0f});
    parent = &o.transform();
    last = &o;
  }
  BoxCollider& c = last->AddComponent<BoxCollider>(engine::BoxColliderDef{{0.5f, 0, -0.25f}, {1, 2, 3}});
  engine::OrientedBox fast;
  ASSERT_TRUE(c.TryWorldBox(fast));
  engine::OrientedBox slow = c.WorldBox();
  EXPECT_NEAR(Vector3::Distance(fast.center, slow.center), 0, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(fast.halfExtents, slow.halfExtents), 0, 1e-6f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Vector3::Distance(fast.axes[i], slow.axes[i]), 0, 1e-5f);
  e.activeScene().roots()[0]->SetActive(false);
  EXPECT_FALSE(c.TryWorldBox(fast)) << "the root, 40 levels up, is inactive";
}

}  // namespace
}  // namespace physics_test
