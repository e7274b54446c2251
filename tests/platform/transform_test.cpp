/*
 * Places nodes in a hierarchy through their local position, Euler turn and scale, and compares
 * what Transform then reports in world space with figures worked by hand or with products of local
 * matrices. A fresh Engine serves each test, and its active scene creates the nodes as roots or
 * under a parent. The matrix checks go through one helper that rebuilds a node's local matrix and
 * another that sends sample points through both ways of placing it. Uneven scales get special
 * care, because turned children then become sheared, except under quarter turns.
 */
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "support/engine_print.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Matrix4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The tolerance is absolute and applies to each component by itself. A failure prints both whole
// vectors, since one wrong number rarely shows which axis or sign went astray, and the test
// carries on.
void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps) << got.ToString() << " vs " << want.ToString();
  EXPECT_NEAR(got.y, want.y, eps) << got.ToString() << " vs " << want.ToString();
  EXPECT_NEAR(got.z, want.z, eps) << got.ToString() << " vs " << want.ToString();
}

// A quaternion and its negative stand for the same turn, so the dot product may be near 1 or near
// -1. It is the cosine of half the angle between the two, so a tolerance of 1e-4 admits a
// difference of about 1.6 degrees. Both inputs have to be unit length.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-4f); }

// Where the node sends a few local points: a full check of its world placement.
void ExpectSamePlacement(const Transform& t, const Matrix4& world) {
  // The origin gives the translation and the three unit points give the columns of the linear
  // part, which together fix an affine map completely. The last point mixes all axes and signs.
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, -2, 3}})
    ExpectNear(t.TransformPoint(p), world.MultiplyPoint(p));
}

// Built from the local values alone, so a product of these gives an expected world matrix that
// owes nothing to the node's own world placement.
Matrix4 LocalMatrix(const Transform& t) { return Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

// Values relative to the parent, or to the world for a root. The Euler angles are in degrees.
struct Placement {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Placement.
void PrintTo(const Placement& p, std::ostream* os) {
  *os << "at " << p.position.ToString() << " turned " << p.euler.ToString() << " scaled " << p.scale.ToString();
}

// Serves as the parameter's part of a test name. gtest wants such names unique within a suite and
// made of letters, digits and underscores, so two equal placements in one list would clash.
std::string PlacementName(const Placement& p) {
  using test_support::NamePart;
  return "at_" + NamePart(p.position) + "_turned_" + NamePart(p.euler) + "_scaled_" + NamePart(p.scale);
}

// Overwrites all three local values, so nothing from an earlier placement remains. The parent's
// values are left alone, and the world result changes with them later.
void Place(Transform& t, const Placement& p) {
  t.SetLocalPosition(p.position);
  t.SetLocalEulerAngles(p.euler);
  t.SetLocalScale(p.scale);
}

class TransformTest : public ::testing::Test {
 protected:
  // Without a parent the object becomes a root. The scene owns it, so the reference is good only
  // as long as the fixture's engine.
  GameObject& Make(const char* name, Transform* parent = nullptr) { return e.activeScene().CreateObject(name, parent); }
  Engine e;
};

TEST_F(TransformTest, WorldComposesParentThenLocal) {
  GameObject& p = Make("p");
  GameObject& c = Make("c", &p.transform());
  Place(p.transform(), {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}});
  Place(c.transform(), {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}});
  ExpectNear(c.transform().position(), {1, 2, 1});  // (1,0,0) scaled to 2, turned onto -z
  ExpectSameRotation(c.transform().rotation(), Quaternion::Euler(0, 90, 0));
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});
  // Axes are directions and stay unit length despite the scale of 2. A turn of 90 about Y sends +x
  // to -z and +z to +x, and leaves y alone.
  ExpectNear(c.transform().right(), {0, 0, -1});
  ExpectNear(c.transform().forward(), {1, 0, 0});
  ExpectNear(c.transform().up(), {0, 1, 0});
}

