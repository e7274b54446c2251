// The black-and-white switch on a scene built in code: boxes with their own mesh renderers and
// the shared box materials, shape buttons on them, and a switch.
#include <gtest/gtest.h>

#include "features/blackwhite/BlackAndWhiteSwitch.h"
#include "features/blackwhite/BoxBlock.h"
#include "level/solution_fixture.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace {

using rules_test::ButtonPlan;
using rules_test::LevelPlan;

// White and black differ by 0.7 in every colour channel, so a halfway blend can be told from both
// ends with room for a margin.
const engine::Color kWhiteFront{0.9f, 0.9f, 0.9f, 1};
const engine::Color kBlackFront{0.2f, 0.2f, 0.2f, 1};

// All four colour properties get the same value, so a test can loop over them and compare each one
// with a single expected colour.
engine::Material BoxMaterial(const char* name, engine::Color front) {
  engine::Material m(name, "box");
  for (const char* p : {"_FrontColor", "_TopColor", "_RightColor", "_RimColor"}) m.SetColor(p, front);
  return m;
}

// The default of -1 matches no box, because the build counts boxes from 0.
struct SwitchPlan {
  LevelPlan level;
  int insiderBox = -1;  // this box gets an "INSIDER" child that carries the visible mesh
};

// Materials are registered once per test, before any scene is built. A test then picks a plan and
// calls LoadWithSwitch before using Switch() or Box(), which look their objects up in the loaded
// scene.
class BlackAndWhite : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    auto& materials = e.service<engine::MaterialLibrary>();
    // These are the same paths the scene build and Shared() load from, so the tests can compare a
    // renderer's material with the library's by pointer.
    materials.Register(BoxScript::kWhiteMaterialPath, BoxMaterial("white", kWhiteFront));
    materials.Register(BoxScript::kBlackMaterialPath, BoxMaterial("black", kBlackFront));
  }

  // Goes through the bootstrap scene to the level at build index 1, and uses the same builder for
  // the scene after it. The plan is captured by value because the engine keeps the builder beyond
  // this call.
  void LoadWithSwitch(const SwitchPlan& plan) {
    auto build = [plan](engine::Scene& s, std::string&) {
      rules_test::BuildLevel(s, plan.level);
      auto& materials = engine::Engine::Current().service<engine::MaterialLibrary>();
      int i = 0;
      // insiderBox counts in the order of this query. Box(i) indexes the same query, so the plan
      // and the tests mean the same box by a number.
      for (BoxScript* box : engine::Engine::Current().FindObjectsOfType<BoxScript>()) {
        auto& own = box->gameObject().AddComponent<engine::MeshRenderer>("boxRound 1");
        own.SetSharedMaterial(materials.Load(box->isBlack ? BoxScript::kBlackMaterialPath : BoxScript::kWhiteMaterialPath));
        // The increment sits in the condition so that it runs for every box, not only for the one
        // that matches.
        if (i++ == plan.insiderBox) {
          engine::GameObject& insider = s.CreateObject("INSIDER", &box->transform());
          insider.AddComponent<engine::MeshRenderer>("boxRound 1")
              .SetSharedMaterial(materials.Load(box->isBlack ? BoxScript::kBlackMaterialPath : BoxScript::kWhiteMaterialPath));
        }
      }
      s.CreateObject("Switch").AddComponent<BlackAndWhiteSwitch>();
      return true;
    };
    e.SetBuild({rules_test::BootstrapEntry(), {"level", build}, {"next", build}});
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    // The first frame leaves the bootstrap scene, which the assertion confirms. The second runs
    // the level itself, and clearing the trace afterwards keeps loading out of what a test
    // records.
    Frame();
    ASSERT_EQ(e.activeSceneBuildIndex(), 1);
    Frame();
    e.trace().ClearRecorded();
  }

  BlackAndWhiteSwitch& Switch() { return *e.FindObjectOfType<BlackAndWhiteSwitch>(); }
  BoxScript& Box(int i) { return *e.FindObjectsOfType<BoxScript>().at(static_cast<size_t>(i)); }
  std::shared_ptr<engine::Material> Shared(const char* path) { return e.service<engine::MaterialLibrary>().Load(path); }

  // White, black, white: two boxes start on one shared material, and one starts on the other.
  static SwitchPlan TwoColours() {
    SwitchPlan p;
    p.level.boxes = rules_test::Row(3);
    p.level.boxes[1].black = true;
    p.level.buttons = {ButtonPlan{"W0", EGuzikShapeType::SQUARE, 0}, ButtonPlan{"B1", EGuzikShapeType::SQUARE, 1},
                       ButtonPlan{"W2", EGuzikShapeType::SQUARE, 2}};
    return p;
  }
};

TEST_F(BlackAndWhite, DoubleTapSwitchesOnceAndATapAfterTheHalfTurnSwitchesBack) {
  LoadWithSwitch(TwoColours());
  const engine::Quaternion start = Switch().transform().localRotation();
  InFrame([&] { Switch().OnClick(); });
  InFrame([&] { Switch().OnClick(); });  // during the half turn: ignored
  EXPECT_TRUE(Box(0).isBlack);
  EXPECT_FALSE(Box(1).isBlack);
  RunSeconds(0.2f);
  EXPECT_FALSE(Switch().block);
  // Half a turn about its own up.
  const engine::Quaternion expected = start * engine::Quaternion::Euler(0, 180, 0);
  // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1, hence
  // the absolute value.
  EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(Switch().transform().localRotation(), expected)), 1.0f, 1e-4f);
  InFrame([&] { Switch().OnClick(); });
  EXPECT_FALSE(Box(0).isBlack);
  EXPECT_TRUE(Box(1).isBlack);
}

