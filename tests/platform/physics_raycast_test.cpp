/*
 * Fires rays, usually along +Z, at boxes placed by the shared fixture and checks which colliders
 * RaycastAll reports, in what order and at what distance. A default box is one unit wide, so its
 * front face lies half a unit before its centre and the expected distances can be worked out by
 * hand. Some case tables query one scene again and again; others build a new scene per case and
 * end it with Clear(), so that no collider reaches the next case.
 */
#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics_fixture.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::Physics;

using Raycast = PhysicsScene;

// Unit length and along one axis, so a hit's distance is simply the z of the entry face minus the
// z of the origin.
constexpr Vector3 kForward{0, 0, 1};

// The farther box is created first, so the order of the result can only come from distance and not
// from creation.
TEST_F(Raycast, NearerBoxComesFirstWithEntryDistanceAndPoint) {
  Box("Far", {0, 0, 10});
  Box("Near", {0, 0, 5});
  auto hits = physics().RaycastAll({0, 0, 0}, kForward);
  ASSERT_EQ(Names(hits), (Strings{"Near", "Far"}));
  EXPECT_FLOAT_EQ(hits[0].distance, 4.5f);
  EXPECT_FLOAT_EQ(hits[1].distance, 9.5f);
  EXPECT_EQ(hits[0].point, Vector3(0, 0, 4.5f));
  EXPECT_EQ(hits[0].collider, &ColliderOf(*hits[0].object));
}

// The origin z = 0.5 lies inside Around, which spans -1 to 1. Its exit face at z = 1 is not a hit;
// the result is Next's front face, 4.5 - 0.5 = 4.0.
TEST_F(Raycast, RayStartingInsideABoxSkipsItAndReportsTheNext) {
  Box("Around", {0, 0, 0}, {2, 2, 2});
  Box("Next", {0, 0, 5});
  auto hits = physics().RaycastAll({0, 0, 0.5f}, kForward);
  ASSERT_EQ(Names(hits), (Strings{"Next"}));
  EXPECT_FLOAT_EQ(hits[0].distance, 4.0f);
}

TEST_F(Raycast, OriginOnTheSurface) {
  Box("B", {0, 0, 5});
  // Heading in, the ray enters right at its origin; heading out, it never enters.
  auto in = physics().RaycastAll({0, 0, 4.5f}, kForward);
  // The box spans z = 4.5 to 5.5, so this origin lies on the front face and the entry distance is
  // exactly zero. The 5.5 origin below lies on the back face.
  ASSERT_EQ(Names(in), (Strings{"B"}));
  EXPECT_EQ(in[0].distance, 0.0f);
  EXPECT_TRUE(physics().RaycastAll({0, 0, 5.5f}, kForward).empty());
  EXPECT_TRUE(physics().RaycastAll({0, 0, 6}, kForward).empty()) << "box behind the origin";
}

