// The broad phase must never change an answer: every query is checked against the colliders'
// own world boxes tried one by one, while the scene moves, turns, re-parents and switches off.
#include <cmath>
#include <random>

#include "platform/physics/BoxTree.h"
#include "platform/physics/Physics.h"
#include "platform/physics_fixture.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::OrientedBox;
using engine::Physics;
using engine::RaycastHit;

using Tree = PhysicsScene;

// Every hit of the ray found by trying each collider: the answer without a broad phase.
std::vector<RaycastHit> BruteForce(engine::Engine& e, Vector3 origin, Vector3 direction, float maxDistance,
                                   const LayerMask& mask) {
  // Walks the loaded scenes afresh on each call and asks each collider for WorldBox(), so nothing
  // kept by the broad phase enters the reference answer. The direction is normalised first, so
  // that distances are in world units as in the real query.
  std::vector<RaycastHit> hits;
  Vector3 dir = direction.Normalized();
  std::vector<BoxCollider*> all;
  for (engine::Scene* s : e.LoadedScenes())
    for (GameObject* o : s->ObjectsInHierarchyOrder())
      for (BoxCollider* c : o->GetComponents<BoxCollider>()) all.push_back(c);
  for (BoxCollider* c : all) {
    // The same three filters a query applies: the collider's own switch, the layer mask, and the
    // active state of the object together with its ancestors.
    if (!c->enabled || !mask.Includes(c->gameObject().layer()) || !c->gameObject().activeInHierarchy()) continue;
    float t;
    if (c->WorldBox().RayEntry(origin, dir, maxDistance, t)) hits.push_back({&c->gameObject(), c, t, origin + dir * t});
  }
  // std::sort does not keep equal elements in order, so the creation index settles equal
  // distances. Callers compare the two lists position by position, which needs this exact order.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->creationIndex() < b.collider->creationIndex();
  });
  return hits;
}

// Random numbers from a fixed seed: a test that makes its own Shaken draws the same sequence on
// each run, so a failing round can be repeated. Adding or removing a draw shifts all later ones.
// Below(n) gives 0 to n - 1 and needs n of at least 1.
struct Shaken {
  std::mt19937 rng{7};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
};

