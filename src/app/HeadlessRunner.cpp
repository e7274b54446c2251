/*
 * Plays the game without a window: turns the command line into options, builds an engine of its
 * own and drives it frame by frame with made-up input, then gives the outcome as an exit code. Run
 * reads the script and prepares the renderer before Start loads the build, then hands the steps to
 * RunStep. Taps and keys are put into pending_ and a frame is run, in which the engine's input
 * hook, SampleInput, turns them into that frame's input. Steps can also check the state or write
 * it as JSON with DumpState.
 */
#include "app/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AudioSetup.h"
#include "app/CommandLine.h"
#include "app/ConnectionLinesDump.h"
#include "app/GameProbe.h"
#include "app/InnerCubesDump.h"
#include "app/OverlayDump.h"
#include "app/WorldsDump.h"
#include "content/ContentLoader.h"
#include "core/EnumNames.h"
#include "core/PrefsConfig.h"
#include "features/arrow/FeatureArrowManager.h"
#include "features/arrow/GuzikArrow.h"
#include "features/jigsaw/FeatureJigsawManager.h"
#include "features/math/FeatureMathManager.h"
#include "features/order/FratureOrderManager.h"
#include "features/shape/FeatureShapeManager.h"
#include "input/Guzik.h"
#include "input/KeyboardFocus.h"
#include "input/PressedCubeSpriteScript.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "mechanics/mover/MoverButton.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ScenePictures.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/VideoService.h"
#include "platform/tween/TweenManager.h"
#if CUBEPRESS_HAVE_EGL
#include "app/RenderSetup.h"
#include "platform/backends/egl/OffscreenRenderer.h"
#include "platform/render/RenderAssets.h"
#endif
#include "platform/widgets/UiSystem.h"

