// Edge nodes: taken when another edge node overlaps them, on the edge layer and tagged as one;
// re-tested only through the solution manager's refresh. The last-touched marker drives the
// highlight of its button's pressed sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/arrow_fixture.h"

namespace {

using engine::Vector3;

struct Probe {
  Vector3 offset;  // from the node under test
  const char* tag;
  const char* layer;
};

struct FreeCase {
  const char* name;
  std::vector<Probe> others;
  bool free;
};

class EdgeNodeFree : public arrow_test::ArrowFixture, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(EdgeNodeFree, OnlyAnotherEdgeNodeTakesIt) {
  const FreeCase c = GetParam();
  e.SetBuild({engine::SceneEntry{"level", [c](engine::Scene& s, std::string&) {
                                   auto add = [&s](Vector3 at, const char* tag, const char* layer, bool node) {
                                     engine::GameObject& o = s.CreateObject(node ? "Node" : "Other");
                                     o.SetTag(tag);
                                     o.SetLayer(layer);
                                     o.transform().SetPosition(at);
                                     o.AddComponent<engine::BoxCollider>().SetSize(Vector3{1, 1, 1} * 0.1f);
                                     if (node) o.AddComponent<EdgeDetectorNode>();
                                   };
                                   add({}, "EdgeDetectorNode", "EdgeDetectorNode", true);
                                   for (const Probe& p : c.others) add(p.offset, p.tag, p.layer, false);
                                   return true;
                                 }}});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  Frame();
  EdgeDetectorNode* node = e.FindObjectOfType<EdgeDetectorNode>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->IsFree(), c.free);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EdgeNodeFree,
    ::testing::Values(FreeCase{"Alone", {}, true},
                      // The query box is twice the collider: a node 0.14 off still counts.
                      FreeCase{"NodeClose", {{{0.14f, 0, 0}, "EdgeDetectorNode", "EdgeDetectorNode"}}, false},
                      FreeCase{"NodeFar", {{{0.2f, 0, 0}, "EdgeDetectorNode", "EdgeDetectorNode"}}, true},
                      FreeCase{"NodeOnAnotherLayer", {{{0.1f, 0, 0}, "EdgeDetectorNode", "Default"}}, true},
                      FreeCase{"UntaggedOnTheEdgeLayer", {{{0.1f, 0, 0}, "Untagged", "EdgeDetectorNode"}}, true}),
    [](const ::testing::TestParamInfo<FreeCase>& p) { return std::string(p.param.name); });

using EdgeTest = arrow_test::ArrowFixture;

TEST_F(EdgeTest, NodesBroughtTogetherAreTakenOnceTheRefreshHasRun) {
  arrow_test::ArrowLevel l;
  l.boxes = {{0, 0, 0}, {3, 0, 0}};
  l.arrows = {arrow_test::Arrow("A", 0, arrow_test::kY, arrow_test::kX, true)};
  LoadArrows(l);
  std::vector<EdgeDetectorNode*> nodes = e.FindObjectsOfType<EdgeDetectorNode>();
  ASSERT_EQ(nodes.size(), 24u);
  for (EdgeDetectorNode* n : nodes) EXPECT_TRUE(n->IsFree());
  // The second box slides next to the first: their four shared edges meet.
  engine::Transform* second = nodes.back()->transform().parent();
  second->SetLocalPosition({1, 0, 0});
  for (EdgeDetectorNode* n : nodes) EXPECT_TRUE(n->IsFree());
  Solution().UpdateEdgeDetectionNodes();
  int taken = 0;
  for (EdgeDetectorNode* n : nodes) taken += n->IsFree() ? 0 : 1;
  EXPECT_EQ(taken, 8);
}

TEST_F(EdgeTest, TheMarkerShowsAndRemovesTheHighlightOfItsButton) {
  arrow_test::ArrowLevel l;
  l.boxes = {{0, 0, 0}};
  l.arrows = {arrow_test::Arrow("A", 0, arrow_test::kY, arrow_test::kX)};
  LoadArrows(l);
  GuzikArrow* a = ArrowOf("A");
  LastTouchedArrow* marker = a->GetLastTouchedArrow();
  ASSERT_NE(marker, nullptr);
  PressedCubeSpriteScript* sprite = a->guzik->pressedSprite;
  ASSERT_EQ(marker->pressedSprite, sprite);
  EXPECT_EQ(sprite->lastTouchedArrow, marker);
  EXPECT_EQ(marker->sprite->color.a, 0);

  marker->FadeIn();
  EXPECT_TRUE(sprite->isSpriteChangeLocked);
  EXPECT_FLOAT_EQ(sprite->transform().localPosition().x, 0.11f);
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(sprite->sprite->color.a, 1);
  // A second show changes nothing while the first holds.
  marker->FadeIn();
  EXPECT_FLOAT_EQ(sprite->transform().localPosition().x, 0.11f);

  // On a released button the sprite then fades out.
  marker->FadeOut();
  EXPECT_FALSE(sprite->isSpriteChangeLocked);
  EXPECT_FLOAT_EQ(sprite->transform().localPosition().x, 0.32f);
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(sprite->sprite->color.a, 0);

  // The wall colour reaches the marker's own sprite, which stays transparent.
  sprite->UpdateWallColor();
  RunSeconds(0.2f);
  EXPECT_EQ(marker->sprite->material()->GetColor(std::string(engine::Material::kMainColor)), marker->colorNormalWall);
  EXPECT_EQ(marker->sprite->color.a, 0);
}

TEST_F(EdgeTest, ARotationRecoloursTheMarkerWithThePressedSprite) {
  arrow_test::ArrowLevel l;
  l.boxes = {{0, 0, 0}};
  l.arrows = {arrow_test::Arrow("A", 0, arrow_test::kY, arrow_test::kX)};
  LoadArrows(l);
  PressedCubeSpriteScript* sprite = ArrowOf("A")->guzik->pressedSprite;
  LastTouchedArrow* marker = ArrowOf("A")->GetLastTouchedArrow();
  auto markerColour = [&] { return marker->sprite->material()->GetColor(std::string(engine::Material::kMainColor)); };
  sprite->UpdateWallColor();
  RunSeconds(0.1f);
  ASSERT_EQ(markerColour(), marker->colorNormalWall);
  // A turn that brings this face onto the lit right wall: the marker follows 0.15 s later.
  sprite->UpdateWallColorOnRotation({0.7f, 0.5f, -0.5f}, sprite->transform().forward());
  RunSeconds(0.1f);
  EXPECT_EQ(markerColour(), marker->colorNormalWall);
  RunSeconds(0.3f);
  EXPECT_EQ(markerColour(), marker->colorLightWall);
  // A side that faced elsewhere before the turn leaves it alone.
  sprite->UpdateWallColorOnRotation({0, -0.7f, -0.7f}, {0, 0, 1});
  RunSeconds(0.4f);
  EXPECT_EQ(markerColour(), marker->colorLightWall);
}

}  // namespace
