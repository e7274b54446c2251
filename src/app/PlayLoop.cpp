#include "app/PlayLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AudioSetup.h"
#include "app/SynthesisWorker.h"
#include "content/ContentLoader.h"
#include "platform/Engine.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/services/Application.h"

namespace app {
namespace {

constexpr int kDefaultFrameRate = 60;

}  // namespace

float FrameClock::Step(double now) {
  carry_ += std::clamp(now - last_, 0.0, static_cast<double>(kMaxStep));
  last_ = now;
  const double ticks = std::floor(carry_ * kTicksPerSecond + 0.5);
  carry_ -= ticks / kTicksPerSecond;
  // Made the same way every time: the same ticks give the same float, which a replay gets back.
  return static_cast<float>(ticks) / static_cast<float>(kTicksPerSecond);
}

bool SetUpPlayerGame(engine::Engine& e, std::string* error) {
  const std::filesystem::path prefs = engine::FilePrefsStore::DefaultPath();
  if (!prefs.empty()) e.prefs().SetStore(std::make_unique<engine::FilePrefsStore>(prefs));
  // Silent names first: the level is drawn at once, and each sound plays from when it is made.
  InstallGameAudio(e, AudioContent::NamesOnly);
  if (!content::LoadAssets(e, content::DefaultAssetRoot(), error)) return false;
  auto build = content::LoadBuild(e, content::DefaultBuildFile(), error);
  if (!build) return false;
  e.SetBuild(std::move(*build));
  if (!e.LoadSceneImmediately(0)) {
    if (error) *error = e.lastSceneError();
    return false;
  }
  return true;
}

void RunPlayLoop(engine::Engine& e, PlayWindow& window, bool synthesize) {
  engine::PointerTracker pointer;
  std::unique_ptr<SynthesisWorker> synthesis;
  bool drew = false;
  // The scene a drawn frame showed: a level loaded in a frame is in place only once it ends, after
  // the frame was drawn from the scene before.
  int drawnScene = -1;
  bool drewLevel = false;
  auto input = std::move(e.inputHook);
  auto render = std::move(e.renderHook);
  e.inputHook = [&] { pointer.ApplyTo(e.input()); };
  // Drawing is the only work that stops while the window is hidden, minimised or unfocused:
  // the game's own state goes on frame by frame.
  e.renderHook = [&] {
    if (!window.Draw(e)) return;
    drew = true;
    drawnScene = e.activeSceneBuildIndex();
  };

  // CUBEPRESS_START_LOG=1: one line once the first frame of a level is on screen, stamped with
  // the monotonic clock, so that bench/start_time.py can time the start from outside; then, for
  // its next 600 frames (ten seconds), one line for every frame that took longer than 50 ms.
  const char* startLog = std::getenv("CUBEPRESS_START_LOG");
  const bool logStart = startLog && *startLog && std::string(startLog) != "0";
  constexpr int kSlowFrameLogFrames = 600;
  int slowFramesLogged = 0;
  FrameClock clock(window.Now());
  float step = 1.0f / kDefaultFrameRate;
  while (true) {
    const double start = window.Now();
    window.PumpEvents(pointer);
    if (window.CloseRequested() || e.service<engine::Application>().quitRequested()) break;
    e.screen().width = window.DrawableWidth();
    e.screen().height = window.DrawableHeight();
    drew = false;
    drawnScene = -1;
    if (synthesis) ReceiveReadySounds(e, *synthesis);
    e.Frame(step);
    if (drew) window.Swap();
    if (drew && drawnScene > 0 && !drewLevel) {
      drewLevel = true;
      if (logStart) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "cubepress: first level frame at %lld ns\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
      }
    } else if (logStart && drewLevel && slowFramesLogged < kSlowFrameLogFrames) {
      ++slowFramesLogged;
      const double ms = (window.Now() - start) * 1000;
      if (ms > 50) std::fprintf(stderr, "cubepress: slow frame %llu: %.0f ms\n",
                            static_cast<unsigned long long>(e.time().frameCount()), ms);
    }
    // Not before the level is on screen: synthesis would slow the start it is kept out of. A
    // build of the bootstrap alone has no level to wait for.
    if (synthesize && drew && !synthesis && (drewLevel || e.sceneCountInBuildSettings() <= 1))
      synthesis = std::make_unique<SynthesisWorker>();
    // Vsync paces a drawn frame already; this caps the rest at the target frame rate.
    const int fps = e.time().targetFrameRate() > 0 ? e.time().targetFrameRate() : kDefaultFrameRate;
    window.Sleep(1.0 / fps - (window.Now() - start));
    step = clock.Step(window.Now());
  }
  e.inputHook = std::move(input);
  e.renderHook = std::move(render);
}

}  // namespace app