// A child's world placement is its parent's composed with its local one, also when the
// child is turned a quarter under a parent scaled differently per axis.
class ComposedPlacement : public ::testing::TestWithParam<std::pair<Placement, Placement>> {};

TEST_P(ComposedPlacement, MatchesMatrixProduct) {
  Engine e;
  GameObject& p = e.activeScene().CreateObject("p");
  GameObject& c = e.activeScene().CreateObject("c", &p.transform());
  Place(p.transform(), GetParam().first);
  Place(c.transform(), GetParam().second);
  // The right-hand matrix acts on a point first: child values, then the parent's. Swapping the
  // factors would give another placement as soon as the parent turns or scales.
  Matrix4 world = p.transform().LocalToWorldMatrix() * LocalMatrix(c.transform());
  ExpectSamePlacement(c.transform(), world);
  // A grandchild follows the same rule.
  GameObject& g = e.activeScene().CreateObject("g", &c.transform());
  // A quarter turn and an uneven scale one level further down. The expected value multiplies full
  // matrices, so any shear gathered above must be carried on rather than lost in a split into
  // position, rotation and scale.
  Place(g.transform(), {{0.5f, 1, -1}, {0, 0, 90}, {1, 3, 1}});
  ExpectSamePlacement(g.transform(), world * LocalMatrix(g.transform()));
}

