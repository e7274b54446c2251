// Connection lines: joining ends, the update pass and its order, turning, covering, and the glows.
#include <gtest/gtest.h>

#include <cmath>

#include "connection_fixture.h"
#include "core/ColorHelper.h"

namespace linetest {
namespace {

// A plain piece P with one end east, and a terminator T one unit east of it whose end points back.
LinePlan PieceAndTerminator() {
  return Lines({{"P", {0, 0, 0}, {Dir::E}}, {"T", {1, 0, 0}, {Dir::W}, true, false, true}});
}

TEST_F(LineFixture, TwoJoinedEndsCloseTheNetworkAtTheFirstPassOnly) {
  Load(PieceAndTerminator());
  EXPECT_EQ(End("P", 0).GetConnectedNode(), &End("T", 0));
  EXPECT_EQ(End("T", 0).GetConnectedNode(), &End("P", 0));
  // Closed from the start, but nothing tests it before the first pass.
  RunSeconds(0.5f);
  EXPECT_TRUE(Block("T").isBlockMode);
  EXPECT_FALSE(Block("T").IsConnected());
  EXPECT_TRUE(Dark("P"));
  EXPECT_TRUE(Dark("T"));
  TakeSounds();

  Pass();
  RunSeconds(0.25f);
  EXPECT_FALSE(Block("T").isBlockMode);
  EXPECT_TRUE(Block("T").IsConnected());
  EXPECT_FALSE(Block("T").GetGuzik()->isTouchBlock);
  EXPECT_TRUE(Glowing("P"));
  EXPECT_TRUE(Glowing("T"));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"slide loop 1.00 1.10"});
  // The pass leaves no marks behind.
  for (ConnectionLineNode* n : Manager().nodes) EXPECT_FALSE(n->WasChecked());
  for (ConnectionLine* l : Manager().connectionLines) EXPECT_FALSE(l->WasChecked());
  EXPECT_TRUE(Manager().GetCheckedConnectionState());

  // A second pass over the same network changes nothing the player hears.
  Pass();
  RunSeconds(0.25f);
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_TRUE(Glowing("T"));
}

TEST_F(LineFixture, TerminatorFindsItsButtonAndIsNoLongerTappable) {
  Load(PieceAndTerminator());
  EXPECT_EQ(Piece("T").guzikTouchBlock.get(), &Block("T"));
  EXPECT_EQ(Block("T").attachedConnectionLine, &Piece("T"));
  EXPECT_FALSE(Piece("T").collider->enabled);
  EXPECT_TRUE(Piece("P").collider->enabled);
  EXPECT_EQ(Piece("P").guzikTouchBlock.get(), nullptr);
}

TEST_F(LineFixture, ATerminatorWithoutButtonNeitherOpensNorGlows) {
  Load(Lines({{"P", {0, 0, 0}, {Dir::E}}, {"T", {1, 0, 0}, {Dir::W}, true, false, false}}));
  EXPECT_EQ(Piece("T").guzikTouchBlock.get(), nullptr);
  Pass();
  RunSeconds(0.25f);
  EXPECT_TRUE(Glowing("P"));
  // The unlock walk lights a terminator together with opening its block; without one it stays dark.
  EXPECT_TRUE(Dark("T"));
  EXPECT_TRUE(TakeSounds().empty());
}

// Network A: T1 - P1 - P2 (P2's second end goes north to nothing until it is turned), network B:
// P3 - T2, far from A.
LinePlan TwoNetworks() {
  return Lines({{"T1", {0, 0, 0}, {Dir::E}, true, false, true},
           {"P1", {1, 0, 0}, {Dir::W, Dir::E}},
           {"P2", {2, 0, 0}, {Dir::W, Dir::S}},
           {"P4", {2, -1, 0}, {Dir::N}},
           {"P3", {5, 0, 0}, {Dir::E}},
           {"T2", {6, 0, 0}, {Dir::W}, true, false, true}});
}

