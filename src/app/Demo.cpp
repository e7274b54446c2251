/*
 * Plays levels in a window from their solution scripts. DemoLevels picks the levels that have a
 * script, and RunDemo gives each one a fresh HeadlessRunner and a DemoLevelPlayer that feeds it
 * the steps. A frame of the runner comes to the player's render hook, which draws the picture,
 * holds it for the rest of the frame's time and watches for the wish to quit. That wish is kept in
 * quit_, and the loops that play frames check it.
 */
#include "app/Demo.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "content/ContentLoader.h"
#include "level/SolutionManager.h"

#if CUBEPRESS_HAVE_WINDOW
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/backends/sdl/SdlWindow.h"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::vector<DemoLevel> DemoLevels(const std::string& buildFile, std::string* error) {
  std::string text;
  if (!ReadTextFile(buildFile, &text)) {
    if (error) *error = buildFile + ": cannot read the build list";
    return {};
  }
  // With exceptions off a syntax error gives a discarded value, so bad JSON and a wrong shape end
  // in the same message.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    if (error) *error = buildFile + ": expected {\"scenes\": [...]}";
    return {};
  }
  std::vector<DemoLevel> out;
  const fs::path folder = fs::path(buildFile).parent_path();
  const nlohmann::json& scenes = doc["scenes"];
  // Scene 0 is the bootstrap; an empty list runs no iteration.
  for (std::size_t i = 1; i < scenes.size(); ++i) {
    if (!scenes[i].is_string()) continue;
    // The build's own folder only: a listed name never reaches outside it.
    const fs::path name = scenes[i].get<std::string>();
    // Normalising first shows where a name ends up: sub/../../x.json becomes ../x.json and is
    // passed over.
    if (name.is_absolute() || name.lexically_normal().string().rfind("..", 0) == 0) continue;
    fs::path level = folder / name;
    fs::path solution = level;
    solution.replace_extension(".solution");
    std::error_code ec;
    if (fs::is_regular_file(level, ec) && fs::is_regular_file(solution, ec))
      out.push_back({level.string(), solution.string()});
  }
  return out;
}

#if CUBEPRESS_HAVE_WINDOW
namespace {

constexpr float kFrame = HeadlessRunner::kFrame;
constexpr float kSettleLimitSeconds = 30.0f;

// One level on screen: the runner's frames, each drawn and held for a frame of real time.
class DemoLevelPlayer {
 public:
  DemoLevelPlayer(engine::SdlWindow& window, engine::GlRenderer& renderer, HeadlessRunner& runner)
      : window_(window), renderer_(renderer), runner_(runner) {
    // The engine is made in Start, which therefore comes before the player. The hook keeps this
    // pointer, so no frame may run once the player is gone.
    engine::Engine& e = runner_.engine();
    e.renderHook = [this] { Present(); };
  }

  bool quit() const { return quit_; }

  // Plays the steps; stops early once the level has finished and left the screen.
  void Play(const std::vector<ScriptStep>& steps, const std::string& file) {
    using K = ScriptStep::Kind;
    for (const ScriptStep& step : steps) {
      if (quit_) return;
      std::string message;
      int code = kExitOk;
      switch (step.kind) {
        case K::TapName:
        case K::TapXY:
        case K::Ui:
          if (!Run(kDemoTapPause)) return;
          code = runner_.RunStep(step, &message);
          break;
        case K::Wait:
          if (!Run(step.seconds)) return;
          break;
        case K::Settle:
          // Settle also returns true on quit, so the message is only for a real timeout; the
          // loop's quit_ test then ends the play.
          if (!Settle()) {
            std::fprintf(stderr, "cubepress: demo: %s:%d: the level was still busy after 30 s\n", file.c_str(),
                         step.line);
            return;
          }
          break;
        case K::Dump:
          break;  // the demo writes no files
        case K::ExpectComplete:
          code = runner_.RunStep(step, &message);
          if (code == kExitOk) {
            WaitForTheLevelToLeave();
            return;
          }
          break;
        default:
          code = runner_.RunStep(step, &message);
          break;
      }
      if (code != kExitOk) {
        std::fprintf(stderr, "cubepress: demo: %s\n", message.c_str());
        return;
      }
    }
  }