TEST_F(Tree, QueriesAgreeWithEveryBoxTriedOneByOne) {
  Shaken r;
  // Grid boxes under two turned parts, with small probes below them, as a level has.
  std::vector<GameObject*> parts, boxes;
  // The parts are turned by 0, 30 and 60 degrees about Y, and the boxes are dealt out to them in
  // turn by i % 3.
  for (int p = 0; p < 3; ++p) {
    GameObject& part = e.activeScene().CreateObject("Part" + std::to_string(p));
    part.transform().SetLocalRotation(Quaternion::Euler(0, 30.0f * p, 0));
    parts.push_back(&part);
  }
  for (int i = 0; i < 300; ++i) {
    GameObject& parent = *parts[static_cast<size_t>(i % 3)];
    GameObject& box = Box("B" + std::to_string(i), {static_cast<float>(i % 7) - 3, static_cast<float>(i / 7 % 6) - 3,
                                                    static_cast<float>(i / 42) - 3},
                          Vector3::One(), Quaternion::Identity(), &parent.transform());
    // Box() placed the object in world space; setting the same numbers as local coordinates moves
    // it onto its part's own grid. For i = 50 they are 50 % 7 - 3 = -2, 7 % 6 - 3 = -2 and 1 - 3 =
    // -2.
    box.transform().SetLocalPosition({static_cast<float>(i % 7) - 3, static_cast<float>(i / 7 % 6) - 3,
                                      static_cast<float>(i / 42) - 3});
    if (i % 5 == 0) box.SetLayer("EdgeDetectorNode");
    // The probe is a child of its box, so it follows when the box moves, changes parent or is
    // deactivated. Disabling only the box's collider leaves the probe in play.
    GameObject& probe = e.activeScene().CreateObject("P" + std::to_string(i), &box.transform());
    probe.transform().SetLocalPosition({0.5f, 0.5f, 0});
    probe.AddComponent<BoxCollider>(engine::BoxColliderDef{{}, {0.1f, 0.1f, 0.1f}});
    boxes.push_back(&box);
  }
  const LayerMask masks[] = {LayerMask::All(), LayerMask::Of({"EdgeDetectorNode"})};
  // Counts hits over all rounds. If every ray missed, all comparisons below would pass on empty
  // lists; the check at the end rules that out.
  size_t seen = 0;
  for (int round = 0; round < 60; ++round) {
    // Change something: a part floats or turns, a box moves or changes parent, switches go off and on.
    switch (round % 6) {
      case 0: parts[static_cast<size_t>(r.Below(3))]->transform().SetLocalPosition({0, r.Uniform(-0.3f, 0.3f), 0}); break;
      case 1: parts[static_cast<size_t>(r.Below(3))]->transform().Rotate({0, 0, 90}); break;
      case 2: boxes[static_cast<size_t>(r.Below(300))]->transform().SetLocalPosition({r.Uniform(-4, 4), r.Uniform(-4, 4), r.Uniform(-4, 4)}); break;
      case 3: boxes[static_cast<size_t>(r.Below(300))]->transform().SetParent(&parts[static_cast<size_t>(r.Below(3))]->transform()); break;
      // This case runs in rounds 4, 10, 16, 22 and so on, where round % 4 is 0, 2, 0, 2: it
      // switches on and off by turns. The box is drawn anew each time, so one switched off may
      // stay off.
      case 4: boxes[static_cast<size_t>(r.Below(300))]->SetActive(round % 4 == 0); break;
      // Rounds 5, 11, 17, 23 give round % 4 as 1, 3, 1, 3, so the collider is enabled and disabled
      // by turns.
      case 5: boxes[static_cast<size_t>(r.Below(300))]->GetComponent<BoxCollider>()->enabled = round % 4 == 1; break;
    }
    // Comes on top of the change above in rounds 9, 19 and so on up to 59, and resizes a collider
    // while its transform stays as it is.
    if (round % 10 == 9) boxes[static_cast<size_t>(r.Below(300))]->GetComponent<BoxCollider>()->SetSize({2, 0.5f, 3});
    for (int ray = 0; ray < 20; ++ray) {
      // From outside towards the assembly, beside it, and from inside it.
      Vector3 origin = ray % 3 == 2 ? Vector3{r.Uniform(-3, 3), r.Uniform(-3, 3), r.Uniform(-3, 3)}
                                    : Vector3{r.Uniform(-20, 20), r.Uniform(-20, 20), -20};
      Vector3 target = ray % 3 == 1 ? Vector3{r.Uniform(-12, 12), r.Uniform(-12, 12), 0} : Vector3{r.Uniform(-3, 3), r.Uniform(-3, 3), 0};
      // Every fourth ray is limited, so that cutting off at a length is compared with the
      // reference too.
      float length = ray % 4 == 0 ? r.Uniform(5, 30) : Physics::kInfinity;
      // Even rays use all layers. Odd rays do so in even rounds and in odd rounds see only the
      // marked boxes.
      const LayerMask& mask = masks[ray % 2 == 0 ? 0 : round % 2];
      auto expected = BruteForce(e, origin, target - origin, length, mask);
      auto hits = physics().RaycastAll(origin, target - origin, length, mask);
      // ASSERT rather than EXPECT: the loop below indexes both lists with one counter and needs
      // them equally long.
      ASSERT_EQ(hits.size(), expected.size()) << "round " << round << " ray " << ray;
      for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider, expected[i].collider);
        // Exact comparison on purpose: the query must compute the distance just as RayEntry does
        // on the world box, not merely come close.
        EXPECT_EQ(hits[i].distance, expected[i].distance);
      }
      seen += hits.size();
      // The closest hit that a filter takes is the first such hit of the full list.
      auto probesOnly = [](const RaycastHit& h) { return h.object->name()[0] == 'P'; };
      // The parts' names begin with P as well, but the parts carry no collider, so the filter
      // accepts probes only.
      RaycastHit first, firstProbe;
      bool any = physics().Raycast(origin, target - origin, first, length, mask);
      bool anyProbe = physics().Raycast(origin, target - origin, firstProbe, length, mask, probesOnly);
      ASSERT_EQ(any, !expected.empty());
      if (any) {
        EXPECT_EQ(first.collider, expected.front().collider);
      }
      auto probe = std::find_if(expected.begin(), expected.end(), probesOnly);
      // Stops the test when the two disagree, so probe is not dereferenced below while it points
      // at the end of the list.
      ASSERT_EQ(anyProbe, probe != expected.end());
      if (anyProbe) {
        EXPECT_EQ(firstProbe.collider, probe->collider);
      }
    }
    // Overlaps: a box about a random point, turned.
    Vector3 at{r.Uniform(-4, 4), r.Uniform(-4, 4), r.Uniform(-4, 4)};
    Quaternion turn = Quaternion::Euler(r.Uniform(0, 90), r.Uniform(0, 90), 0);
    // Layers are not checked in this loop, because the OverlapBox call below passes no mask.
    // Creation indices stand for the colliders, so a failure prints readable lists.
    std::vector<std::string> expected;
    for (engine::Scene* s : e.LoadedScenes())
      for (GameObject* o : s->ObjectsInHierarchyOrder())
        for (BoxCollider* c : o->GetComponents<BoxCollider>())
          if (c->enabled && o->activeInHierarchy() &&
              OrientedBox::FromPlacement(at, turn, {0.7f, 0.7f, 0.7f}).Overlaps(c->WorldBox(), Physics::kTouchSlack))
            expected.push_back(std::to_string(c->creationIndex()));
    // Sorted as numbers, since as text "10" would come before "9". The query's own list is left as
    // returned, so its creation order is tested as well.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) { return std::stoull(a) < std::stoull(b); });
    std::vector<std::string> found;
    for (BoxCollider* c : physics().OverlapBox(at, {0.7f, 0.7f, 0.7f}, turn)) found.push_back(std::to_string(c->creationIndex()));
    EXPECT_EQ(found, expected) << "round " << round;
  }
  EXPECT_GT(seen, 500u) << "the rays should meet the assembly";
}