// In each pair the parent comes first. The first four use multiples of 90 degrees only, where an
// uneven scale just changes axes: in the second, the child's z lands on the parent's x and takes
// its factor of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposedPlacement,
    ::testing::Values(
        std::pair<Placement, Placement>{{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
        std::pair<Placement, Placement>{{{0, 0, 0}, {0, 0, 0}, {2, 1, 1}}, {{1, 1, 1}, {0, 90, 0}, {1, 1, 1}}},
        std::pair<Placement, Placement>{{{-1, 0, 4}, {90, 0, 0}, {1, 3, 0.5f}}, {{0, 1, 0}, {0, 0, 90}, {2, 1, 1}}},
        std::pair<Placement, Placement>{{{0, 0, 0}, {0, 180, 90}, {1, 2, 4}}, {{1, 2, 3}, {90, 90, 0}, {0.5f, 1, 2}}},
        // Turns other than quarter turns under uneven scales: the placement is sheared.
        std::pair<Placement, Placement>{{{0, 0, 0}, {0, 0, 0}, {2, 1, 1}}, {{0, 0, 0}, {0, 0, 45}, {1, 1, 1}}},
        std::pair<Placement, Placement>{{{3, -1, 2}, {0, 30, 0}, {1, 4, 0.5f}}, {{1, 2, 0}, {20, 35, 10}, {2, 1, 3}}},
        std::pair<Placement, Placement>{{{0, 1, 0}, {45, 0, 0}, {1, 1, 3}}, {{0, 0, 1}, {0, 60, 0}, {0.5f, 2, 1}}},
        // Uneven only along the axis the turn leaves alone: no shear.
        std::pair<Placement, Placement>{{{0, 0, 0}, {0, 0, 0}, {2, 1, 1}}, {{0, 0, 0}, {37, 0, 0}, {1, 1, 1}}}),
    [](const auto& p) { return "parent_" + PlacementName(p.param.first) + "_child_" + PlacementName(p.param.second); });

TEST(Shear, ParentScaledUnevenlyShearsATurnedChild) {
  Engine e;
  GameObject& p = e.activeScene().CreateObject("p");
  GameObject& c = e.activeScene().CreateObject("c", &p.transform());
  p.transform().SetLocalScale({2, 1, 1});
  c.transform().SetLocalEulerAngles({0, 0, 45});
  // Both the sine and the cosine of 45 degrees.
  const float h = std::sqrt(0.5f);
  // The child's turn comes first, giving (h, h, 0), then the parent doubles x. The images of the
  // two unit points have a dot product of -4h^2 + h^2 = -1.5, so they no longer stand at right
  // angles: that is the shear.
  ExpectNear(c.transform().TransformPoint({1, 0, 0}), {2 * h, h, 0});
  ExpectNear(c.transform().TransformPoint({0, 1, 0}), {-2 * h, h, 0});
  // The world rotation is still the product of the turns; axes are unit and orthogonal.
  ExpectNear(c.transform().right(), {h, h, 0});
  ExpectNear(c.transform().up(), {-h, h, 0});
  // Lossy scale: the diagonal once the rotation is taken off, 2 cos^2 + sin^2 on x and y.
  ExpectNear(c.transform().lossyScale(), {1.5f, 1.5f, 1});
  // The renderer's matrix is the sheared one.
  Matrix4 m = c.transform().LocalToWorldMatrix();
  ExpectNear(m.MultiplyPoint({1, 0, 0}), {2 * h, h, 0});
  ExpectNear(m.MultiplyPoint({0, 1, 0}), {-2 * h, h, 0});
}

// Under a sheared parent the world-to-local way undoes the local-to-world one, and
// setting a world position or rotation lands the node exactly there.
TEST(Shear, InverseAndWorldSettersUndoTheComposition) {
  Engine e;
  GameObject& p = e.activeScene().CreateObject("p");
  GameObject& c = e.activeScene().CreateObject("c", &p.transform());
  GameObject& g = e.activeScene().CreateObject("g", &c.transform());
  // The parent's uneven scale is applied after the child's turn of 45 degrees, so everything below
  // c lives in a sheared space. Undoing it takes the inverse of the whole linear part, not
  // separate inverse turns and scales.
  Place(p.transform(), {{1, 0, -2}, {10, 20, 30}, {3, 1, 0.5f}});
  Place(c.transform(), {{0, 1, 0}, {0, 0, 45}, {1, 2, 1}});
  // The tolerance is ten times the usual one, because each point passes through two maps and picks
  // up rounding in both.
  for (Vector3 v : {Vector3{1, 2, 3}, Vector3{-4, 0.5f, 2}, Vector3{0, 0, 0}})
    ExpectNear(c.transform().InverseTransformPoint(c.transform().TransformPoint(v)), v, 1e-3f);
  g.transform().SetPosition({5, -3, 2});
  ExpectNear(g.transform().position(), {5, -3, 2}, 1e-3f);
  Quaternion want = Quaternion::Euler(0, 90, 0);
  // World rotation is a product of turns without the scales, so it can be met exactly even where
  // the placement is sheared.
  g.transform().SetRotation(want);
  ExpectSameRotation(g.transform().rotation(), want);
}

// Quarter turns stay exact under uneven scales: no shear creeps in, not even after many
// turns have summed their rounding, and the scale moves between axes bit for bit.
TEST(Shear, QuarterTurnsStayExact) {
  Engine e;
  GameObject& p = e.activeScene().CreateObject("p");
  GameObject& c = e.activeScene().CreateObject("c", &p.transform());
  p.transform().SetLocalScale({2, 1, 0.5f});
  c.transform().SetLocalEulerAngles({0, 90, 0});
  // Compared with no tolerance. The child's x lies along the parent's z and takes 0.5, while its z
  // lies along the parent's x and takes 2.
  EXPECT_EQ(c.transform().lossyScale(), (Vector3{0.5f, 1, 2}));
  // Forty of these turns make ten full circles and the last leaves one quarter turn, so only the
  // rounding of the many steps is added.
  for (int i = 0; i < 41; ++i) c.transform().Rotate({90, 0, 0});
  c.transform().Rotate({0, 0, 90});
  Vector3 s = c.transform().lossyScale();
  // Each value must be one of the parent's three factors, bit for bit, on whichever axis it ended
  // up; here the turns lead to (2, 0.5, 1). The product below rejects repeats such as (2, 2, 1),
  // which would give 4.
  for (float v : {s.x, s.y, s.z}) EXPECT_TRUE(v == 0.5f || v == 1 || v == 2) << s.ToString();
  EXPECT_EQ(s.x * s.y * s.z, 1.0f) << s.ToString();
  ExpectSamePlacement(c.transform(), p.transform().LocalToWorldMatrix() * LocalMatrix(c.transform()));
}

// The world placement is cached: changing a node, or any ancestor, or moving it to
// another parent shows at once in every descendant.
TEST(WorldCache, FollowsChangesAnywhereUpTheChain) {
  Engine e;
  GameObject& a = e.activeScene().CreateObject("a");
  GameObject& b = e.activeScene().CreateObject("b", &a.transform());
  GameObject& c = e.activeScene().CreateObject("c", &b.transform());
  GameObject& other = e.activeScene().CreateObject("other");
  Place(b.transform(), {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}});
  Place(c.transform(), {{0, 1, 0}, {0, 0, 0}, {1, 1, 1}});
  // The reads between the changes matter: each one leaves a computed world value behind that the
  // next change has to invalidate.
  ExpectNear(c.transform().position(), {1, 1, 0});
  a.transform().SetLocalPosition({0, 0, 5});
  ExpectNear(c.transform().position(), {1, 1, 5});
  a.transform().SetLocalScale({2, 2, 2});
  // The scale of a reaches both offsets: b moves to (2, 0, 5) and c lies 2 above it.
  ExpectNear(c.transform().position(), {2, 2, 5});
  b.transform().Rotate({0, 0, 90});  // c's offset (0, 2, 0) turns onto (-2, 0, 0)
  ExpectNear(c.transform().position(), {0, 0, 5});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});
  other.transform().SetLocalPosition({10, 0, 0});
  // Local values are kept, so b lands at (11, 0, 0) and c's offset, turned onto -x, brings it back
  // to 10. The scale of 2 from the old ancestor must no longer count.
  b.transform().SetParent(&other.transform(), false);
  ExpectNear(c.transform().position(), {10, 0, 0});
  // c sits on other's origin, so this turn leaves its position at (10, 0, 0). Only a check of the
  // full placement shows that it followed.
  other.transform().SetLocalEulerAngles({0, 90, 0});
  ExpectSamePlacement(c.transform(), other.transform().LocalToWorldMatrix() * LocalMatrix(b.transform()) *
                                         LocalMatrix(c.transform()));
}