 private:
  // The runner's frame is drawn here (step 7), then shown and held until a frame's time is up.
  void Present() {
    window_.PumpEvents(pointer_);
    engine::Input seen;
    pointer_.ApplyTo(seen);
    // The window's input goes to a local Input and stops here: the game gets its taps from the
    // script alone, and a real click means quit.
    if (seen.pointerDown || seen.KeyDown(engine::Key::Escape) || window_.closeRequested()) quit_ = true;
    engine::Engine& e = runner_.engine();
    // Follows a resized window, so that the next tap by name is projected for the size now shown.
    e.screen().width = window_.drawableWidth();
    e.screen().height = window_.drawableHeight();
    if (window_.ShouldRender()) {
      renderer_.Render(e, window_.drawableWidth(), window_.drawableHeight());
      window_.Swap();
    }
    // The first frame has no earlier one to measure from and is not held. Later, 5 ms spent of a
    // 16.7 ms frame leaves 11.7 ms to sleep.
    const double now = engine::SdlWindow::Now();
    if (last_ > 0) engine::SdlWindow::Sleep(kFrame - (now - last_));
    last_ = engine::SdlWindow::Now();
  }

  bool Run(float seconds) {
    // Rounded, since a float quotient can fall just short of a whole number: 0.7 s at 1/60 s a
    // frame is 42 frames.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames && !quit_; ++i) runner_.Frame();
    return !quit_;
  }

  bool Settle() {
    const int limit = static_cast<int>(std::lround(kSettleLimitSeconds / kFrame));
    for (int i = 0; i < limit && !quit_; ++i) {
      runner_.Frame();
      if (runner_.IsSettled()) return true;
    }
    return quit_;
  }

  // The finish plays and the level rises away; the demo moves on once its objects are gone.
  void WaitForTheLevelToLeave() {
    SolutionManager* sm = SolutionManager::Get();
    if (!sm) return;
    // A handle turns false once its object is destroyed, where a plain pointer would dangle; the
    // limit ends the wait if the level stays.
    engine::Handle<engine::GameObject> level = sm->gameObject().handle();
    const int limit = static_cast<int>(std::lround(kSettleLimitSeconds / kFrame));
    for (int i = 0; i < limit && !quit_ && level; ++i) runner_.Frame();
  }

  engine::SdlWindow& window_;
  engine::GlRenderer& renderer_;
  HeadlessRunner& runner_;
  engine::PointerTracker pointer_;
  bool quit_ = false;
  double last_ = 0;
};

}  // namespace

int RunDemo(engine::SdlWindow& window, engine::GlRenderer& renderer) {
  std::string error;
  std::vector<DemoLevel> levels = DemoLevels(content::DefaultBuildFile(), &error);
  if (levels.empty()) {
    std::fprintf(stderr, "cubepress: demo: %s\n", error.empty() ? "no level has a solution to play" : error.c_str());
    return kExitBadInput;
  }
  // A level that cannot be read, parsed or started is reported and the next one plays; kExitOk is
  // returned all the same.
  for (const DemoLevel& level : levels) {
    std::string source;
    if (!ReadTextFile(level.solution, &source)) {
      std::fprintf(stderr, "cubepress: demo: %s: cannot read the solution\n", level.solution.c_str());
      continue;
    }
    auto steps = ParseScript(source, level.solution, &error);
    if (!steps) {
      std::fprintf(stderr, "cubepress: demo: %s\n", error.c_str());
      continue;
    }
    RunnerOptions options;
    options.levelFile = level.level;
    // RunStep puts this name before its messages; the script itself was parsed above.
    options.scriptFile = level.solution;
    options.screenWidth = window.drawableWidth();
    options.screenHeight = window.drawableHeight();
    HeadlessRunner runner(options);
    if (!runner.Start(&error)) {
      std::fprintf(stderr, "cubepress: demo: %s\n", error.c_str());
      continue;
    }
    DemoLevelPlayer player(window, renderer, runner);
    player.Play(*steps, level.solution);
    if (player.quit()) break;
  }
  return kExitOk;
}
#endif

}  // namespace app