TEST_F(LineFixture, AnEndTurnedFreeLocksAllItReachesAndLeavesTheOtherNetworkOpen) {
  Load(TwoNetworks());
  Pass();
  RunSeconds(0.3f);
  for (const char* name : {"T1", "P1", "P2", "P4", "P3", "T2"}) EXPECT_TRUE(Glowing(name)) << name;
  EXPECT_FALSE(Block("T1").isBlockMode);
  EXPECT_FALSE(Block("T2").isBlockMode);
  TakeSounds();

  // P2's ends W, S become N, W: still joined to P1, but its north end is free, and so is P4's.
  Piece("P2").OnClick();
  RunSeconds(ConnectionLine::kTurnSeconds + 0.3f);
  EXPECT_FALSE(Piece("P2").isRotating);
  EXPECT_EQ(End("P2", 0).GetConnectedNode(), nullptr);
  EXPECT_EQ(End("P2", 1).GetConnectedNode(), &End("P1", 1));
  EXPECT_EQ(End("P4", 0).GetConnectedNode(), nullptr);
  EXPECT_TRUE(Block("T1").isBlockMode);
  EXPECT_FALSE(Block("T1").IsConnected());
  for (const char* name : {"T1", "P1", "P2", "P4"}) EXPECT_TRUE(Dark(name)) << name;
  EXPECT_FALSE(Block("T2").isBlockMode);
  EXPECT_TRUE(Glowing("P3"));
  EXPECT_TRUE(Glowing("T2"));
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"rotate_left 0.40 1.30", "slide loop 1.00 1.00"}));
}

TEST_F(LineFixture, EveryTurnAddsExactlyAQuarterAboutTheOwnUpAndTapsDuringItAreIgnored) {
  Load(Lines({{"P", {0, 0, 0}, {Dir::E}}, {"F", {3, 0, 0}, {Dir::E}, false, false}}));
  engine::Transform& t = Object("P").transform();
  const Vector3 up = t.up();
  for (int turn = 1; turn <= 5; ++turn) {
    SCOPED_TRACE(turn);
    const Quaternion before = t.localRotation();
    Piece("P").OnClick();
    Frames(3);
    Piece("P").OnClick();  // during the turn
    RunSeconds(ConnectionLine::kTurnSeconds);
    EXPECT_FALSE(Piece("P").isRotating);
    EXPECT_NEAR(Quaternion::Angle(before, t.localRotation()), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(t.up(), up), 0.0f, 1e-5f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"rotate_left 0.40 1.30"});
  }
  // A fixed piece never turns and is silent; its pad was hidden when it was made.
  const Quaternion fixed = Object("F").transform().localRotation();
  Piece("F").OnClick();
  RunSeconds(0.5f);
  EXPECT_EQ(Object("F").transform().localRotation(), fixed);
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_FALSE(Piece("F").podkladka->gameObject().activeSelf());
  EXPECT_TRUE(Piece("P").podkladka->gameObject().activeSelf());
}