TEST_F(TransformTest, SettingWorldValuesSetsTheLocalOnesThatProduceThem) {
  GameObject& p = Make("p");
  GameObject& c = Make("c", &p.transform());
  Place(p.transform(), {{5, 0, 0}, {0, 90, 0}, {2, 2, 2}});
  // Relative to the parent the target is (0, 0, -4). Taking off the turn gives (4, 0, 0), and
  // dividing by the scale of 2 gives the local (2, 0, 0).
  c.transform().SetPosition({5, 0, -4});
  ExpectNear(c.transform().localPosition(), {2, 0, 0});
  ExpectNear(c.transform().position(), {5, 0, -4});
  c.transform().SetRotation(Quaternion::Identity());
  ExpectSameRotation(c.transform().localRotation(), Quaternion::Euler(0, -90, 0));
  ExpectNear(p.transform().InverseTransformPoint(p.transform().TransformPoint({1, 2, 3})), {1, 2, 3});
}

// Re-parenting keeps the world placement: position, rotation and scale, exact for quarter turns.
class ReparentKeepsWorld : public ::testing::TestWithParam<Placement> {};

TEST_P(ReparentKeepsWorld, UnderRotatedScaledParent) {
  Engine e;
  GameObject& parent = e.activeScene().CreateObject("parent");
  GameObject& child = e.activeScene().CreateObject("child");
  Place(parent.transform(), GetParam());
  Place(child.transform(), {{1, 2, 3}, {0, 90, 0}, {1, 2, 3}});
  // Taken while the child is still a root, as the reference for both moves below.
  Matrix4 before = child.transform().LocalToWorldMatrix();
  Vector3 scaleBefore = child.transform().lossyScale();

  // With the second argument left out, the world placement is kept and the local values are
  // recomputed. Under the parent turned 90 about Y with scale (2, 1, 0.5), the local turn becomes
  // none and the local scale (0.5, 2, 6).
  child.transform().SetParent(&parent.transform());
  ASSERT_EQ(child.transform().parent(), &parent.transform());
  ExpectNear(child.transform().position(), {1, 2, 3});
  ExpectSameRotation(child.transform().rotation(), Quaternion::Euler(0, 90, 0));
  ExpectNear(child.transform().lossyScale(), scaleBefore);
  ExpectSamePlacement(child.transform(), before);
  // And the new local values really compose to that placement.
  ExpectSamePlacement(child.transform(), parent.transform().LocalToWorldMatrix() * LocalMatrix(child.transform()));

  // Back to a root: still the same placement, and a root again.
  child.transform().SetParent(nullptr);
  EXPECT_EQ(child.transform().parent(), nullptr);
  // A node that becomes a root again goes to the end of the root list, not back to its earlier
  // place.
  EXPECT_EQ(e.activeScene().roots().back(), &child);
  ExpectSamePlacement(child.transform(), before);
}