TEST_F(Tree, ARootFarOutThatFloatsTurnsAndStretchesKeepsEveryAnswer) {
  // The tree keeps boxes in their root's space: the root's moves and turns must lose no hit,
  // far from the origin too, and a root's scale or a new root must place them anew.
  Shaken r;
  GameObject& root = e.activeScene().CreateObject("Root");
  root.transform().SetLocalPosition({400, -250, 300});
  GameObject& other = e.activeScene().CreateObject("Other");
  other.transform().SetLocalPosition({380, -240, 310});
  GameObject& part = e.activeScene().CreateObject("Part", &root.transform());
  part.transform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
  // The boxes below are turned by 0, 30 or 60 degrees about Z, so for many of them this uneven
  // scale does not run along their own axes.
  part.transform().SetLocalScale({2, 1, 0.5f});
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 120; ++i) {
    GameObject& box = e.activeScene().CreateObject("B" + std::to_string(i), &part.transform());
    // For i = 47 this gives 47 % 5 - 2 = 0, 9 % 6 - 3 = 0 and 1 * 2 - 3 = -1. The part's scale
    // then spreads the columns two units apart and brings the layers, two apart here, to one.
    box.transform().SetLocalPosition({static_cast<float>(i % 5) - 2, static_cast<float>(i / 5 % 6) - 3,
                                      static_cast<float>(i / 30) * 2 - 3});
    box.transform().SetLocalRotation(Quaternion::Euler(0, 0, 30.0f * static_cast<float>(i % 3)));
    box.AddComponent<BoxCollider>(engine::BoxColliderDef{});
    GameObject& probe = e.activeScene().CreateObject("P" + std::to_string(i), &box.transform());
    probe.transform().SetLocalPosition({0.5f, 0.5f, 0});
    probe.AddComponent<BoxCollider>(engine::BoxColliderDef{{}, {0.1f, 0.1f, 0.1f}});
    boxes.push_back(&box);
  }
  size_t seen = 0;
  for (int round = 0; round < 40; ++round) {
    engine::Transform& t = root.transform();
    switch (round % 5) {
      case 0: t.SetLocalPosition(t.localPosition() + Vector3{0, r.Uniform(-0.2f, 0.2f), 0}); break;
      case 1: t.Rotate({r.Uniform(-40, 40), r.Uniform(-40, 40), r.Uniform(-40, 40)}); break;
      // Stretches in rounds 7, 17, 27 and 37 and goes back to one in rounds 2, 12, 22 and 32, so
      // kept boxes must be renewed in both directions.
      case 2: t.SetLocalScale(round % 2 ? Vector3{1.5f, 0.75f, 1} : Vector3::One()); break;
      // Odd rounds (3, 13, ...) hang Root under Other, and even ones (8, 18, ...) make it a root
      // again, so the colliders change their topmost ancestor each time.
      case 3: t.SetParent(round % 2 ? &other.transform() : nullptr); break;
      // In rounds 4, 14, 24 and 34 Root hangs under Other and this turn carries every collider
      // along. In rounds 9, 19, 29 and 39 Root stands alone and no answer may change.
      case 4: other.transform().Rotate({0, r.Uniform(-40, 40), 0}); break;
    }
    for (int ray = 0; ray < 15; ++ray) {
      // Near a box rather than at its centre: the edges are where a stale kept box would show.
      Vector3 target = boxes[static_cast<size_t>(r.Below(120))]->transform().position() +
                       Vector3{r.Uniform(-1, 1), r.Uniform(-1, 1), r.Uniform(-1, 1)};
      Vector3 origin = target + Vector3{r.Uniform(-30, 30), r.Uniform(-30, 30), r.Uniform(-30, 30)};
      auto expected = BruteForce(e, origin, target - origin, Physics::kInfinity, LayerMask::All());
      auto hits = physics().RaycastAll(origin, target - origin);
      ASSERT_EQ(hits.size(), expected.size()) << "round " << round << " ray " << ray;
      for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].collider, expected[i].collider);
      seen += hits.size();
      RaycastHit first;
      ASSERT_EQ(physics().Raycast(origin, target - origin, first), !expected.empty());
      if (!expected.empty()) {
        EXPECT_EQ(first.collider, expected.front().collider);
      }
    }
    Vector3 at = boxes[static_cast<size_t>(r.Below(120))]->transform().position();
    // Counts each box and its probe, the box's only child, by direct overlap tests. The query is
    // centred on one of the boxes, so the count is at least one.
    size_t overlapping = 0;
    for (GameObject* b : boxes)
      for (GameObject* o : {b, &b->transform().GetChild(0)->gameObject()})
        if (OrientedBox::FromPlacement(at, Quaternion::Identity(), {1, 1, 1})
                .Overlaps(o->GetComponent<BoxCollider>()->WorldBox(), Physics::kTouchSlack))
          ++overlapping;
    EXPECT_EQ(physics().OverlapBox(at, {1, 1, 1}).size(), overlapping) << "round " << round;
  }
  EXPECT_GT(seen, 300u) << "the rays should meet the boxes";
}

