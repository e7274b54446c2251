// Every shipped level played with seeded random input for a bounded number of frames: taps on
// everything tappable (on and beside their centres), on empty screen, on the menu strip, and Escape. After
// every frame the pressed and solved states must agree with the rules objects' lists. Afterwards
// the game must settle, the level must still be solved by its script, and once the level is gone
// none of its tweens or timed steps may be left running. Meant for the sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/TapTargets.h"
#include "content/ContentLoader.h"
#include "core/EnumNames.h"
#include "features/arrow/FeatureArrowManager.h"
#include "features/arrow/GuzikArrow.h"
#include "features/blackwhite/BoxScript.h"
#include "features/jigsaw/FeatureJigsawManager.h"
#include "features/jigsaw/GuzikJigsaw.h"
#include "features/math/FeatureMathManager.h"
#include "features/math/GuzikMath.h"
#include "features/order/FratureOrderManager.h"
#include "features/order/GuzikOrder.h"
#include "features/shape/FeatureShapeManager.h"
#include "features/shape/GuzikShape.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "level/Camera_Manager.h"
#include "level/SolutionManager.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "levels/shipped_levels.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "ui/UIScript.h"

namespace {

// Frames of random play per level and seed: by default 50 s of game time, some two hundred taps,
// about two seconds per level in the sanitizer build. CUBEPRESS_SOAK_FRAMES=N plays longer.
uint64_t SoakFrames() {
  const char* frames = std::getenv("CUBEPRESS_SOAK_FRAMES");
  const uint64_t n = frames ? std::strtoull(frames, nullptr, 10) : 0;
  return n > 0 ? n : 3000;
}

// Which seeds each level is played with: CUBEPRESS_SOAK_SEEDS=N runs of seeds
// CUBEPRESS_SOAK_SEED, +1, ... (defaults 1 and 0: the seed CI always plays).
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
bool HasDuplicates(std::vector<T> list) {
  std::sort(list.begin(), list.end());
  return std::adjacent_find(list.begin(), list.end()) != list.end();
}

// What is wrong between the buttons and the rules objects' lists; empty when they agree.
std::string RulesProblem(engine::Engine& e) {
  std::ostringstream out;
  auto name = [](const Guzik* g) { return "\"" + g->gameObject().name() + "\""; };

  FeatureShapeManager* shape = FeatureShapeManager::Get();
  // Free buttons are left out: they still toggle once the feature is solved, and its solved flag
  // stays set (the level then finishes with a free button up).
  bool shapeGroupsDown = true;
  if (shape) {
    struct Group {
      EGuzikShapeType type;
      const std::vector<GuzikShape*>* list;
      bool complete;
    };
    const Group groups[] = {{EGuzikShapeType::TRIANGLE, &shape->guzikiTriangle, shape->isTriangleComplete},
                            {EGuzikShapeType::SQUARE, &shape->guzikiSquare, shape->isSquareComplete},
                            {EGuzikShapeType::CIRCLE, &shape->guzikiCircle, shape->isCircleComplete},
                            {EGuzikShapeType::EMPTY, &shape->guzikiEmpty, shape->isEmptyComplete}};
    size_t grouped = 0;
    for (const Group& group : groups) {
      bool anyDown = false;
      for (const GuzikShape* s : *group.list) {
        if (s->GetShapeType() != group.type) out << "shape " << name(s->guzik) << " is in the wrong group; ";
        if (group.complete && !s->guzik->pressed) out << "complete shape group has " << name(s->guzik) << " up; ";
        anyDown = anyDown || s->guzik->pressed;
        shapeGroupsDown = shapeGroupsDown && s->guzik->pressed;
      }
      // Leaving a group pops it back, so only the run in progress can be half down.
      if (!group.complete && anyDown && shape->lastTouchedGuzikType != group.type)
        out << ToName(group.type) << " is half down but the run is " << ToName(shape->lastTouchedGuzikType) << "; ";
      grouped += group.list->size();
    }
    size_t free = 0;
    for (const GuzikShape* s : shape->guziki) free += s->GetShapeType() == EGuzikShapeType::NONE;
    if (grouped + free != shape->guziki.size()) out << "the shape groups do not partition the shape buttons; ";
  }

  FratureOrderManager* order = FratureOrderManager::Get();
  if (order) {
    struct Run {
      EGuzikOrderType type;
      const std::vector<GuzikOrder*>* list;
      bool solved;
    };
    const Run runs[] = {{EGuzikOrderType::BAR, &order->pressedGuziksBars, order->isBarsSolved},
                        {EGuzikOrderType::CIRCLE, &order->pressedGuziksCircle, order->isCirclesSolved},
                        {EGuzikOrderType::PUSH, &order->pressedGuziksPush, order->isPushSolved}};
    for (const Run& run : runs) {
      if (HasDuplicates(*run.list)) out << ToName(run.type) << " run lists a button twice; ";
      size_t ofKind = 0;
      for (const GuzikOrder* o : *run.list) {
        if (o->GetOrderType() != run.type) out << name(o->guzik) << " is in the " << ToName(run.type) << " run; ";
        if (!o->guzik->pressed) out << name(o->guzik) << " is in its run but up; ";
      }
      for (const GuzikOrder* o : order->guziki) {
        if (o->GetOrderType() != run.type) continue;
        ++ofKind;
        if (o->guzik->pressed && !Contains(*run.list, o)) out << name(o->guzik) << " is down but not in its run; ";
      }
      if (run.solved && run.list->size() != ofKind) out << "solved " << ToName(run.type) << " run is not full; ";
    }
    if (order->isSolutionReady && !(order->isBarsSolved && order->isCirclesSolved && order->isPushSolved))
      out << "order is ready with a run unsolved; ";
  }

  FeatureArrowManager* arrows = FeatureArrowManager::Get();
  if (arrows) {
    struct Circle {
      EGuzikArrowType type;
      const std::vector<GuzikArrow*>* run;
      bool solved;
    };
    const Circle circles[] = {{EGuzikArrowType::CIRCLE_ONE, &arrows->pressedGuziksArrowsCircleOne, arrows->isArrowsCircleOneSolved},
                              {EGuzikArrowType::CIRCLE_TWO, &arrows->pressedGuziksArrowsCircleTwo, arrows->isArrowsCircleTwoSolved}};
    for (const Circle& circle : circles) {
      if (HasDuplicates(*circle.run)) out << ToName(circle.type) << " run lists an arrow twice; ";
      size_t ofCircle = 0;
      for (const GuzikArrow* a : *circle.run) {
        if (a->GetArrowType() != circle.type) out << name(a->guzik) << " is in the " << ToName(circle.type) << " run; ";
        if (!a->guzik->pressed) out << name(a->guzik) << " is in its run but up; ";
      }
      for (const GuzikArrow* a : arrows->guziki) {
        if (a->GetArrowType() != circle.type) continue;
        ++ofCircle;
        if (a->guzik->pressed && !Contains(*circle.run, a)) out << name(a->guzik) << " is down but not in its run; ";
      }
      if (circle.solved && circle.run->size() != ofCircle) out << "solved " << ToName(circle.type) << " is not full; ";
    }
    // Only the run's end carries the highlight.
    for (const GuzikArrow* a : arrows->guziki)
      if (a->guzik->pressedSprite && a->guzik->pressedSprite->isSpriteChangeLocked && a != arrows->lastTouchedArrow)
        out << name(a->guzik) << " is highlighted but not the run's end; ";
  }

  FeatureMathManager* math = FeatureMathManager::Get();
  bool mathAllDown = true;
  if (math) {
    if (math->inProgress.size() != math->mathObjectsOrder.size()) out << "math lists differ in length; ";
    if (HasDuplicates(math->inProgress) || HasDuplicates(math->completed)) out << "math lists a button twice; ";
    for (const GuzikMath* m : math->inProgress) {
      if (!m->guzik->pressed) out << name(m->guzik) << " is in the equation but up; ";
      if (Contains(math->completed, m)) out << name(m->guzik) << " is in two equations; ";
    }
    for (const GuzikMath* m : math->completed)
      if (!m->guzik->pressed) out << name(m->guzik) << " is in a correct equation but up; ";
    // A refused button is down for the length of its flash (a timed step) without being listed.
    const bool flashing = e.time().PendingWaits() > 0;
    for (const GuzikMath* m : math->guziki) {
      mathAllDown = mathAllDown && m->guzik->pressed;
      if (!flashing && m->guzik->pressed && !Contains(math->inProgress, m) && !Contains(math->completed, m))
        out << name(m->guzik) << " is down in no equation; ";
    }
  }

  FeatureJigsawManager* jigsaw = FeatureJigsawManager::Get();
  bool jigsawAllDown = true;
  if (jigsaw) {
    if (HasDuplicates(jigsaw->completed)) out << "a jigsaw type is completed twice; ";
    std::vector<int> types;
    for (const GuzikJigsaw* j : jigsaw->guziki) {
      types.push_back(j->GetGuzikType());
      jigsawAllDown = jigsawAllDown && j->guzik->pressed;
    }
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    for (int t : types) {
      int count = 0, down = 0;
      for (const GuzikJigsaw* j : jigsaw->guziki)
        if (j->GetGuzikType() == t) {
          ++count;
          down += j->guzik->pressed;
        }
      const bool completed =
          std::find(jigsaw->completed.begin(), jigsaw->completed.end(), t) != jigsaw->completed.end();
      if (completed && down != count) out << "completed piece " << t << " has a half up; ";
      if (!completed && t != jigsaw->lastType && down > 0) out << "piece " << t << " is half down out of its run; ";
      if (!completed && t == jigsaw->lastType && down > 1) out << "piece " << t << " is down without being complete; ";
    }
  }

  // An inner cube at rest shows or hides the buttons on it as its place says; of an entangled pair
  // of openers at rest, only the one pressed last is locked.
  const bool waiting = e.time().PendingWaits() > 0;
  for (InnerCube* cube : e.FindObjectsOfType<InnerCube>()) {
    // Before its first frame a cube has not hidden its buttons yet.
    if (cube->IsMoving() || !cube->started()) continue;
    for (const auto& h : cube->guziki)
      if (const Guzik* g = h.get(); g && g->isHiddenInInnerCube != cube->IsHidden())
        out << name(g) << " is " << (g->isHiddenInInnerCube ? "hidden" : "shown") << " on a cube at its "
            << (cube->IsHidden() ? "hidden" : "shown") << " place; ";
  }
  for (GuzikInnerCubePress* opener : e.FindObjectsOfType<GuzikInnerCubePress>()) {
    const GuzikInnerCubePress* partner = opener->entangledButton.get();
    if (!partner || waiting || opener->IsAnyInnerCubeMoving(true)) continue;
    const Guzik* a = opener->guzik;
    const Guzik* b = partner->guzik;
    if (a && b && a->pressedForever && b->pressedForever) out << "both openers of a pair are locked; ";
  }
  // A switch turns every box and, at once, every button on it.
  for (Guzik* g : e.FindObjectsOfType<Guzik>()) {
    engine::Transform* parent = g->transform().parent();
    const BoxScript* box = parent ? parent->gameObject().GetComponent<BoxScript>() : nullptr;
    if (box && g->isBlack != box->isBlack) out << name(g) << " has another colour than its box; ";
  }
  // Exactly one world is shown, through the active camera.
  if (Camera_Manager* cameras = Camera_Manager::Get(); cameras && cameras->IsPortalLevel()) {
    int on = 0;
    for (engine::Camera* c : e.FindObjectsOfType<engine::Camera>()) {
      const std::string& tag = c->gameObject().tag();
      if (c->enabled && (tag == "Cam_1" || tag == "Cam_2" || tag == "Cam_3")) {
        ++on;
        if (c != cameras->GetActiveCamera()) out << "a world camera is on but not active; ";
      }
    }
    if (on != 1) out << on << " world cameras are on; ";
  }

  if (SolutionManager* solution = SolutionManager::Get()) {
    bool allSolved = !solution->featuresOnLevelComplete.empty();
    std::vector<EFeatureType> kinds;
    for (const auto& [kind, solved] : solution->featuresOnLevelComplete) {
      kinds.push_back(kind);
      allSolved = allSolved && solved;
      if (!solved) continue;
      bool holds = true;
      if (kind == EFeatureType::SHAPE) holds = !shape || shapeGroupsDown;
      if (kind == EFeatureType::ORDER)
        holds = !order || (order->isBarsSolved && order->isCirclesSolved && order->isPushSolved);
      if (kind == EFeatureType::MATH) holds = !math || mathAllDown;
      if (kind == EFeatureType::JIGSAW) holds = !jigsaw || jigsawAllDown;
      if (kind == EFeatureType::ARROW)
        holds = !arrows || (arrows->isArrowsCircleOneSolved && arrows->isArrowsCircleTwoSolved);
      if (!holds) out << ToName(kind) << " is solved but its buttons are not all down; ";
    }
    if (HasDuplicates(kinds)) out << "a feature has two entries; ";
    if (solution->IsLevelComplete() && !allSolved) out << "the finish runs with a feature unsolved; ";
    if (!solution->IsLevelComplete() && allSolved) out << "every feature is solved but the finish has not started; ";
  }
  return out.str();
}

// A stable seed per level and run, so that a failure replays the same taps; run 0 is CI's.
uint64_t SeedOf(const std::string& stem, uint64_t run) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : stem) h = (h ^ c) * 1099511628211ull;
  return h ^ (run * 0x9E3779B97F4A7C15ull);
}