// Touching white W0 makes the run ask for black (1). The switch turns W0 and W2 black and B1
// white, so the request has to flip to 0 as well, or the touch on B1 would be refused as the wrong
// colour.
TEST_F(BlackAndWhite, EveryBoxAndButtonTurnsAndARunAskingBlackAsksWhite) {
  LoadWithSwitch(TwoColours());
  Touch("W0");
  EXPECT_EQ(Shapes().blackOrWhite, 1);
  InFrame([&] { Switch().OnClick(); });
  EXPECT_TRUE(Button("W0")->isBlack);
  EXPECT_FALSE(Button("B1")->isBlack);
  EXPECT_TRUE(Button("W2")->isBlack);
  EXPECT_EQ(Shapes().blackOrWhite, 0);
  // The run goes on consistently: the once-black button is now the white one asked for.
  Touch("B1");
  EXPECT_TRUE(Pressed("W0"));
  EXPECT_TRUE(Pressed("B1"));
}

TEST_F(BlackAndWhite, TheBlendChangesEachBoxsOwnCopyAndNeverTheSharedMaterial) {
  LoadWithSwitch(TwoColours());
  InFrame([&] { Switch().OnClick(); });
  RunSeconds(0.1f);
  auto* own = Box(0).gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(own->hasPrivateMaterial());
  // Halfway: between the two colours, not a jump.
  const float mid = own->sharedMaterial()->GetColor("_FrontColor").r;
  // With the margins, a red value between 0.25 and 0.85 counts as halfway, so the check doesn't
  // depend on the exact blend curve.
  EXPECT_LT(mid, kWhiteFront.r - 0.05f);
  EXPECT_GT(mid, kBlackFront.r + 0.05f);
  RunSeconds(0.15f);
  for (const char* p : {"_FrontColor", "_TopColor", "_RightColor", "_RimColor"}) {
    EXPECT_NEAR(own->sharedMaterial()->GetColor(p).r, kBlackFront.r, 1e-4f) << p;
    EXPECT_NEAR(Shared(BoxScript::kWhiteMaterialPath)->GetColor(p).r, kWhiteFront.r, 1e-6f) << p;
    EXPECT_NEAR(Shared(BoxScript::kBlackMaterialPath)->GetColor(p).r, kBlackFront.r, 1e-6f) << p;
  }
  // The black box went white in its own copy; the other white box has a copy of its own too.
  EXPECT_NEAR(Box(1).gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetColor("_FrontColor").r,
              kWhiteFront.r, 1e-4f);
  // Boxes 0 and 2 began with the same material pointer, so different pointers now show that they
  // no longer share one.
  EXPECT_NE(own->sharedMaterial(), Box(2).gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial());
}

TEST_F(BlackAndWhite, ABoxWithAnInsiderColoursOnlyTheInsider) {
  SwitchPlan plan = TwoColours();
  plan.insiderBox = 0;
  LoadWithSwitch(plan);
  InFrame([&] { Switch().OnClick(); });
  RunSeconds(0.3f);
  auto* own = Box(0).gameObject().GetComponent<engine::MeshRenderer>();
  auto* insider = Box(0).transform().Find("INSIDER")->gameObject().GetComponent<engine::MeshRenderer>();
  EXPECT_FALSE(own->hasPrivateMaterial());
  // Pointer equality is stricter than comparing colours: it also rules out a private copy that
  // merely looks white.
  EXPECT_EQ(own->sharedMaterial(), Shared(BoxScript::kWhiteMaterialPath));
  EXPECT_NEAR(insider->sharedMaterial()->GetColor("_FrontColor").r, kBlackFront.r, 1e-4f);
  EXPECT_TRUE(Box(0).isBlack);
}

// Both refusals are checked on box 0 staying white. The switch is brought back in between, so the
// second refusal can only come from the finished level.
TEST_F(BlackAndWhite, RefusedWhileHiddenOrAfterTheLevelIsComplete) {
  LoadWithSwitch(TwoColours());
  Switch().DeactivateInInnerCube();
  EXPECT_EQ(Switch().transform().localScale().x, 0.0f);
  InFrame([&] { Switch().OnClick(); });
  EXPECT_FALSE(Box(0).isBlack);
  Switch().ActivateInInnerCube();
  RunSeconds(0.1f);
  EXPECT_NEAR(Switch().transform().localScale().x, 1.0f, 1e-5f);
  Solution().isLevelFinishAnimationPlaying = true;
  InFrame([&] { Switch().OnClick(); });
  EXPECT_FALSE(Box(0).isBlack);
  // A refused click must not start the half turn either, or block would be set here.
  EXPECT_FALSE(Switch().block);
}

// No frame is run after the load, so the renderer's state has to be settled by the time loading
// returns.
TEST(BoxBlockTest, HideMeKeepsTheObstacleButDrawsNothing) {
  engine::Engine e;
  e.SetBuild({{"blocks", [](engine::Scene& s, std::string&) {
                 for (bool hide : {false, true}) {
                   engine::GameObject& o = s.CreateObject(hide ? "Hidden" : "Shown");
                   o.AddComponent<engine::MeshRenderer>("boxRound 1");
                   o.AddComponent<BoxBlock>().hideMe = hide;
                 }
                 return true;
               }}});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  auto mesh = [&](const char* name) {
    for (BoxBlock* b : e.FindObjectsOfType<BoxBlock>())
      if (b->gameObject().name() == name) return b->gameObject().GetComponent<engine::MeshRenderer>();
    // The cast gives both returns the same type. A bare nullptr would have its own type and break
    // the lambda's return type deduction.
    return static_cast<engine::MeshRenderer*>(nullptr);
  };
  EXPECT_TRUE(mesh("Shown")->enabled);
  EXPECT_FALSE(mesh("Hidden")->enabled);
}

}  // namespace