TEST_F(Tree, ClosestHitTakesTheEarlierCreatedAmongEqualDistancesAndHonoursTheLength) {
  Box("Later", {0, 0, 5});  // created first, so it comes first among equals
  Box("Twin", {0, 0, 5});
  Box("Far", {0, 0, 9});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object->name(), "Later");
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  // Turns down the nearest hit. The query must then go on to Twin at the same distance instead of
  // reporting a miss.
  auto notLater = [](const RaycastHit& h) { return h.object->name() != "Later"; };
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, LayerMask::All(), notLater));
  EXPECT_EQ(hit.object->name(), "Twin");
  auto farOnly = [](const RaycastHit& h) { return h.object->name() == "Far"; };
  // Far's front face is at 9 - 0.5 = 8.5, so 8.4 falls short and 8.5 just reaches it. The nearer
  // boxes that the filter rejects must not shorten the search.
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 8.4f, LayerMask::All(), farOnly)) << "beyond the length";
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 8.5f, LayerMask::All(), farOnly)) << "the limit is inclusive";
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "a zero direction hits nothing";
}

TEST_F(Tree, ABoxGoneNotFiniteIsNeverHitAndSpoilsNoOtherAnswer) {
  // A NaN scale makes a NaN box: it cannot go in the tree, whose unions it would poison.
  Box("Near", {0, 0, 2});
  GameObject& odd = Box("Odd", {0, 0, 5});
  Box("Far", {0, 0, 8});
  odd.transform().SetLocalScale({NAN, 1, 1});
  EXPECT_EQ(Names(physics().RaycastAll({0, 0, 0}, {0, 0, 1})), (Strings{"Near", "Far"}));
  // The query box spans z = 2 to 8 and so reaches into Near and Far, with Odd right in its middle.
  EXPECT_EQ(Names(physics().OverlapBox({0, 0, 5}, {3, 3, 3})), (Strings{"Near", "Far"}));
  // With a finite scale the box must come back into the answers, in its place by distance, without
  // being created again.
  odd.transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(Names(physics().RaycastAll({0, 0, 0}, {0, 0, 1})), (Strings{"Near", "Odd", "Far"}));
}

TEST(BoxTreeShape, StaysShallowWhenLeavesComeInSortedOrder) {
  // A row of boxes inserted left to right is the worst case of an unbalanced tree.
  engine::BoxTree tree;
  // Insert returns a handle for each leaf, and Remove takes that handle. Position i holds the
  // handle of item i, whose box runs from x = i to i + 1.
  std::vector<int> leaves;
  for (int i = 0; i < 4096; ++i) {
    float x = static_cast<float>(i);
    leaves.push_back(tree.Insert({{x, 0, 0}, {x + 1, 1, 1}}, i));
  }
  // 4096 is 2 to the 12th, so a perfectly balanced tree is about 12 levels high; the bound allows
  // twice that. A tree that had degenerated into a chain would be thousands of levels high.
  EXPECT_LE(tree.height(), 24);
  // Takes out the even items, which also shows that handles stay valid while other leaves are
  // removed and that removal does not make the tree taller than the bound.
  for (int i = 0; i < 4096; i += 2) tree.Remove(leaves[static_cast<size_t>(i)]);
  EXPECT_LE(tree.height(), 24);
  int found = 0;
  // The range from 100.5 to 104.5 meets boxes 100 to 104, and the three even ones are gone. The
  // callback gets the item number given to Insert, not the leaf's handle.
  tree.Query({{100.5f, 0, 0}, {104.5f, 1, 1}}, [&](int item) {
    EXPECT_EQ(item % 2, 1);
    ++found;
  });
  EXPECT_EQ(found, 2) << "boxes 101 and 103 are left";
}

}  // namespace
}  // namespace physics_test