engine::Camera* ActiveCamera() {
  Camera_Manager* cameras = Camera_Manager::Get();
  return cameras ? cameras->GetActiveCamera() : nullptr;
}

class Soak : public ::testing::TestWithParam<std::string> {
 protected:
  std::string stem() const { return GetParam(); }
  app::RunnerOptions Options(uint64_t seed) const {
    app::RunnerOptions options;
    options.levelFile = (shipped::LevelsDir() / (stem() + ".json")).string();
    options.scriptFile = shipped::SolutionPath(stem()).string();
    options.seed = seed;
    return options;
  }

  void Play(uint64_t seed);

  // Runs frames, checking the rules after each one.
  ::testing::AssertionResult Frames(app::HeadlessRunner& runner, int n) {
    for (int i = 0; i < n; ++i) {
      runner.Frame();
      if (auto r = Check(runner); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Check(app::HeadlessRunner& runner) {
    std::string problem = RulesProblem(runner.engine());
    if (problem.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << runner.engine().time().frameCount() << ": " << problem;
  }

  // Leaves the level for an empty scene while its tweens and timed steps may still run, lets
  // everything settle, and returns the tweens still running (those of the persistent objects).
  static int TweensLeftAfterTheLevelIsGone(app::HeadlessRunner& runner, std::mt19937_64* rng) {
    engine::Engine& e = runner.engine();
    if (UIScript* ui = UIScript::Get(); ui && ui->IsMenuOpened()) ui->ToggleMenu();
    std::string error;
    auto build = content::LoadSingleLevelBuild(e, (shipped::LevelsDir() / "build.json").string(),
                                               runner.options().levelFile, &error);
    EXPECT_TRUE(build) << error;
    if (!build) return -1;
    build->push_back({"empty", [](engine::Scene&, std::string&) { return true; }});
    const int empty = static_cast<int>(build->size()) - 1;
    e.SetBuild(std::move(*build));
    // Start blinks, flashes and timed steps, then pull the level away under them.
    std::vector<Guzik*> buttons = e.FindObjectsOfType<Guzik>();
    engine::Camera* cam = ActiveCamera();
    for (int i = 0; rng && cam && !buttons.empty() && i < 3; ++i) {
      Guzik* g = buttons[(*rng)() % buttons.size()];
      engine::Vector3 p = cam->WorldToScreenPoint(g->transform().position());
      runner.TapAt(p.x, p.y);
    }
    e.LoadScene(empty);
    runner.Frame();
    EXPECT_EQ(e.activeSceneBuildIndex(), empty);
    EXPECT_TRUE(runner.Settle()) << "the empty scene never settled";
    EXPECT_EQ(e.time().PendingWaits(), 0);
    return e.tweens().ActiveCount();
  }
};

TEST_P(Soak, RandomInputKeepsTheRulesConsistentAndTheLevelSolvable) {
  const uint64_t first = EnvNumber("CUBEPRESS_SOAK_SEED", 0), runs = EnvNumber("CUBEPRESS_SOAK_SEEDS", 1);
  for (uint64_t run = first; run < first + runs && !HasFatalFailure(); ++run) {
    const uint64_t seed = SeedOf(stem(), run);
    SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
    Play(seed);
  }
}

void Soak::Play(uint64_t seed) {
  std::string error;
  auto script = app::ParseScript(shipped::ReadText(shipped::SolutionPath(stem())), Options(seed).scriptFile, &error);
  ASSERT_TRUE(script) << error;

  // The tweens the persistent objects keep running once a level has gone, in a run without soak.
  int baseline = -1;
  {
    app::HeadlessRunner runner(Options(seed));
    ASSERT_TRUE(runner.Start(&error)) << error;
    ASSERT_TRUE(runner.Settle());
    baseline = TweensLeftAfterTheLevelIsGone(runner, nullptr);
  }

  app::HeadlessRunner runner(Options(seed));
  ASSERT_TRUE(runner.Start(&error)) << error;
  engine::Engine& e = runner.engine();
  int loads = 0;
  e.trace().AddListener([&loads](const engine::TraceEvent& ev) { loads += ev.type == "scene"; });
  std::mt19937_64 rng(seed);
  auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const float w = static_cast<float>(e.screen().width), h = static_cast<float>(e.screen().height);

  // Random play, beginning while the level is still dropping in.
  const uint64_t end = e.time().frameCount() + SoakFrames();
  while (e.time().frameCount() < end) {
    const int action = static_cast<int>(rng() % 100);
    // Everything tappable on screen, seen or not: a tap on a hidden button must be refused.
    engine::Camera* cam = ActiveCamera();
    const std::vector<engine::Transform*> buttons = app::TapTargets::OnScreen(e, false);
    if (action < 55 && cam && !buttons.empty()) {
      // A touchable, now and then a little beside its centre (its enlarged touch target).
      engine::Transform* g = buttons[rng() % buttons.size()];
      engine::Vector3 p = cam->WorldToScreenPoint(g->position());
      const float jitter = rng() % 3 == 0 ? 30.0f : 0.0f;
      runner.TapAt(p.x + uniform(-jitter, jitter), p.y + uniform(-jitter, jitter));
    } else if (action < 75) {
      runner.TapAt(uniform(0, w), uniform(0, h));
    } else if (action < 87) {
      // The strip along the top where the menu's widgets sit.
      runner.TapAt(uniform(w - 700, w), uniform(h - 130, h));
    } else if (action < 92) {
      runner.PressEscape();
    }
    ASSERT_TRUE(Check(runner));
    ASSERT_TRUE(Frames(runner, static_cast<int>(rng() % 25)));
  }

  // Still responsive: the game settles (a finished level moves out and loads afresh), then the
  // level is solved by its script. A script starts from the level's first state, so the level is
  // loaded afresh for it, in the same run.
  ASSERT_TRUE(runner.Settle()) << "the game did not settle after the random play";
  ASSERT_TRUE(Check(runner));
  ASSERT_NE(SolutionManager::Get(), nullptr);
  e.LoadScene(1);
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  const int loadsBefore = loads;
  for (const app::ScriptStep& step : *script) {
    std::string message;
    ASSERT_EQ(runner.RunStep(step, &message), app::kExitOk) << message;
    ASSERT_TRUE(Check(runner));
  }
  EXPECT_GT(loads, loadsBefore) << "the solved level never handed over";

  // Gone means gone: once the level is replaced, nothing of it runs on.
  EXPECT_EQ(TweensLeftAfterTheLevelIsGone(runner, &rng), baseline);
}

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> out;
  const std::vector<std::string> scenes = shipped::BuildScenes();
  for (size_t i = 1; i < scenes.size(); ++i) out.push_back(shipped::Stem(scenes[i]));
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Soak, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string name;
                           for (char c : p.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return "L" + name;
                         });

}  // namespace