// Quarter turns only. Between other angles an uneven parent scale could call for a sheared local
// placement, which position, rotation and scale cannot express.
INSTANTIATE_TEST_SUITE_P(Parents, ReparentKeepsWorld,
                         ::testing::Values(Placement{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                           Placement{{4, -1, 2}, {0, 90, 0}, {2, 2, 2}},
                                           Placement{{4, -1, 2}, {0, 90, 0}, {2, 1, 0.5f}},
                                           Placement{{0, 3, 0}, {90, 0, 180}, {1, 4, 2}},
                                           Placement{{1, 1, 1}, {0, 0, 90}, {3, 1, 1}}),
                         [](const auto& p) { return PlacementName(p.param); });

TEST_F(TransformTest, ReparentWithoutKeepingKeepsLocalValues) {
  GameObject& parent = Make("parent");
  GameObject& child = Make("child");
  Place(parent.transform(), {{4, 0, 0}, {0, 90, 0}, {2, 2, 2}});
  Place(child.transform(), {{1, 0, 0}, {0, 0, 90}, {1, 2, 3}});
  child.transform().SetParent(&parent.transform(), false);
  ExpectNear(child.transform().localPosition(), {1, 0, 0});
  ExpectSameRotation(child.transform().localRotation(), Quaternion::Euler(0, 0, 90));
  ExpectNear(child.transform().localScale(), {1, 2, 3});
  // The unchanged local (1, 0, 0) is doubled, turned onto -z and moved by the parent's 4, so the
  // node jumps in the world.
  ExpectNear(child.transform().position(), {4, 0, -2});
}

TEST_F(TransformTest, ReparentMovesTheNodeBetweenChildListsAndRoots) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  GameObject& c = Make("c");
  ASSERT_EQ(e.activeScene().roots().size(), 3u);
  c.transform().SetParent(&a.transform());
  EXPECT_EQ(e.activeScene().roots().size(), 2u);
  EXPECT_EQ(a.transform().childCount(), 1);
  // A direct move from one parent to another has to take the node off the old child list as well
  // as add it to the new one.
  c.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().childCount(), 0);
  EXPECT_EQ(b.transform().GetChild(0), &c.transform());
  EXPECT_TRUE(c.transform().IsChildOf(b.transform()));
  EXPECT_EQ(c.transform().root(), &b.transform());
  c.transform().SetParent(nullptr);
  EXPECT_EQ(b.transform().childCount(), 0);
  // Roots count as siblings of one another. Having left the list and returned, c comes after a and
  // b.
  EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
  // Every object still appears exactly once in hierarchy order.
  EXPECT_EQ(e.activeScene().ObjectsInHierarchyOrder().size(), 3u);
}