TEST_F(LineFixture, TheTurnSqueezesThePadAndRunsThePassBeforeTheTurnEnds) {
  Load(PieceAndTerminator());
  Object("P").transform().Rotate({0, 180, 0});  // end west: free
  Piece("P").OnClick();
  engine::Transform& pad = Piece("P").podkladka->transform();
  RunSeconds(ConnectionLinePodkladka::kSqueezeSeconds);
  EXPECT_FLOAT_EQ(pad.localScale().x, 0.8f);
  EXPECT_FLOAT_EQ(pad.localScale().z, 0.8f);
  EXPECT_FLOAT_EQ(pad.localScale().y, 1.0f);
  RunSeconds(ConnectionLinePodkladka::kSqueezeSeconds);
  EXPECT_FLOAT_EQ(pad.localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(pad.localScale().z, 1.0f);
  // West, then north after one turn: still free. One more turn brings it east, onto T.
  RunSeconds(0.2f);
  EXPECT_TRUE(Block("T").isBlockMode);
  Piece("P").OnClick();
  RunSeconds(ConnectionLine::kTurnSeconds + kFrame);
  EXPECT_EQ(End("P", 0).GetConnectedNode(), &End("T", 0));
  EXPECT_FALSE(Block("T").isBlockMode);
}

TEST_F(LineFixture, TheTurnWaitsForNoManagerWhenTheLevelHasNone) {
  LinePlan plan = PieceAndTerminator();
  plan.manager = false;
  Load(plan);
  EXPECT_EQ(FeatureConnectionsLineManager::Get(), nullptr);
  Piece("P").OnClick();
  RunSeconds(ConnectionLine::kTurnSeconds + kFrame);
  EXPECT_FALSE(Piece("P").isRotating);
  EXPECT_TRUE(Block("T").isBlockMode);
}

// A box laid over P: its trigger volume sees it enter and leave.
GameObject& CoverWithBox(engine::Engine& e, Vector3 at) {
  GameObject& box = e.activeScene().CreateObject("Cover");
  box.SetTag(Tag::BOX);
  box.transform().SetPosition(at);
  box.AddComponent<engine::BoxCollider>();
  return box;
}

TEST_F(LineFixture, ACoveredPieceLosesItsPartnersAtOnceIgnoresTapsAndTheNextPassOpensItsNetwork) {
  Load(PieceAndTerminator());
  Pass();
  RunSeconds(0.3f);
  ASSERT_FALSE(Block("T").isBlockMode);
  TakeSounds();

  GameObject& box = CoverWithBox(e, {0, 0, -0.5f});
  Frame();
  EXPECT_FALSE(Piece("P").isVisible);
  EXPECT_FALSE(End("P", 0).IsVisible());
  EXPECT_EQ(End("P", 0).GetConnectedNode(), nullptr);
  // Nothing more until a pass: T still holds its (now hidden) partner and stays open.
  EXPECT_FALSE(Block("T").isBlockMode);
  const Quaternion rotation = Object("P").transform().localRotation();
  Piece("P").OnClick();
  RunSeconds(0.5f);
  EXPECT_EQ(Object("P").transform().localRotation(), rotation);
  EXPECT_TRUE(TakeSounds().empty());

  // T's end finds only a covered end, so it stays free.
  Pass();
  RunSeconds(0.3f);
  EXPECT_EQ(End("T", 0).GetConnectedNode(), nullptr);
  EXPECT_TRUE(Block("T").isBlockMode);
  EXPECT_TRUE(Dark("P"));
  EXPECT_TRUE(Dark("T"));

  // Uncovered: visible again, joined again at the next pass.
  box.transform().SetPosition({0, 0, -5});
  Frame();
  EXPECT_TRUE(Piece("P").isVisible);
  EXPECT_TRUE(End("P", 0).IsVisible());
  Pass();
  RunSeconds(0.3f);
  EXPECT_FALSE(Block("T").isBlockMode);
}

TEST_F(LineFixture, WithTwoBoxesOverAPieceTheFirstToLeaveUncoversIt) {
  Load(PieceAndTerminator());
  GameObject& a = CoverWithBox(e, {0, 0, -0.5f});
  GameObject& b = CoverWithBox(e, {0, 0.1f, -0.6f});
  Frame();
  EXPECT_FALSE(Piece("P").isVisible);
  a.transform().SetPosition({0, 0, -5});
  Frame();
  EXPECT_TRUE(Piece("P").isVisible);
  b.transform().SetPosition({0, 0, 5});
  Frame();
  EXPECT_TRUE(Piece("P").isVisible);
}

TEST_F(LineFixture, APieceWithoutEndsGlowsAtEveryPass) {
  Load(Lines({{"Lone", {0, 0, 0}, {}}}));
  // Without halves it has no glows of its own to look at: give it one.
  ConnectionLine& lone = Piece("Lone");
  GameObject& glow = e.activeScene().CreateObject("Glow", &lone.transform());
  auto& sprite = glow.AddComponent<engine::SpriteRenderer>("line_glow");
  lone.lineGlows.push_back(&glow.AddComponent<LineHalfGlowScript>());
  Frame();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    lone.UnGlowLines();
    RunSeconds(0.25f);
    EXPECT_EQ(sprite.color.a, 0.0f);
    Pass();
    RunSeconds(0.25f);
    EXPECT_EQ(sprite.color.a, 1.0f);
  }
}

TEST_F(LineFixture, ANetworkOfTerminatorsOnlyIsNeverTestedAndStaysLocked) {
  Load(Lines({{"T1", {0, 0, 0}, {Dir::E}, true, false, true}, {"T2", {1, 0, 0}, {Dir::W}, true, false, true}}));
  EXPECT_EQ(End("T1", 0).GetConnectedNode(), &End("T2", 0));
  Pass();
  RunSeconds(0.3f);
  EXPECT_TRUE(Block("T1").isBlockMode);
  EXPECT_TRUE(Block("T2").isBlockMode);
  EXPECT_TRUE(Dark("T1"));
  EXPECT_TRUE(Dark("T2"));
}

// Three ends meet at (0.5, 0, 0): A's east end, B's west end and T's south end. Their colliders
// are made T's first, then B's, then A's, so A's end takes T's, T's takes B's and B's takes T's.
// A's west end is free. A's walk reaches T and B through those one-way joins and fails; B's walk
// sees only B and T and succeeds. Which of the two runs last decides T's block.
struct OrderCase {
  const char* name;
  bool aFirst;
  bool blockOpen;
  bool bGlows;
  std::vector<std::string> sounds;
};