TEST_F(Raycast, SwitchedOffCollidersAreNotHit) {
  struct Case {
    const char* name;
    void (*switchOff)(GameObject& box, GameObject& parent);
  };
  // Each function gets both the box and its parent and uses the one it needs, so one table covers
  // the collider's own switch, its object's and an ancestor's.
  const Case cases[] = {
      {"collider disabled", [](GameObject& b, GameObject&) { b.GetComponent<BoxCollider>()->enabled = false; }},
      {"object inactive", [](GameObject& b, GameObject&) { b.SetActive(false); }},
      {"parent inactive", [](GameObject&, GameObject& p) { p.SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = e.activeScene().CreateObject("Parent");
    GameObject& box = Box("Box", {0, 0, 5}, Vector3::One(), Quaternion::Identity(), &parent.transform());
    Box("Behind", {0, 0, 8});
    // Shows that the box is hit before the switch; without this, a box that was missed for another
    // reason would pass the check below. Behind is a root of its own, so switching the parent off
    // leaves it standing.
    ASSERT_EQ(Names(physics().RaycastAll({0, 0, 0}, kForward)), (Strings{"Box", "Behind"}));
    c.switchOff(box, parent);
    EXPECT_EQ(Names(physics().RaycastAll({0, 0, 0}, kForward)), (Strings{"Behind"}));
    Clear();
    // Clear() destroys only root objects, so a count of zero also shows that a box under Parent
    // goes with its parent.
    ASSERT_EQ(physics().colliderCount(), 0u);
  }
}

TEST_F(Raycast, LayerMaskFilters) {
  Box("Plain", {0, 0, 3});
  Box("Edge", {0, 0, 6}).SetLayer("EdgeDetectorNode");
  Box("Line", {0, 0, 9}).SetLayer("ConnectionLineNode");
  struct Case {
    LayerMask mask;
    Strings expected;
  };
  // Plain is given no layer and is found through "Default". A mask of an unknown layer name and an
  // empty mask both let nothing through, rather than falling back to all layers.
  const Case cases[] = {
      {LayerMask::All(), {"Plain", "Edge", "Line"}},
      {LayerMask::Of({"EdgeDetectorNode"}), {"Edge"}},
      {LayerMask::Of({"Default", "ConnectionLineNode"}), {"Plain", "Line"}},
      {LayerMask::Of({"NoSuchLayer"}), {}},
      {LayerMask(), {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(physics().RaycastAll({0, 0, 0}, kForward, Physics::kInfinity, c.mask)), c.expected);
}

TEST_F(Raycast, LengthLimitCutsAtTheEntryPoint) {
  Box("Near", {0, 0, 5});
  Box("Far", {0, 0, 10});
  struct Case {
    float length;
    Strings expected;
  };
  // The entry faces are at 4.5 and 9.5, and the limit is inclusive: 4.49 stops short of Near while
  // 4.5 takes it. How far a box reaches beyond its entry face does not matter. Zero and negative
  // lengths find nothing here.
  const Case cases[] = {
      {4.49f, {}}, {4.5f, {"Near"}}, {9.49f, {"Near"}}, {9.5f, {"Near", "Far"}}, {0, {}}, {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(Names(physics().RaycastAll({0, 0, 0}, kForward, c.length)), c.expected);
  }
}

TEST_F(Raycast, EqualDistancesComeInCreationOrder) {
  // Thirty nested colliders whose front faces share two planes, z = 3.5 and z = 4.5, created
  // interleaved, some under a parent that sits earlier in the hierarchy than they were created.
  GameObject& root = e.activeScene().CreateObject("Root");
  // The expected order is all names at 3.5, then all at 4.5, each group in creation order.
  // Hierarchy order would differ: B3 sits under Root, which was created before B0, yet B0 must
  // come first.
  Strings at35, at45;
  for (int i = 0; i < 30; ++i) {
    float front = i % 3 == 0 ? 3.5f : 4.5f;
    // 7 and 30 share no factor, so i * 7 % 30 gives thirty different values and no two boxes have
    // the same depth or centre. For i = 1 the depth is 1 + 7 * 0.25 = 2.75.
    float depth = 1 + static_cast<float>(i * 7 % 30) * 0.25f;  // exact in floats: equal means equal
    std::string name = "B" + std::to_string(i);
    // The centre goes half a depth behind the front plane, so the front face lands exactly on it:
    // for B1, 4.5 + 1.375 = 5.875.
    Box(name, {0, 0, front + depth / 2}, {1, 1, depth}, Quaternion::Identity(), i % 2 ? &root.transform() : nullptr);
    (i % 3 == 0 ? at35 : at45).push_back(name);
  }
  Strings expected = at35;
  expected.insert(expected.end(), at45.begin(), at45.end());
  auto hits = physics().RaycastAll({0, 0, 0}, kForward);
  ASSERT_EQ(Names(hits), expected);
  EXPECT_FLOAT_EQ(hits.front().distance, 3.5f);
  EXPECT_FLOAT_EQ(hits.back().distance, 4.5f);
}

TEST_F(Raycast, RotatedScaledAndOffsetBoxes) {
  // The build functions are lambdas without captures, since they are kept as plain function
  // pointers; the scene therefore comes in as an argument.
  struct Case {
    const char* name;
    void (*build)(PhysicsScene& s);
    Vector3 origin;
    float expected;  // NAN: no hit
  };
  const Case cases[] = {
      {"turned 45 about Y: the ray meets the vertical edge",
       [](PhysicsScene& s) { s.Box("B", {0, 0, 5}, Vector3::One(), Quaternion::Euler(0, 45, 0)); },
       {0, 0, 0}, 5 - std::sqrt(0.5f)},
      {"turned 45 about Z: a diamond, missed inside its axis-aligned bounds",
       [](PhysicsScene& s) { s.Box("B", {0, 0, 5}, Vector3::One(), Quaternion::Euler(0, 0, 45)); },
       {0.6f, 0.6f, 0}, NAN},
      {"turned 45 about Z: hit near its corner",
       [](PhysicsScene& s) { s.Box("B", {0, 0, 5}, Vector3::One(), Quaternion::Euler(0, 0, 45)); },
       {0.3f, 0.3f, 0}, 4.5f},
      {"scaled by its parent",
       [](PhysicsScene& s) {
         // The parent's scale doubles both the child's offset, 2.5 to 5, and its unit size, so the
         // front face is at 5 - 1 = 4.
         GameObject& p = s.e.activeScene().CreateObject("P");
         p.transform().SetLocalScale({2, 2, 2});
         GameObject& b = s.e.activeScene().CreateObject("B", &p.transform());
         b.transform().SetLocalPosition({0, 0, 2.5f});
         b.AddComponent<BoxCollider>();
       },
       {0, 0, 0}, 4},
      {"non-uniform scale along a local axis turned onto Z",
       [](PhysicsScene& s) {
         // The quarter turn about Y lays local X along world Z, so the scale of 3 counts along the
         // ray: 5 - 1.5 = 3.5.
         GameObject& b = s.Box("B", {0, 0, 5}, Vector3::One(), Quaternion::Euler(0, 90, 0));
         b.transform().SetLocalScale({3, 1, 1});
       },
       {0, 0, 0}, 3.5f},
      {"non-uniform scale across the ray: a wide thin slab",
       [](PhysicsScene& s) { s.Box("B", {0, 0, 5}, Vector3::One()).transform().SetLocalScale({4, 1, 0.5f}); },
       {1.9f, 0, 0}, 4.75f},
      {"centre offset in local space follows the rotation",
       [](PhysicsScene& s) {
         // The half turn about Y flips the local offset -1 to +1 in the world, which puts the
         // centre at z = 6 and the front face at 5.5. An offset applied without the rotation would
         // give 3.5.
         GameObject& b = s.Box("B", {0, 0, 5}, Vector3::One(), Quaternion::Euler(0, 180, 0));
         b.GetComponent<BoxCollider>()->SetCenter({0, 0, -1});
       },
       {0, 0, 0}, 5.5f},
      {"a long thin box just ahead, the origin outside its bounding sphere",
       [](PhysicsScene& s) { s.Box("B", {0.9f, 0, 0.6f}, {2, 0.2f, 0.2f}); },
       {0, 0, 0}, 0.5f},
      {"negative scale is a mirrored box, not an empty one",
       [](PhysicsScene& s) { s.Box("B", {0, 0, 5}, Vector3::One()).transform().SetLocalScale({-1, 1, -2}); },
       {0, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build(*this);
    auto hits = physics().RaycastAll(c.origin, kForward);
    // NAN equals nothing, itself included, so the "no hit" marker has to be tested with isnan.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(hits.empty());
    } else {
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_NEAR(hits[0].distance, c.expected, 1e-5f);
      EXPECT_NEAR(hits[0].point.z, c.origin.z + c.expected, 1e-5f);
    }
    Clear();
  }
}

TEST_F(Raycast, MovingAnyNodeAboveAColliderMovesItsBox) {
  // Queries reuse a collider's last world box while nothing on its path to the root changed;
  // every kind of change must show in the very next query.
  struct Case {
    const char* name;
    void (*change)(GameObject& top, GameObject& mid, GameObject& box, GameObject& other);
    float expected;
  };
  // Top is at the origin, Mid at z = 2 and Box at z = 5. Turning Mid swings Box off the ray, to z
  // = 2 and three units aside. Scaling Top by 2 along Z moves the centre to 10 and doubles the
  // depth, so the entry is at 9. Re-parenting with false keeps the local z of 3, so under Other
  // the centre is 12 + 3 = 15 and the entry 14.5.
  const Case cases[] = {
      {"top moved", [](GameObject& t, GameObject&, GameObject&, GameObject&) { t.transform().SetLocalPosition({0, 0, 1}); }, 5.5f},
      {"middle turned", [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0)); }, NAN},
      {"top scaled", [](GameObject& t, GameObject&, GameObject&, GameObject&) { t.transform().SetLocalScale({1, 1, 2}); }, 9},
      {"box scaled", [](GameObject&, GameObject&, GameObject& b, GameObject&) { b.transform().SetLocalScale({1, 1, 3}); }, 3.5f},
      {"re-parented", [](GameObject&, GameObject&, GameObject& b, GameObject& o) { b.transform().SetParent(&o.transform(), false); }, 14.5f},
      {"centre changed", [](GameObject&, GameObject&, GameObject& b, GameObject&) { b.GetComponent<BoxCollider>()->SetCenter({0, 0, -1}); }, 3.5f},
      {"size changed", [](GameObject&, GameObject&, GameObject& b, GameObject&) { b.GetComponent<BoxCollider>()->SetSize({1, 1, 5}); }, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& top = e.activeScene().CreateObject("Top");
    GameObject& mid = e.activeScene().CreateObject("Mid", &top.transform());
    mid.transform().SetLocalPosition({0, 0, 2});
    GameObject& box = e.activeScene().CreateObject("Box", &mid.transform());
    box.transform().SetLocalPosition({0, 0, 3});  // world z = 5
    box.AddComponent<BoxCollider>();
    GameObject& other = e.activeScene().CreateObject("Other");
    other.transform().SetLocalPosition({0, 0, 12});
    // This first query is part of the test: it gives the collider a world box to reuse, so that a
    // change which fails to renew it shows up in the query below.
    ASSERT_EQ(physics().RaycastAll({0, 0, 0}, kForward).at(0).distance, 4.5f);
    c.change(top, mid, box, other);
    auto hits = physics().RaycastAll({0, 0, 0}, kForward);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(hits.empty());
    } else {
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_NEAR(hits[0].distance, c.expected, 1e-5f);
    }
    Clear();
  }
}

TEST_F(Raycast, RayClippingACorner) {
  // Passes 0.849 from the centre (the corner is 0.866 away), square to the centre-corner line.
  Box("B", {0, 0, 0});
  Vector3 dir = Vector3(1, -1, 0).Normalized();
  Vector3 nearCorner{0.49f, 0.49f, 0.49f};
  // Stepping back two units along the ray puts the entry near distance 2. The ray crosses the top
  // face, y = 0.5, when it is 0.01 above the chosen point, which is 0.01 * sqrt(2) before reaching
  // it.
  auto hits = physics().RaycastAll(nearCorner - dir * 2, dir);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 2 - 0.01f * std::sqrt(2.0f), 1e-5f);
  // Along this direction x + y stays constant. Here it is 1.02, while no point of the box has more
  // than 1, so the ray passes outside the edge.
  EXPECT_TRUE(physics().RaycastAll(Vector3{0.51f, 0.51f, 0.49f} - dir * 2, dir).empty());
}

TEST_F(Raycast, RayAlongAFacePlaneHitsAndJustOutsideMisses) {
  // The ray's X and Y components are exactly zero: the parallel-slab case, with the origin
  // exactly on the face plane x = 0.5 (a naive slab test divides 0 by 0 here).
  Box("B", {0, 0, 5});
  auto onFace = physics().RaycastAll({0.5f, 0, 0}, kForward);
  ASSERT_EQ(Names(onFace), (Strings{"B"}));
  EXPECT_FLOAT_EQ(onFace[0].distance, 4.5f);
  EXPECT_TRUE(physics().RaycastAll({0.5001f, 0, 0}, kForward).empty());
  EXPECT_EQ(physics().RaycastAll({-0.5f, -0.5f, 0}, kForward).size(), 1u) << "along an edge";
}

TEST_F(Raycast, DirectionIsNormalisedAndADegenerateRayHitsNothing) {
  Box("B", {0, 0, 5});
  // The limit is measured in world units after normalising, so a direction of length 10 changes
  // neither the reach nor the reported distance.
  auto hits = physics().RaycastAll({0, 0, 0}, {0, 0, 10}, 4.5f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].distance, 4.5f);
  EXPECT_TRUE(physics().RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
  EXPECT_TRUE(physics().RaycastAll({0, 0, 0}, {0, 0, NAN}).empty());
  EXPECT_TRUE(physics().RaycastAll({NAN, 0, 0}, kForward).empty());
  EXPECT_TRUE(physics().RaycastAll({0, 0, 0}, kForward, NAN).empty());
}

TEST_F(Raycast, DiagonalRayThroughARowOfBoxes) {
  // A ray from above a row of grid boxes, going down at 45 degrees, meets them one by one.
  for (int i = 0; i < 4; ++i) Box("B" + std::to_string(i), {static_cast<float>(i), 0, 0});
  Vector3 dir = Vector3(1, -1, 0).Normalized();
  auto hits = physics().RaycastAll({-1.5f, 1.5f, 0}, dir);
  // After moving s along X the ray is at (-1.5 + s, 1.5 - s). It reaches B0 at s = 1 and the edge
  // (0.5, -0.5) of B1 at s = 2. At B2's near side, x = 1.5, it is already at y = -1.5, below the
  // row.
  ASSERT_EQ(Names(hits), (Strings{"B0", "B1"}));
  EXPECT_NEAR(hits[0].distance, std::sqrt(2.0f), 1e-5f);   // enters B0 at its top-left edge (-0.5, 0.5)
  EXPECT_NEAR(hits[1].distance, 2 * std::sqrt(2.0f), 1e-5f);  // grazes B1's bottom-left edge only
}

TEST_F(Raycast, DestroyedObjectAnswersUntilTheEndOfTheFrame) {
  struct Destroyer : engine::Component {
    // Stays -1 if Update never ran or found no target, so that failure can be told from a ray that
    // hit nothing.
    int seenDuringFrame = -1;
    void Update() override {
      GameObject* target = nullptr;
      for (GameObject* o : engine().activeScene().roots())
        if (o->name() == "Doomed") target = o;
      if (target) {
        engine().Destroy(*target);
        seenDuringFrame = static_cast<int>(engine().physics().RaycastAll({0, 0, 0}, {0, 0, 1}).size());
      }
    }
  };
  Box("Doomed", {0, 0, 5});
  auto& d = e.activeScene().CreateObject("Runner").AddComponent<Destroyer>();
  // Runs one frame, in which Update asks for the destruction and then casts its ray. The box still
  // answers there with one hit; once the frame is over, the ray and the collider count must both
  // come up empty.
  Step();
  EXPECT_EQ(d.seenDuringFrame, 1);
  EXPECT_TRUE(physics().RaycastAll({0, 0, 0}, kForward).empty());
  EXPECT_EQ(physics().colliderCount(), 0u);
}

}  // namespace
}  // namespace physics_test