TEST_F(TransformTest, FindWalksDirectChildrenByPath) {
  GameObject& root = Make("root");
  GameObject& a = Make("a", &root.transform());
  GameObject& b = Make("b", &a.transform());
  GameObject& c = Make("c", &b.transform());
  Make("b", &root.transform());  // same name elsewhere: not on the path a/b
  EXPECT_EQ(root.transform().Find("a"), &a.transform());
  EXPECT_EQ(root.transform().Find("a/b"), &b.transform());
  EXPECT_EQ(root.transform().Find("a/b/c"), &c.transform());
  EXPECT_EQ(a.transform().Find("b/c"), &c.transform());
  EXPECT_EQ(root.transform().Find("c"), nullptr);  // grandchildren are not direct children
  // A path that fails at its last part gives null, not the deepest node reached.
  EXPECT_EQ(root.transform().Find("a/x"), nullptr);
  EXPECT_EQ(root.transform().Find("x/b"), nullptr);
  EXPECT_EQ(root.transform().Find(""), nullptr);
  // The direct child named b is the one meant, and the deeper b must not be picked although it was
  // created earlier.
  EXPECT_NE(root.transform().Find("b"), &b.transform());
}

TEST_F(TransformTest, HierarchyOrderIsDepthFirstParentsFirst) {
  GameObject& r1 = Make("r1");
  GameObject& r2 = Make("r2");
  GameObject& a = Make("a", &r1.transform());
  Make("b", &r1.transform());
  Make("a1", &a.transform());
  Make("c", &r2.transform());
  std::vector<std::string> names;
  for (GameObject* o : e.activeScene().ObjectsInHierarchyOrder()) names.push_back(o->name());
  // Creation order was r1, r2, a, b, a1, c, so this result can come only from walking each subtree
  // to its end before the next sibling.
  EXPECT_EQ(names, (std::vector<std::string>{"r1", "a", "a1", "b", "r2", "c"}));
}

// Rotate turns about the node's own axes: a turn of 90 about local Y brings forward onto the old right.
class RotateAboutOwnAxes : public ::testing::TestWithParam<Vector3> {};

TEST_P(RotateAboutOwnAxes, ForwardBecomesOldRight) {
  Engine e;
  GameObject& p = e.activeScene().CreateObject("p");
  // Tilts the parent so that its Y axis lies along world -x. A turn about the world's Y would then
  // give a different result from one about the node's own.
  p.transform().SetLocalEulerAngles({0, 0, 90});
  GameObject& o = e.activeScene().CreateObject("o", &p.transform());
  o.transform().SetLocalEulerAngles(GetParam());
  // The old axes have to be read before the turn, since they are the expected values after it.
  Vector3 oldRight = o.transform().right();
  Vector3 oldUp = o.transform().up();
  Vector3 oldForward = o.transform().forward();
  o.transform().Rotate({0, 90, 0});
  ExpectNear(o.transform().forward(), oldRight);
  ExpectNear(o.transform().up(), oldUp);
  ExpectNear(o.transform().right(), -oldForward);
}

// The first and last starts leave the node's Y on its parent's Y. The other three tilt it away,
// and only those can tell a turn about the node's own axis from one about the parent's.
INSTANTIATE_TEST_SUITE_P(Starts, RotateAboutOwnAxes,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{90, 0, 0}, Vector3{0, 0, 90}, Vector3{30, 45, 60},
                                           Vector3{0, 180, 0}),
                         [](const auto& p) { return "E" + test_support::NamePart(p.param); });

// Pins the direction of a positive turn to fixed world axes, where the suite above compares only
// with the node's earlier axes.
TEST_F(TransformTest, RotateFromIdentityMapsForwardToWorldRight) {
  GameObject& o = Make("o");
  o.transform().Rotate({0, 90, 0});
  ExpectNear(o.transform().forward(), {1, 0, 0});
  ExpectNear(o.transform().right(), {0, 0, -1});
}

}  // namespace
