// Every shipped level played with seeded random input for a bounded number of frames: taps on
// everything tappable (on and beside their centres), on empty screen, on the menu strip, Escape,
// the focus keys with Enter and Space, undo, restart, the level select, and now and then a kill
// and a resume from the stored files. After every frame the pressed and solved states must agree
// with the rules objects' lists; an undo must give back the level as it was before the tap it
// takes back, and be refused while a part moves or the level is complete; a resume must come back
// to the level as it was killed. Afterwards the game must settle, the level must still be solved
// by its script, and once the level is gone none of its tweens or timed steps may be left
// running. Meant for the sanitizer build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Script.h"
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
#include "level/FloatingAnimation.h"
#include "level/LevelHistory.h"
#include "level/SolutionManager.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/mover/MoverButton.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "levels/shipped_levels.h"
#include "support/Placements.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "ui/LevelSelect.h"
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

bool LevelComplete() {
  SolutionManager* solution = SolutionManager::Get();
  return solution && solution->IsLevelComplete();
}

// A turn, a slide or a roll is under way: undo must not be offered.
bool PartMoving(engine::Engine& e) {
  for (Rotator* r : e.FindObjectsOfType<Rotator>())
    if (r->IsRotating()) return true;
  for (MoverButton* m : e.FindObjectsOfType<MoverButton>())
    if (m->isMoving) return true;
  for (TumblingCube* c : e.FindObjectsOfType<TumblingCube>())
    if (c->isTumbling) return true;
  return false;
}

bool UndoMustBeRefused(engine::Engine& e) {
  FloatingAnimation* floating = FloatingAnimation::Get();
  return LevelComplete() || (floating && floating->IsAnimatingLevelInOut()) || PartMoving(e);
}

size_t TakenTaps(engine::Engine& e) {
  size_t n = 0;
  for (const LevelHistory::Tap& t : e.service<LevelHistory>().taps()) n += t.accepted;
  return n;
}

// The level as the runner dumps it, without what is not the level's: the frame number, the menu's
// widgets and the keyboard focus (an undo or a resume gives back the level, not the menu).
std::string LevelDump(app::HeadlessRunner& runner) {
  nlohmann::json dump = nlohmann::json::parse(runner.DumpState(), nullptr, false);
  if (dump.is_discarded()) return "the dump is not JSON";
  for (const char* key : {"frame", "overlay", "focus"}) dump.erase(key);
  return dump.dump();
}

// The level's dump and where every object of the level stands, bit for bit.
std::string Snapshot(app::HeadlessRunner& runner) {
  return LevelDump(runner) + '\n' + test_support::Placements(runner.engine());
}

using test_support::FirstDifference;