namespace app {
namespace {

// Game time, not real time: at 1/60 s a frame this is 1800 frames, which a headless run plays as
// fast as it can.
constexpr float kSettleLimitSeconds = 30.0f;
// --at and --scenes: enough for any build we ship, small enough to build at once.
constexpr int kMaxPlacedScenes = 1000;

// levels/build.json beside the game's assets (source tree or install prefix).
std::string DefaultBuildFile() {
  namespace fs = std::filesystem;
  fs::path assets = content::DefaultAssetRoot();
  fs::path build = assets.parent_path() / "levels" / "build.json";
  // For an asset root /x/assets this is /x/levels/build.json. Without such a file the list of the
  // source tree is used, whose folder is fixed at compile time.
  if (fs::exists(build)) return build.string();
  return (fs::path(CUBEPRESS_SOURCE_DIR) / "levels" / "build.json").string();
}

// Names from the root down, joined by slashes. FindObjectByPath matches such a path from its end,
// so a path copied from a dump can name the object in a script; among equal paths the first in
// hierarchy order wins.
std::string PathOf(engine::GameObject& o) {
  std::string path = o.name();
  for (engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

// Options are read in order and a repeated one overwrites the earlier value. Rules about pairs
// wait until the loop is over, so the order on the command line does not matter to them.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string* error) {
  RunnerOptions o;
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own ++i goes on to the next option.
    auto value = [&](std::string* out) { return TakeValue(args, &i, out); };
    std::string v;
    if (a == "--headless") continue;
    if (a == "--build") {
      if (!value(&o.buildFile)) return fail("--build needs a file");
    } else if (a == "--level") {
      if (!value(&o.levelFile)) return fail("--level needs a file");
    } else if (a == "--script") {
      if (!value(&o.scriptFile)) return fail("--script needs a file");
    } else if (a == "--trace") {
      if (!value(&o.traceFile)) return fail("--trace needs a file");
    } else if (a == "--prefs") {
      if (!value(&o.prefsFile)) return fail("--prefs needs a file");
    } else if (a == "--data") {
      if (!value(&o.dataDir) || o.dataDir.empty()) return fail("--data needs a folder");
    } else if (a == "--screenshot") {
      if (!value(&o.screenshotFile)) return fail("--screenshot needs a file");
    } else if (a == "--assets") {
      if (!value(&o.assetRoot)) return fail("--assets needs a folder");
    } else if (a == "--seed") {
      // v carries the message here, not a value.
      if (!TakeSeed(args, &i, &o.seed, &v)) return fail(v);
    } else if (a == "--screen") {
      int w = 0, h = 0;
      char extra = 0;
      // The extra %c catches what follows the height: 1920x1080 fills two fields and passes,
      // 1920x1080p fills three and 1920 only one, and both are refused.
      if (!value(&v) || std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w <= 0 || h <= 0 || w > 16384 ||
          h > 16384)
        return fail("--screen needs WxH, for example 1920x1080");
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (a == "--at" || a == "--scenes") {
      int* target = a == "--at" ? &o.at : &o.scenes;
      char* end = nullptr;
      if (!value(&v)) return fail(a + " needs a build index");
      long n = std::strtol(v.c_str(), &end, 10);
      // Build index 0 is the bootstrap, and 0 in the options stands for not given, so the smallest
      // number taken is 1.
      if (v.empty() || *end != '\0' || n < 1 || n > kMaxPlacedScenes)
        return fail(a + " needs a whole number from 1 to " + std::to_string(kMaxPlacedScenes) + ", got \"" + v + "\"");
      *target = static_cast<int>(n);
    } else if (a == "--keep-going") {
      o.keepGoing = true;
    } else if (a == "--frames") {
      char* end = nullptr;
      if (!value(&v)) return fail("--frames needs a number");
      long n = std::strtol(v.c_str(), &end, 10);
      // strtol reads an empty value as 0 with nothing left over, hence the separate test. 0 itself
      // is allowed: Run then plays no frame, while a negative field means no limit.
      if (v.empty() || *end != '\0' || n < 0) return fail("--frames needs a non-negative integer, got \"" + v + "\"");
      o.frames = n;
    } else {
      return fail("unknown option \"" + a + "\" (see --help)");
    }
  }
  if (!o.buildFile.empty() && !o.levelFile.empty()) return fail("--build and --level cannot be used together");
  if ((o.at || o.scenes) && o.levelFile.empty()) return fail("--at and --scenes place the level of --level");
  if (o.scenes && !o.at) return fail("--scenes needs --at");
  // --scenes counts the bootstrap too: index 5 needs at least 6 scenes, 0 to 5, so --at 5 --scenes
  // 5 is refused.
  if (o.scenes && o.scenes < o.at + 1)
    return fail("--scenes " + std::to_string(o.scenes) + " has no build index " + std::to_string(o.at));
  return o;
}

HeadlessRunner::HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

HeadlessRunner::~HeadlessRunner() = default;

// Builds the engine and loads the bootstrap. It must succeed before any frame, tap or dump,
// because they use engine_. Screen, seed, settings, trace, input hook and sounds are in place
// before the first scene loads, so that its start code already finds them. The level itself comes
// later, as frames are played.
bool HeadlessRunner::Start(std::string* error) {
  // A headless run leaves the player's data folder alone: settings go to --prefs or memory,
  // analytics and achievements only to the trace, unless --data names a folder to play from.
  engine::SetUserDataDirectoryOverride(std::filesystem::path(options_.dataDir));
  engine_ = std::make_unique<engine::Engine>();
  engine::Engine& e = *engine_;
  e.screen().width = options_.screenWidth;
  e.screen().height = options_.screenHeight;
  e.random().Seed(options_.seed);
  std::string prefsFile = options_.prefsFile;
  // --prefs wins over --data for the settings file. With neither, no store is set here.
  if (prefsFile.empty() && !options_.dataDir.empty()) {
    prefsFile = engine::FilePrefsStore::DefaultPath().string();
    if (prefsFile.empty()) {
      if (error) *error = options_.dataDir + ": cannot use the folder for the run's data";
      return false;
    }
  }
  if (!prefsFile.empty()) e.prefs().SetStore(std::make_unique<engine::FilePrefsStore>(prefsFile));
  if (!options_.traceFile.empty()) {
    trace_.open(options_.traceFile, std::ios::trunc);
    if (!trace_) {
      if (error) *error = options_.traceFile + ": cannot write the trace file";
      return false;
    }
    // Added before anything loads, so the file also holds the events of loading, one JSON object a
    // line.
    e.trace().AddListener([this](const engine::TraceEvent& ev) { trace_ << ev.ToJsonLine() << '\n'; });
  }
  e.inputHook = [this] { SampleInput(); };
  InstallGameAudio(e, AudioContent::NamesOnly);

  std::string assets = options_.assetRoot.empty() ? content::DefaultAssetRoot() : options_.assetRoot;
  if (!content::LoadAssets(e, assets, error)) return false;
  std::string buildFile = options_.buildFile.empty() ? DefaultBuildFile() : options_.buildFile;
  auto build = options_.levelFile.empty() ? content::LoadBuild(e, buildFile, error)
                                          : content::LoadSingleLevelBuild(e, buildFile, options_.levelFile, error);
  if (!build) return false;
  if (options_.at > 0) {
    // Every level slot holds the same level, so whatever the run reaches (the next level, the
    // navigation buttons) is a real level; the bootstrap goes to the level's slot as it would for
    // a player who left off there.
    int count = options_.scenes ? options_.scenes : options_.at + 3;
    // --at 5 alone gives 8 scenes: the bootstrap at 0 and the level at 1 to 7, so two more levels
    // follow index 5. With --scenes 6, index 5 is the last.
    std::vector<engine::SceneEntry> placed{(*build)[0]};
    for (int i = 1; i < count; ++i) placed.push_back((*build)[1]);
    *build = std::move(placed);
    // Set before scene 0 loads, so that the bootstrap finds it when it picks the slot.
    e.prefs().store().SetInt(PrefsConfig::LAST_LEVEL, options_.at);
  }
  e.SetBuild(std::move(*build));
  if (!e.LoadSceneImmediately(0)) {
    if (error) *error = e.lastSceneError();
    return false;
  }
  return true;
}

// The engine calls this through inputHook. pending_ holds what the next frame should see; down, up
// and keys are edges that last one frame, while pointerHeld stays true from the press to the
// release.
void HeadlessRunner::SampleInput() {
  engine::Input& in = engine_->input();
  in.pointerDown = pending_.down;
  in.pointerUp = pending_.up;
  in.keysDown = {};
  for (engine::Key key : pending_.keys) in.SetKeyDown(key, true);
  if (pending_.down) {
    in.pointerPosition = pending_.position;
    in.pointerHeld = true;
    // Emitted at the press only, so a tap is one trace event although it takes two frames.
    engine_->trace().Emit("tap", {{"x", pending_.position.x}, {"y", pending_.position.y}});
  }
  if (pending_.up) in.pointerHeld = false;
  // Cleared at once, or the next frame would press again. The position stays.
  pending_ = PendingInput{false, false, {}, pending_.position};
}

// The runner's frames all pass here, so framesRun_ also counts those of settle and wait steps, and
// Run can hold it against --frames.
void HeadlessRunner::Frame() {
  engine_->Frame(kFrame);
  ++framesRun_;
}

void HeadlessRunner::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// Two frames: the press, then the release. SampleInput clears pending_ between them, so the keys
// go down with the press and are absent at the release.
void HeadlessRunner::TapAt(float x, float y, const std::vector<engine::Key>& keys) {
  pending_.down = true;
  pending_.position = {x, y};
  pending_.keys = keys;
  Frame();
  pending_.up = true;
  Frame();
}

void HeadlessRunner::PressKeys(const std::vector<engine::Key>& keys) {
  pending_.keys = keys;
  Frame();
}

engine::GameObject* HeadlessRunner::FindObject(const std::string& name) { return FindObjectByPath(*engine_, name); }

// The offset is in screen pixels and is added after the check that the object's centre is on the
// screen: a centre at 400, 300 with dx -20 is tapped at 380, 300.
bool HeadlessRunner::Tap(const std::string& name, std::string* error, float dx, float dy,
                         const std::vector<engine::Key>& keys) {
  const std::optional<engine::Vector2> p = ObjectScreenPoint(*engine_, name, error);
  if (!p) return false;
  TapAt(p->x + dx, p->y + dy, keys);
  return true;
}

bool HeadlessRunner::IsSettled() { return IsLevelSettled(*engine_); }

// Runs a frame before the first check, so that the effect of a tap just made can begin; an idle
// level costs one frame. False after the time limit.
bool HeadlessRunner::Settle() {
  int limit = static_cast<int>(std::lround(kSettleLimitSeconds / kFrame));
  for (int i = 0; i < limit; ++i) {
    Frame();
    if (IsSettled()) return true;
  }
  return false;
}

// The app:: is needed: inside the class the bare name finds this member, which takes no engine.
std::string HeadlessRunner::DumpState() { return app::DumpState(*engine_); }

// Writes the state as one JSON object. The lists of buttons, rotators, movers and tumbling cubes
// are there even when empty, while a manager's section appears only when its Get() returns one.
// first is set again before each list to place the commas. Decimal numbers have the stream's
// default of six significant digits.
std::string DumpState(engine::Engine& e) {
  std::ostringstream out;
  out << "{\"frame\":" << e.time().frameCount() << ",\"scene\":" << e.activeSceneBuildIndex() << ",\"guziki\":[";
  bool first = true;
  for (Guzik* g : e.FindObjectsOfType<Guzik>()) {
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(PathOf(g->gameObject()))
        << ",\"pressed\":" << (g->pressed ? "true" : "false")
        << ",\"pressedForever\":" << (g->pressedForever ? "true" : "false")
        << ",\"visible\":" << (g->isVisible ? "true" : "false")
        << ",\"hiddenInInnerCube\":" << (g->isHiddenInInnerCube ? "true" : "false")
        << ",\"feature\":" << engine::JsonQuote(std::string(ToName(g->featureType))) << "}";
    first = false;
  }
  out << "]";
  // Each rotator: what it turns now, by how much, and whether it is turning.
  out << ",\"rotators\":[";
  first = true;
  for (Rotator* r : e.FindObjectsOfType<Rotator>()) {
    engine::Transform* target = r->rotateTrans.get();
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(PathOf(r->gameObject()))
        << ",\"target\":" << (target ? engine::JsonQuote(PathOf(target->gameObject())) : std::string("null"))
        << ",\"angle\":" << r->rotationAngle << ",\"turning\":" << (r->IsRotating() ? "true" : "false")
        << ",\"visible\":" << (r->IsVisible() ? "true" : "false")
        << ",\"hiddenInInnerCube\":" << (r->isHiddenInInnerCube ? "true" : "false") << "}";
    first = false;
  }
  out << "]";
  // Each mover: the part it slides, where that part is in its parent, which rest position it is
  // in (or sliding to) and whether it is sliding.
  out << ",\"movers\":[";
  first = true;
  for (MoverButton* m : e.FindObjectsOfType<MoverButton>()) {
    engine::Transform* part = m->Part();
    // Without a part the position is still three numbers, all 0, so a reader looks first whether
    // part is null.
    engine::Vector3 p = part ? part->localPosition() : engine::Vector3::Zero();
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(PathOf(m->gameObject()))
        << ",\"part\":" << (part ? engine::JsonQuote(PathOf(part->gameObject())) : std::string("null"))
        << ",\"position\":[" << p.x << "," << p.y << "," << p.z << "]"
        << ",\"movePosition\":" << m->CurrentMovePosition() << ",\"moving\":" << (m->isMoving ? "true" : "false") << "}";
    first = false;
  }
  out << "]";
  // Each tumbling cube: its cell in its parent, the face it stands on and the way its arrow points.
  out << ",\"tumblingCubes\":[";
  first = true;
  for (TumblingCube* c : e.FindObjectsOfType<TumblingCube>()) {
    engine::Vector3 p = c->transform().localPosition();
    engine::Vector3 f = c->transform().localRotation() * engine::Vector3::Forward();
    // Whole cells hide float noise: 1.9999 gives 2. In the middle of a tumble the cell is only the
    // nearest one, and the tumbling flag tells when that is so.
    auto cell = [](float v) { return std::lround(v); };
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(PathOf(c->gameObject())) << ",\"cell\":[" << cell(p.x) << ","
        << cell(p.y) << "," << cell(p.z) << "],\"face\":" << engine::JsonQuote(std::string(ToName(c->whereAreWe)))
        << ",\"facing\":[" << cell(f.x) << "," << cell(f.y) << "," << cell(f.z) << "]"
        << ",\"tumbling\":" << (c->isTumbling ? "true" : "false") << "}";
    first = false;
  }
  out << "]";
  if (auto* sm = SolutionManager::Get()) {
    out << ",\"solutionManager\":{\"activeFeature\":" << engine::JsonQuote(std::string(ToName(sm->activeFeature)))
        << ",\"complete\":" << (sm->isLevelFinishAnimationPlaying ? "true" : "false") << ",\"features\":[";
    bool f = true;
    for (auto& [kind, solved] : sm->featuresOnLevelComplete) {
      out << (f ? "" : ",") << "{\"feature\":" << engine::JsonQuote(std::string(ToName(kind))) << ",\"solved\":" << (solved ? "true" : "false")
          << "}";
      f = false;
    }
    out << "]}";
  }
  auto flag = [](bool b) { return b ? "true" : "false"; };
  if (auto* m = FeatureShapeManager::Get()) {
    out << ",\"shape\":{\"buttons\":" << m->guziki.size() << ",\"run\":" << engine::JsonQuote(std::string(ToName(m->lastTouchedGuzikType)))
        << ",\"blackOrWhite\":" << m->blackOrWhite << ",\"complete\":{\"TRIANGLE\":" << flag(m->isTriangleComplete)
        << ",\"SQUARE\":" << flag(m->isSquareComplete) << ",\"CIRCLE\":" << flag(m->isCircleComplete)
        << ",\"EMPTY\":" << flag(m->isEmptyComplete) << "}}";
  }
  if (auto* m = FratureOrderManager::Get()) {
    out << ",\"order\":{\"buttons\":" << m->guziki.size() << ",\"bars\":" << m->pressedGuziksBars.size()
        << ",\"circles\":" << m->pressedGuziksCircle.size() << ",\"push\":" << m->pressedGuziksPush.size()
        << ",\"barsSolved\":" << flag(m->isBarsSolved) << ",\"circlesSolved\":" << flag(m->isCirclesSolved)
        << ",\"pushSolved\":" << flag(m->isPushSolved) << ",\"blackOrWhite\":" << m->blackOrWhite << "}";
  }
  if (auto* m = FeatureMathManager::Get()) {
    out << ",\"math\":{\"buttons\":" << m->guziki.size() << ",\"completed\":" << m->completed.size()
        << ",\"inProgress\":" << m->inProgress.size() << "}";
  }
  if (auto* m = FeatureArrowManager::Get()) {
    // Each circle's run in press order, and the arrow whose marker ends it.
    auto path = [](GuzikArrow* a) { return a ? engine::JsonQuote(PathOf(a->gameObject())) : std::string("null"); };
    // arrows counts the circle's arrows, pressed or not, and run lists the pressed ones: four
    // arrows with two pressed give 4 and two paths.
    auto circle = [&](EGuzikArrowType type, const std::vector<GuzikArrow*>& run, bool solved) {
      size_t arrows = 0;
      for (GuzikArrow* a : m->guziki) arrows += a->arrowType == type ? 1 : 0;
      std::ostringstream c;
      c << "{\"circle\":" << engine::JsonQuote(std::string(ToName(type))) << ",\"arrows\":" << arrows
        << ",\"solved\":" << (solved ? "true" : "false") << ",\"run\":[";
      for (size_t i = 0; i < run.size(); ++i) c << (i ? "," : "") << path(run[i]);
      c << "]}";
      return c.str();
    };
    // The first arrow whose sprite is locked, or null. An arrow without a pressed sprite is passed
    // over.
    GuzikArrow* marked = nullptr;
    for (GuzikArrow* a : m->guziki)
      if (!marked && a->guzik->pressedSprite && a->guzik->pressedSprite->isSpriteChangeLocked) marked = a;
    out << ",\"arrow\":{\"buttons\":" << m->guziki.size() << ",\"circles\":["
        << circle(EGuzikArrowType::CIRCLE_ONE, m->pressedGuziksArrowsCircleOne, m->isArrowsCircleOneSolved) << ","
        << circle(EGuzikArrowType::CIRCLE_TWO, m->pressedGuziksArrowsCircleTwo, m->isArrowsCircleTwoSolved)
        << "],\"marked\":" << path(marked) << ",\"blackOrWhite\":" << m->blackOrWhite
        << ",\"solutionReady\":" << (m->isSolutionReady ? "true" : "false") << "}";
  }
  if (auto* m = FeatureJigsawManager::Get()) {
    out << ",\"jigsaw\":{\"buttons\":" << m->guziki.size() << ",\"completedTypes\":" << m->completed.size()
        << ",\"blackOrWhite\":" << m->blackOrWhite << "}";
  }
  // ConnectionLinesDump brings its own leading comma or returns an empty string, so the object
  // stays valid either way. Whatever is added here has to do the same.
  out << ConnectionLinesDump(PathOf);
  out << InnerCubesDump(PathOf);
  out << OverlayDump(PathOf);
  out << WorldsDump(e, PathOf);
  // What the keyboard's focus is on (a level object, or a menu button while the menu is open).
  if (KeyboardFocus* focus = KeyboardFocus::Get()) {
    engine::GameObject* o = focus->focused();
    out << ",\"focus\":{\"path\":" << (o ? engine::JsonQuote(PathOf(*o)) : std::string("null"))
        << ",\"ring\":" << (focus->ringShown() ? "true" : "false") << "}";
  }
  out << "}\n";
  return out.str();
}

// Plays one step and returns its exit code. message is written on failure only, as the script's
// name, the line and the text. A tap that finds no target returns kExitExpectation, like a failed
// expect, so Run looks at the step's kind too before it goes on.
int HeadlessRunner::RunStep(const ScriptStep& step, std::string* message) {
  using K = ScriptStep::Kind;
  auto where = [&](const std::string& m) {
    if (message) *message = options_.scriptFile + ":" + std::to_string(step.line) + ": " + m;
  };
  switch (step.kind) {
    case K::TapName: {
      std::string err;
      if (!Tap(step.name, &err, step.x, step.y, step.keys)) {
        where(err);
        return kExitExpectation;
      }
      return kExitOk;
    }
    case K::TapXY:
      TapAt(step.x, step.y, step.keys);
      return kExitOk;
    case K::Ui: {
      // A click at the centre of the widget's rectangle: pressed for one frame, released the next.
      // The first object of that name or path that is a shown widget.
      const std::optional<engine::Rect> rect = WidgetScreenRect(*engine_, step.name);
      if (!rect) {
        where("no shown interface widget \"" + step.name + "\" in the loaded scenes");
        return kExitExpectation;
      }
      engine::Vector2 c = rect->center();
      TapAt(c.x, c.y, step.keys);
      return kExitOk;
    }
    case K::Key:
      PressKeys(step.keys);
      return kExitOk;
    case K::Wait:
      // Game time: 0.5 s at 1/60 s a frame is 30 frames, and 0 s none.
      Frames(static_cast<int>(std::lround(step.seconds / kFrame)));
      return kExitOk;
    case K::Settle:
      if (!Settle()) {
        where("settle: the level was still busy after 30 s");
        return kExitSettleTimeout;
      }
      return kExitOk;
    case K::ExpectScene:
      // Expect steps play no frame and judge what the last one left, so a script settles first
      // when a load or a move is under way.
      if (engine_->activeSceneBuildIndex() != step.number) {
        where("expected scene " + std::to_string(step.number) + ", the active scene is " +
              std::to_string(engine_->activeSceneBuildIndex()));
        return kExitExpectation;
      }
      return kExitOk;
    case K::ExpectPressed: {
      engine::GameObject* o = FindObject(step.name);
      Guzik* g = o ? o->GetComponent<Guzik>() : nullptr;
      if (!g) {
        where("no button \"" + step.name + "\"");
        return kExitExpectation;
      }
      if (g->IsPressed() != step.flag) {
        where("expected \"" + step.name + "\" " + (step.flag ? "pressed" : "released") + ", it is " +
              (g->IsPressed() ? "pressed" : "released"));
        return kExitExpectation;
      }
      return kExitOk;
    }
    case K::ExpectComplete: {
      SolutionManager* sm = SolutionManager::Get();
      if (!sm || !sm->IsLevelComplete()) {
        where(sm ? "expected the level to be complete, it is not" : "expected a complete level, there is no level");
        return kExitExpectation;
      }
      return kExitOk;
    }
    case K::Dump: {
      // Replaces an older dump. A file that cannot be opened is bad input, which --keep-going does
      // not pass over.
      std::ofstream out(step.name, std::ios::trunc);
      if (!out) {
        where("cannot write \"" + step.name + "\"");
        return kExitBadInput;
      }
      out << DumpState();
      return kExitOk;
    }
  }
  return kExitOk;
}

// The script is read and parsed whole at first, so an error in its last line stops the run before
// any frame. Then come the renderer, Start and the steps, and once Start has succeeded each way
// out goes through finish.
int HeadlessRunner::Run() {
  std::vector<ScriptStep> steps;
  if (!options_.scriptFile.empty()) {
    std::string source, error;
    if (!ReadTextFile(options_.scriptFile, &source)) {
      std::fprintf(stderr, "cubepress: %s: cannot read the script\n", options_.scriptFile.c_str());
      return kExitBadInput;
    }
    auto parsed = ParseScript(source, options_.scriptFile, &error);
    if (!parsed) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return kExitBadInput;
    }
    steps = std::move(*parsed);
  }
  // The offscreen context comes first, so that a run that cannot take its screenshot stops
  // before the script rather than after it.
#if CUBEPRESS_HAVE_EGL
  std::unique_ptr<engine::OffscreenRenderer> offscreen;
  if (!options_.screenshotFile.empty()) {
    std::string why;
    auto assets = MakeRenderAssets(options_.screenHeight, &why);
    if (!assets) {
      std::fprintf(stderr, "cubepress: --screenshot: %s\n", why.c_str());
      return kExitBadInput;
    }
    offscreen = engine::OffscreenRenderer::Create(options_.screenWidth, options_.screenHeight, std::move(assets), &why);
    if (!offscreen) {
      std::fprintf(stderr, "cubepress: --screenshot: no offscreen rendering here: %s\n", why.c_str());
      return kExitBadInput;
    }
  }
#else
  if (!options_.screenshotFile.empty()) {
    std::fprintf(stderr, "cubepress: --screenshot: this build has no offscreen renderer (EGL was not found)\n");
    return kExitBadInput;
  }
#endif
  std::string error;
  if (!Start(&error)) {
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
    return kExitBadInput;
  }
  // The screenshot shows the last frame whatever the outcome: a failed step is easier to read
  // with a picture of where it stopped. A screenshot that cannot be written fails the run.
  auto finish = [&](int code) {
#if CUBEPRESS_HAVE_EGL
    if (offscreen) {
      std::string why;
      if (!offscreen->RenderToPng(*engine_, options_.screenshotFile, &why)) {
        std::fprintf(stderr, "cubepress: --screenshot: %s\n", why.c_str());
        // The code of a failed step is kept; only a success turns into a failure.
        if (code == kExitOk) code = kExitBadInput;
      }
    }
#endif
    return code;
  };
#if CUBEPRESS_HAVE_EGL
  // With a renderer at hand, the pictures the game asks for (the level select's) are made as in
  // the window, in the frame after they are asked for.
  if (offscreen)
    engine_->renderHook = [this, &offscreen] {
      // Frames without a request are not drawn. The pixels of the others are thrown away, as only
      // the pictures made on the way are wanted.
      if (!engine_->service<engine::ScenePictures>().HasRequests()) return;
      std::vector<std::uint8_t> discarded;
      std::string why;
      offscreen->Render(*engine_, &discarded, &why);
    };
#endif
  bool expectationFailed = false;
  for (const ScriptStep& step : steps) {
    // Looked at between steps only: with --frames 100 a wait of 60 frames begun at 90 runs on to
    // 150. When the script ends early, the loop at the end plays the missing frames.
    if (options_.frames >= 0 && framesRun_ >= options_.frames) break;
    std::string message;
    int code = RunStep(step, &message);
    if (code == kExitOk) continue;
    std::fprintf(stderr, "cubepress: %s\n", message.c_str());
    // The code alone would not tell a failed expectation from a tap without a target, which
    // returns the same one. The failure is remembered and becomes the exit code at the end.
    if (options_.keepGoing && code == kExitExpectation && IsExpectation(step.kind)) {
      expectationFailed = true;
      continue;
    }
    return finish(code);
  }
  while (options_.frames >= 0 && framesRun_ < options_.frames) Frame();
  return finish(expectationFailed ? kExitExpectation : kExitOk);
}

}  // namespace app