TEST_F(LineFixture, ALaterPieceLocksWhatAnEarlierOneUnlockedInTheSamePass) {
  const OrderCase cases[] = {
      {"A then B: B's test runs last and opens T", true, true, true, {"slide loop 1.00 1.10"}},
      {"B then A: A's test runs last and locks T again", false, false, false,
       {"slide loop 1.00 1.10", "slide loop 1.00 1.00"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    PiecePlan a{"A", {0, 0, 0}, {Dir::E, Dir::W}};
    PiecePlan b{"B", {1, 0, 0}, {Dir::W}};
    PiecePlan t{"T", {0.5f, 0.5f, 0}, {Dir::S}, true, false, true};
    LinePlan plan;
    plan.pieces = c.aFirst ? std::vector<PiecePlan>{a, b, t} : std::vector<PiecePlan>{b, a, t};
    const int ai = c.aFirst ? 0 : 1, bi = c.aFirst ? 1 : 0;
    plan.colliderOrder = {{2, 0}, {bi, 0}, {ai, 0}, {ai, 1}};
    Load(plan);
    ASSERT_EQ(End("A", 0).GetConnectedNode(), &End("T", 0));
    ASSERT_EQ(End("T", 0).GetConnectedNode(), &End("B", 0));
    ASSERT_EQ(End("B", 0).GetConnectedNode(), &End("T", 0));
    ASSERT_EQ(End("A", 1).GetConnectedNode(), nullptr);

    Pass();
    RunSeconds(0.3f);
    EXPECT_EQ(!Block("T").isBlockMode, c.blockOpen);
    EXPECT_EQ(Block("T").IsConnected(), c.blockOpen);
    EXPECT_EQ(Glowing("T"), c.blockOpen);
    EXPECT_EQ(Glowing("B"), c.bGlows);
    EXPECT_TRUE(Dark("A"));
    EXPECT_EQ(TakeSounds(), c.sounds);
  }
}

TEST_F(LineFixture, EndsPickTheFirstVisibleOverlapInQueryOrder) {
  // Like the order case, but with T's piece covered: A's end now takes B's, and B's takes A's.
  LinePlan plan;
  plan.pieces = {{"A", {0, 0, 0}, {Dir::E}}, {"B", {1, 0, 0}, {Dir::W}}, {"T", {0.5f, 0.5f, 0}, {Dir::S}}};
  plan.colliderOrder = {{2, 0}, {1, 0}, {0, 0}};
  Load(plan);
  ASSERT_EQ(End("A", 0).GetConnectedNode(), &End("T", 0));
  Piece("T").HandleVisibilityChange(false);
  Pass();
  EXPECT_EQ(End("A", 0).GetConnectedNode(), &End("B", 0));
  EXPECT_EQ(End("B", 0).GetConnectedNode(), &End("A", 0));
  EXPECT_EQ(End("T", 0).GetConnectedNode(), nullptr);
  RunSeconds(0.3f);
  EXPECT_TRUE(Glowing("A"));
  EXPECT_TRUE(Glowing("B"));
  EXPECT_TRUE(Dark("T"));
}

TEST_F(LineFixture, GlowInThenOutWithinAFadeEndsTransparent) {
  Load(PieceAndTerminator());
  ConnectionLine& p = Piece("P");
  ASSERT_FALSE(p.cylinderGlows.empty());
  ASSERT_FALSE(p.lineGlows.empty());
  p.GlowLines();
  RunSeconds(0.1f);
  EXPECT_GT(p.lineGlows[0]->spriteRenderer->color.a, 0.0f);
  p.UnGlowLines();
  RunSeconds(0.1f);
  p.GlowLines();
  p.UnGlowLines();
  RunSeconds(0.25f);
  EXPECT_TRUE(Dark("P"));
  EXPECT_EQ(p.cylinderGlows[0]->renderer->sharedMaterial()->color().a, 0.0f);
}

TEST_F(LineFixture, GlowPartsStartTransparentInTheirColours) {
  Load(PieceAndTerminator());
  for (const char* name : {"P", "T"}) {
    SCOPED_TRACE(name);
    ConnectionLine& p = Piece(name);
    ASSERT_EQ(p.cylinderGlows.size(), 1u);
    CylinderGlowScript& cylinder = *p.cylinderGlows[0];
    EXPECT_TRUE(cylinder.renderer->hasPrivateMaterial());
    EXPECT_EQ(cylinder.renderer->sharedMaterial()->color(), ColorHelper::hexToColor("EAE76200"));
    LineHalfGlowScript& sprite = *p.lineGlows[0];
    EXPECT_EQ(sprite.spriteRenderer->color.a, 0.0f);
    EXPECT_EQ(sprite.spriteRenderer->sharedMaterial()->color(), ColorHelper::hexToColor("F9BD51FF"));
    LineHalfScript& half = *p.lineHalfs[0];
    EXPECT_FALSE(half.spriteRenderer->enabled);
    EXPECT_EQ(half.spriteRenderer->sortingOrder, 1);
  }
  // The glowing cylinder covers the half from its centre out; a terminator's only past its button.
  engine::Transform& plain = Piece("P").cylinderGlows[0]->transform();
  engine::Transform& terminator = Piece("T").cylinderGlows[0]->transform();
  EXPECT_EQ(plain.localPosition(), (Vector3{0, 0.25f, 0}));
  EXPECT_EQ(terminator.localPosition(), (Vector3{0, 0.364f, 0}));
  EXPECT_EQ(terminator.localScale(), (Vector3{0.07f, 0.14f, 0.07f}));
  EXPECT_NEAR(Quaternion::Angle(plain.rotation(), Piece("P").lineHalfs[0]->transform().rotation()), 0.0f, 0.1f);
}

TEST_F(LineFixture, TheCameraTestComparesWithTheCentresOfBoxesOnTheWay) {
  Load(PieceAndTerminator());
  // The camera is at z = -20; the piece looks at it from z = 0, its test point 0.2 along its right.
  struct Case {
    float boxZ;
    bool visible;
  } cases[] = {{-3, false}, {-0.4f, false}, {0.6f, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxZ);
    GameObject& box = CoverWithBox(e, {0.2f, 0, c.boxZ});
    EXPECT_EQ(Piece("P").IsVisible(), c.visible);
    EXPECT_EQ(Piece("P").isVisible, c.visible);
    e.Destroy(box);
    Frame();
  }
}

// A piece on the upper-left face of an assembly (its up is (-0.7, 0.5, -0.5)): a half's end sphere
// sits lower while the half points at the lower face, (0, -0.7, -0.7).
struct HalfCase {
  Dir toward;  // in the box's axes: N +Z, E +X (the upper-right face), S -Z (the lower face), W -X
  float sphereY;
  float sphereYAfterTurn;  // set halfway through a quarter turn
};

TEST_F(LineFixture, HalvesPointingAtTheLowerFaceSetTheirSphereLower) {
  const HalfCase cases[] = {{Dir::N, 0.5f, 0.5f}, {Dir::E, 0.5f, 0.42f}, {Dir::S, 0.42f, 0.5f}, {Dir::W, 0.5f, 0.5f}};
  PiecePlan left{"Left", {0, 0, 0}, {}};
  for (const HalfCase& c : cases) left.ends.push_back(c.toward);
  left.rotation = content::AssemblyRotation();
  Load(Lines({left}));
  ConnectionLine& piece = Piece("Left");
  EXPECT_TRUE(piece.shouldAdjustDownPosition);
  ASSERT_EQ(piece.lineHalfs.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(piece.lineHalfs[i]->sphereOut->transform().localPosition(), (Vector3{0, cases[i].sphereY, 0})) << i;

  piece.OnClick();
  RunSeconds(LineHalfScript::kBeforeRotateDelay - 2 * kFrame);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(piece.lineHalfs[i]->sphereOut->transform().localPosition().y, cases[i].sphereY) << i;
  RunSeconds(3 * kFrame);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(piece.lineHalfs[i]->sphereOut->transform().localPosition().y, cases[i].sphereYAfterTurn) << i;
  // Where the turn leaves them is where a fresh look at their direction puts them.
  RunSeconds(ConnectionLine::kTurnSeconds);
  for (size_t i = 0; i < std::size(cases); ++i) {
    LineHalfScript& half = *piece.lineHalfs[i];
    half.UpdateDownPositions();
    EXPECT_EQ(half.sphereOut->transform().localPosition().y, cases[i].sphereYAfterTurn) << i;
  }
}

TEST_F(LineFixture, PiecesOffTheUpperLeftFaceLeaveTheirSpheresAloneWhileTurning) {
  PiecePlan down{"Down", {0, 0, 0}, {Dir::S}};
  down.rotation = content::AssemblyRotation() * Quaternion::Euler(0, 0, -90);  // on the upper-right face
  Load(Lines({down}));
  ConnectionLine& piece = Piece("Down");
  EXPECT_FALSE(piece.shouldAdjustDownPosition);
  EXPECT_EQ(piece.lineHalfs[0]->sphereOut->transform().localPosition().y, 0.42f);
  piece.OnClick();
  RunSeconds(ConnectionLine::kTurnSeconds + kFrame);
  EXPECT_EQ(piece.lineHalfs[0]->sphereOut->transform().localPosition().y, 0.42f);
}

}  // namespace
}  // namespace linetest