std::string LogMessage(const engine::TraceEvent& ev) {
  const engine::TraceValue* m = ev.Find("message");
  const std::string* text = m ? std::get_if<std::string>(&m->value) : nullptr;
  return text ? *text : std::string();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A click on the shown widget NAME, as the script's `ui` step.
app::ScriptStep UiStep(std::string name) {
  app::ScriptStep step{};
  step.kind = app::ScriptStep::Kind::Ui;
  step.name = std::move(name);
  return step;
}

// The player's data folder of one soak run: the stored settings and the level in progress.
class DataFolder {
 public:
  explicit DataFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("cubepress-soak-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

class Soak : public ::testing::TestWithParam<std::string> {
 protected:
  std::string stem() const { return GetParam(); }
  // Every other seed plays the level as the second of a longer build, so that the level select
  // has tiles reached and not reached, and the finish goes on to another slot.
  static int SlotOf(uint64_t seed) { return (seed & 1) ? 2 : 0; }
  app::RunnerOptions Options(uint64_t seed, const std::string& dataDir) const {
    app::RunnerOptions options;
    options.levelFile = (shipped::LevelsDir() / (stem() + ".json")).string();
    options.scriptFile = shipped::SolutionPath(stem()).string();
    options.seed = seed;
    options.at = SlotOf(seed);
    options.dataDir = dataDir;
    // One seed in four on a phone held upright: the focus order, the menu and the grid change.
    if ((seed >> 1) % 4 == 3) {
      options.screenWidth = 1080;
      options.screenHeight = 1920;
    }
    return options;
  }

  void Play(uint64_t seed);

  // The runner in play: a resume tears it down and starts another on the same data folder.
  std::unique_ptr<app::HeadlessRunner> runner_;
  // What the trace said, and the snapshot before each taken tap of the level's history (in
  // order), so that an undo is held to the state before the tap it takes back.
  int loads_ = 0, undos_ = 0, undoRefusals_ = 0, restartRefusals_ = 0, selectRefusals_ = 0, resumes_ = 0;
  std::vector<std::string> beforeTaken_;
  std::optional<std::string> beforeThisTap_;
  std::vector<std::string> problems_;
  int loadsSeen_ = 0;
  // The finish of the level in play has started: from then on nothing takes the level back.
  bool completeSeen_ = false;

  bool Start(const app::RunnerOptions& options, std::string* error) {
    runner_ = std::make_unique<app::HeadlessRunner>(options);
    if (!runner_->Start(error)) return false;
    runner_->engine().trace().AddListener([this](const engine::TraceEvent& ev) { OnTrace(ev); });
    return true;
  }

  void OnTrace(const engine::TraceEvent& ev) {
    if (ev.type == "scene") {
      ++loads_;
      completeSeen_ = false;
    }
    if (ev.type == "complete") completeSeen_ = true;
    if (ev.type != "log") return;
    const std::string message = LogMessage(ev);
    if (StartsWith(message, "undo refused")) ++undoRefusals_;
    if (StartsWith(message, "restart refused")) ++restartRefusals_;
    if (StartsWith(message, "level select:")) ++selectRefusals_;
    if (StartsWith(message, "resume: back to")) ++resumes_;
    if (!StartsWith(message, "undo: back to")) return;
    // Right after the replay, before any other frame: the level must be as it was before the tap.
    ++undos_;
    if (completeSeen_) problems_.push_back(message + " took back a level whose finish had started");
    completeSeen_ = false;
    const size_t taken = TakenTaps(runner_->engine());
    const std::string now = Snapshot(*runner_);
    const std::string* want = nullptr;
    if (taken < beforeTaken_.size()) want = &beforeTaken_[taken];
    else if (taken == beforeTaken_.size() && beforeThisTap_) want = &*beforeThisTap_;
    if (!want) {
      problems_.push_back("an undo back to " + std::to_string(taken) + " taken taps, of " +
                          std::to_string(beforeTaken_.size()) + " seen");
    } else if (std::string diff = FirstDifference(now, *want); !diff.empty()) {
      problems_.push_back(message + " is not the level before that tap:\n" + diff);
    }
    if (taken <= beforeTaken_.size()) beforeTaken_.resize(taken);
    if (taken == beforeTaken_.size()) beforeThisTap_.reset();
  }

  // After every step: a fresh load forgets the taps; a tap taken in the step had its snapshot
  // taken before it; every taken tap is one the soak saw.
  ::testing::AssertionResult Reconcile() {
    engine::Engine& e = runner_->engine();
    if (loads_ != loadsSeen_) {
      beforeTaken_.clear();
      loadsSeen_ = loads_;
    }
    const size_t taken = TakenTaps(e);
    // A press of the pointer and Enter in one frame are two taps, both before the same state.
    while (beforeThisTap_ && taken > beforeTaken_.size()) beforeTaken_.push_back(*beforeThisTap_);
    beforeThisTap_.reset();
    if (!problems_.empty()) {
      std::string all;
      for (const std::string& p : problems_) all += p + "\n";
      problems_.clear();
      return ::testing::AssertionFailure() << "frame " << e.time().frameCount() << ": " << all;
    }
    if (taken != beforeTaken_.size())
      return ::testing::AssertionFailure() << "frame " << e.time().frameCount() << ": the level's history has "
                                           << taken << " taken taps, the soak saw " << beforeTaken_.size();
    return Check(*runner_);
  }

  // Runs frames, checking the rules after each one.
  ::testing::AssertionResult Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runner_->Frame();
      if (auto r = Reconcile(); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  static ::testing::AssertionResult Check(app::HeadlessRunner& runner) {
    std::string problem = RulesProblem(runner.engine());
    if (problem.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << runner.engine().time().frameCount() << ": " << problem;
  }

  // A step that may tap the level: the state before it is kept for the undo of that tap.
  template <typename Step>
  ::testing::AssertionResult Tapping(Step step) {
    beforeThisTap_ = Snapshot(*runner_);
    step();
    return Reconcile();
  }

  ::testing::AssertionResult PressUndo(const std::vector<engine::Key>& keys);
  ::testing::AssertionResult PressRestart();
  ::testing::AssertionResult UseLevelSelect(std::mt19937_64& rng);
  ::testing::AssertionResult KillAndResume(app::RunnerOptions* options, const std::string& copy);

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

// U or Ctrl+Z: refused while a part moves, the level drops in or finishes; taken back to the
// state before the last taken tap otherwise (the check is in OnTrace).
::testing::AssertionResult Soak::PressUndo(const std::vector<engine::Key>& keys) {
  engine::Engine& e = runner_->engine();
  const bool mustRefuse = UndoMustBeRefused(e);
  const bool offered = e.service<LevelHistory>().UndoRefusal() == nullptr;
  const int undos = undos_, refusals = undoRefusals_;
  runner_->PressKeys(keys);
  // Whatever changed within the frame: refused only when it had to be before and after it.
  if (mustRefuse && UndoMustBeRefused(e) && (undos_ != undos || undoRefusals_ == refusals))
    return ::testing::AssertionFailure() << "frame " << e.time().frameCount()
                                         << ": an undo was not refused while a part moved or the level was "
                                            "dropping in or complete";
  // Offered before the frame, it may still be refused after it for what the frame set going.
  if (offered && undos_ == undos && (undoRefusals_ == refusals || !e.service<LevelHistory>().UndoRefusal()))
    return ::testing::AssertionFailure() << "frame " << e.time().frameCount() << ": an offered undo did not happen";
  return Reconcile();
}

// R: refused while the level finishes; otherwise the level loads afresh, with no taps.
::testing::AssertionResult Soak::PressRestart() {
  engine::Engine& e = runner_->engine();
  const bool finishing = LevelComplete();
  const int loads = loads_, refusals = restartRefusals_;
  runner_->PressKeys({engine::Key::R});
  // Refused, and the level may still go on to the next in that frame: its finish's own load.
  if (finishing && restartRefusals_ == refusals)
    return ::testing::AssertionFailure() << "frame " << e.time().frameCount()
                                         << ": a restart was not refused while the level finished";
  if (restartRefusals_ == refusals && loads_ == loads)
    return ::testing::AssertionFailure() << "frame " << e.time().frameCount()
                                         << ": a restart neither loaded the level nor said why not";
  if (loads_ != loads && !e.service<LevelHistory>().taps().empty())
    return ::testing::AssertionFailure() << "frame " << e.time().frameCount() << ": the restarted level kept its taps";
  return Reconcile();
}

// Opens the menu and its level select, then chooses a tile (a reached level loads), asks for a
// level not reached (refused, nothing loads), or leaves the grid open for the focus keys.
::testing::AssertionResult Soak::UseLevelSelect(std::mt19937_64& rng) {
  UIScript* ui = UIScript::Get();
  if (!ui) return Reconcile();
  if (!ui->IsMenuOpened()) {
    runner_->PressEscape();
    if (auto r = Frames(1 + static_cast<int>(rng() % 30)); !r) return r;
  }
  LevelSelect* select = LevelSelect::Get();
  if (!select) return Reconcile();
  if (!select->IsOpen()) {
    const app::ScriptStep open = UiStep("LevelSelectButton");
    // Not shown yet (the menu still fades in, or the drop-in holds it): nothing to press.
    if (runner_->RunStep(open, nullptr) != app::kExitOk || !select->IsOpen()) return Reconcile();
    if (auto r = Reconcile(); !r) return r;
  }
  engine::Engine& e = runner_->engine();
  const std::vector<int> reached = select->ReachedLevels();
  const int choice = static_cast<int>(rng() % 4);
  if (choice < 2 && !reached.empty()) {
    const int level = reached[rng() % reached.size()];
    const int loads = loads_;
    const app::ScriptStep tile = UiStep("LevelSelect/Panel/Level " + std::to_string(level));
    std::string message;
    if (runner_->RunStep(tile, &message) != app::kExitOk)
      return ::testing::AssertionFailure() << "a reached level has no tile: " << message;
    if (loads_ == loads || e.activeSceneBuildIndex() != level)
      return ::testing::AssertionFailure() << "choosing level " << level << " loaded scene "
                                           << e.activeSceneBuildIndex() << " after " << loads_ - loads << " loads";
  } else if (choice == 2) {
    int level = 1 + static_cast<int>(rng() % static_cast<uint64_t>(e.sceneCountInBuildSettings() + 2));
    if (std::find(reached.begin(), reached.end(), level) != reached.end()) return Reconcile();
    const int loads = loads_, refusals = selectRefusals_;
    if (select->Choose(level) || selectRefusals_ == refusals)
      return ::testing::AssertionFailure() << "level " << level << " was not reached, but not refused";
    if (auto r = Frames(1); !r) return r;
    if (loads_ != loads) return ::testing::AssertionFailure() << "a refused level " << level << " loaded";
  }
  return Reconcile();
}

// As a kill would, at whatever moment (mid-turn, mid-drop-in, mid-finish): what is on disk then is
// all that goes on. The killed runner plays on until it settles, for the dump to hold the other to;
// another runner starts on a copy of the data folder taken at the kill, and must settle to the same
// level, pressed buttons, turns and all.
::testing::AssertionResult Soak::KillAndResume(app::RunnerOptions* options, const std::string& copy) {
  std::error_code ec;
  std::filesystem::remove_all(copy, ec);
  std::filesystem::copy(options->dataDir, copy, std::filesystem::copy_options::recursive, ec);
  if (ec) return ::testing::AssertionFailure() << "cannot copy the data folder: " << ec.message();
  const int killedOn = runner_->engine().activeSceneBuildIndex();
  const size_t takenAtTheKill = TakenTaps(runner_->engine());

  if (UIScript* ui = UIScript::Get(); ui && ui->IsMenuOpened()) ui->ToggleMenu();
  if (!runner_->Settle()) return ::testing::AssertionFailure() << "the killed game did not settle";
  if (auto r = Reconcile(); !r) return r;
  const std::string settled = LevelDump(*runner_);
  const int settledOn = runner_->engine().activeSceneBuildIndex();
  const size_t taken = TakenTaps(runner_->engine());
  const int resumes = resumes_;
  runner_.reset();

  options->dataDir = copy;
  std::string error;
  if (!Start(*options, &error)) return ::testing::AssertionFailure() << error;
  if (!runner_->Settle()) return ::testing::AssertionFailure() << "the resumed game did not settle";
  engine::Engine& e = runner_->engine();
  // A run at a slot always starts there; a plain one where the last level was.
  if (options->at == 0 || killedOn == options->at) {
    if (e.activeSceneBuildIndex() != settledOn)
      return ::testing::AssertionFailure() << "killed on level " << killedOn << ", the game came back on level "
                                           << e.activeSceneBuildIndex() << ", not " << settledOn;
    if (std::string diff = FirstDifference(LevelDump(*runner_), settled); !diff.empty())
      return ::testing::AssertionFailure() << "the resumed level is not the one killed:\n" << diff;
    if (TakenTaps(e) != taken || (takenAtTheKill > 0 && resumes_ != resumes + 1))
      return ::testing::AssertionFailure() << "the resumed level has " << TakenTaps(e) << " taken taps, not " << taken;
  } else {
    // The stored taps were of another level: dropped, the slot's level starts afresh.
    if (e.activeSceneBuildIndex() != options->at || !e.service<LevelHistory>().taps().empty())
      return ::testing::AssertionFailure() << "killed on level " << killedOn << ", the game came back on level "
                                           << e.activeSceneBuildIndex() << " with "
                                           << e.service<LevelHistory>().taps().size() << " taps";
    beforeTaken_.clear();
  }
  // The new runner's own loads are its start, not a level left.
  loadsSeen_ = loads_;
  return Reconcile();
}

void Soak::Play(uint64_t seed) {
  std::string error;
  const std::string stemName = stem();
  // The script up to the finish: a run at a slot goes on to another one, not back to scene 1.
  auto script = SlotOf(seed) ? shipped::SolutionUntilComplete(stemName, &error)
                             : app::ParseScript(shipped::ReadText(shipped::SolutionPath(stemName)),
                                                shipped::SolutionPath(stemName).string(), &error);
  ASSERT_TRUE(script) << error;

  // The tweens the persistent objects keep running once a level has gone, in a run without soak.
  int baseline = -1;
  {
    app::HeadlessRunner runner(Options(seed, ""));
    ASSERT_TRUE(runner.Start(&error)) << error;
    ASSERT_TRUE(runner.Settle());
    baseline = TweensLeftAfterTheLevelIsGone(runner, nullptr);
  }

  DataFolder data(stemName + "-" + std::to_string(seed));
  app::RunnerOptions options = Options(seed, data.path() + "/play");
  int kills = 0;
  loads_ = undos_ = undoRefusals_ = restartRefusals_ = selectRefusals_ = resumes_ = loadsSeen_ = 0;
  completeSeen_ = false;
  beforeTaken_.clear();
  beforeThisTap_.reset();
  problems_.clear();
  ASSERT_TRUE(Start(options, &error)) << error;
  std::mt19937_64 rng(seed);
  auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  using engine::Key;
  const Key focusKeys[] = {Key::Tab, Key::ShiftTab, Key::Left, Key::Right, Key::Up, Key::Down};
  // Now and then a key goes down in the frame of a tap, or two keys together: a player's fingers
  // are not one at a time.
  const Key chordKeys[] = {Key::U, Key::R, Key::Escape, Key::Return, Key::Tab};
  auto chord = [&]() -> std::vector<Key> {
    if (rng() % 10 != 0) return {};
    return {chordKeys[rng() % std::size(chordKeys)]};
  };

  // Random play, beginning while the level is still dropping in. Actions per mille.
  uint64_t played = 0;
  while (played < SoakFrames()) {
    const uint64_t frameBefore = runner_->engine().time().frameCount();
    engine::Engine& e = runner_->engine();
    const float w = static_cast<float>(e.screen().width), h = static_cast<float>(e.screen().height);
    int action = static_cast<int>(rng() % 1000);
    // While the level finishes, often try to take it back or start it again: both are refused.
    if (LevelComplete() && rng() % 3 == 0) action = rng() % 2 ? 850 : 900;
    // Everything tappable on screen, seen or not: a tap on a hidden button must be refused.
    engine::Camera* cam = ActiveCamera();
    const std::vector<engine::Transform*> buttons = app::TapTargets::OnScreen(e, false);
    if (action < 450 && cam && !buttons.empty()) {
      // A touchable, now and then a little beside its centre (its enlarged touch target).
      engine::Transform* g = buttons[rng() % buttons.size()];
      engine::Vector3 p = cam->WorldToScreenPoint(g->position());
      const float jitter = rng() % 3 == 0 ? 30.0f : 0.0f;
      const float x = p.x + uniform(-jitter, jitter), y = p.y + uniform(-jitter, jitter);
      const std::vector<Key> keys = chord();
      ASSERT_TRUE(Tapping([&] { runner_->TapAt(x, y, keys); }));
    } else if (action < 600) {
      const float x = uniform(0, w), y = uniform(0, h);
      const std::vector<Key> keys = chord();
      ASSERT_TRUE(Tapping([&] { runner_->TapAt(x, y, keys); }));
    } else if (action < 700) {
      // The strip along the top where the menu's widgets sit (undo and restart among them).
      const float x = uniform(w - 700, w), y = uniform(h - 130, h);
      ASSERT_TRUE(Tapping([&] { runner_->TapAt(x, y); }));
    } else if (action < 740) {
      runner_->PressEscape();
      ASSERT_TRUE(Reconcile());
    } else if (action < 800) {
      std::vector<Key> keys = chord();
      keys.push_back(focusKeys[rng() % std::size(focusKeys)]);
      // Enter among them taps.
      ASSERT_TRUE(Tapping([&] { runner_->PressKeys(keys); }));
    } else if (action < 840) {
      const Key key = rng() % 2 ? Key::Return : Key::Space;
      ASSERT_TRUE(Tapping([&] { runner_->PressKeys({key}); }));
    } else if (action < 890) {
      // Half the time once everything is at rest: then an undo must be offered.
      if (rng() % 2) {
        ASSERT_TRUE(runner_->Settle()) << "the game did not settle before an undo";
      }
      ASSERT_TRUE(Reconcile());
      ASSERT_TRUE(PressUndo({rng() % 2 ? Key::U : Key::CtrlZ}));
    } else if (action < 910) {
      ASSERT_TRUE(PressRestart());
    } else if (action < 930) {
      ASSERT_TRUE(UseLevelSelect(rng));
    } else if (action < 934) {
      ASSERT_TRUE(KillAndResume(&options, data.path() + "/after-kill-" + std::to_string(++kills)));
    }
    // Now and then an undo right after a tap: mid-turn, mid-slide, mid-roll or mid-flash.
    if (action < 600 && rng() % 8 == 0) {
      ASSERT_TRUE(PressUndo({Key::U}));
    }
    ASSERT_TRUE(Frames(static_cast<int>(rng() % 25)));
    // A resume starts a new runner from frame 0.
    const uint64_t frameAfter = runner_->engine().time().frameCount();
    played += frameAfter > frameBefore ? frameAfter - frameBefore : frameAfter;
  }

  // Still responsive: the game settles (a finished level moves out and loads afresh), then the
  // level is solved by its script. A script starts from the level's first state, so the level is
  // loaded afresh for it, in the same run.
  app::HeadlessRunner& runner = *runner_;
  engine::Engine& e = runner.engine();
  if (UIScript* ui = UIScript::Get(); ui && ui->IsMenuOpened()) ui->ToggleMenu();
  ASSERT_TRUE(runner.Settle()) << "the game did not settle after the random play";
  ASSERT_TRUE(Reconcile());
  ASSERT_NE(SolutionManager::Get(), nullptr);
  e.LoadScene(1);
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  const int loadsBefore = loads_;
  for (const app::ScriptStep& step : *script) {
    std::string message;
    ASSERT_EQ(runner.RunStep(step, &message), app::kExitOk) << message;
    ASSERT_TRUE(Check(runner));
  }
  if (SlotOf(seed)) {
    ASSERT_TRUE(runner.Settle());
  }
  EXPECT_GT(loads_, loadsBefore) << "the solved level never handed over";

  // Gone means gone: once the level is replaced, nothing of it runs on.
  EXPECT_EQ(TweensLeftAfterTheLevelIsGone(runner, &rng), baseline);
  runner_.reset();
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
