#include "app/WindowGame.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include "app/HeadlessRunner.h"
#include "app/PlayLoop.h"
#include "platform/audio/AudioManager.h"

#if CUBEPRESS_HAVE_WINDOW
#include "app/Demo.h"
#include "app/RenderSetup.h"
#include "platform/render/RenderAssets.h"
#include "content/art/ArtIcon.h"
#include "platform/Engine.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sdl/WindowSettings.h"
#include "platform/render/ScenePictures.h"
#include "platform/services/DataDirectory.h"
#if CUBEPRESS_HAVE_OPENAL
#include "platform/backends/openal/OpenALAudioBackend.h"
#endif
#endif

namespace app {

bool ParseWindowArgs(const std::vector<std::string>& args, WindowArgs* out, std::string* error) {
  static const std::set<std::string> kRunnerOnly = {"--build",  "--level",  "--script", "--trace",     "--prefs",
                                                    "--seed",   "--screen", "--frames", "--screenshot", "--at",
                                                    "--scenes", "--keep-going", "--data"};
  WindowArgs a;
  for (const std::string& arg : args) {
    if (arg == "--windowed") {
      a.windowed = true;
    } else if (arg == "--fullscreen") {
      a.fullscreen = true;
    } else if (arg == "--demo") {
      a.demo = true;
    } else if (kRunnerOnly.count(arg)) {
      // The window game always plays the shipped build from the stored level.
      if (error) *error = arg + " needs --headless (see --help)";
      return false;
    } else {
      if (error) *error = "unknown option \"" + arg + "\" (see --help)";
      return false;
    }
  }
  if (a.windowed && a.fullscreen) {
    if (error) *error = "--windowed and --fullscreen cannot be used together";
    return false;
  }
  *out = a;
  return true;
}

bool FullscreenToStore(bool stored, const WindowArgs& args, bool openedFullscreen, bool endedFullscreen) {
  const bool forced = args.windowed || args.fullscreen;
  return forced && endedFullscreen == openedFullscreen ? stored : endedFullscreen;
}

#if CUBEPRESS_HAVE_WINDOW
namespace {

// Pixels across the window's icon; window managers scale it to what they show.
constexpr int kWindowIconSize = 64;

// The SDL window and the GL renderer as the frame loop sees them.
class SdlPlayWindow final : public PlayWindow {
 public:
  SdlPlayWindow(engine::SdlWindow& window, engine::GlRenderer& renderer) : window_(window), renderer_(renderer) {}
  double Now() override { return engine::SdlWindow::Now(); }
  void Sleep(double seconds) override { engine::SdlWindow::Sleep(seconds); }
  void PumpEvents(engine::PointerTracker& pointer) override { window_.PumpEvents(pointer); }
  bool CloseRequested() override { return window_.closeRequested(); }
  int DrawableWidth() override { return window_.drawableWidth(); }
  int DrawableHeight() override { return window_.drawableHeight(); }
  bool Draw(engine::Engine& e) override {
    if (!window_.ShouldRender()) return false;
    renderer_.Render(e, window_.drawableWidth(), window_.drawableHeight());
    return true;
  }
  void Swap() override { window_.Swap(); }

 private:
  engine::SdlWindow& window_;
  engine::GlRenderer& renderer_;
};

// The player's game made ready: the shipped build from scene 0, whose bootstrap resumes the
// stored level, with the audio device and the player's settings. None of it needs the window,
// so it is made on a worker while the window opens and the GL driver loads.
class PlayerGameSetUp {
 public:
  PlayerGameSetUp() : worker_([this] { SetUp(); }) {}
  ~PlayerGameSetUp() { Wait(); }
  PlayerGameSetUp(const PlayerGameSetUp&) = delete;
  PlayerGameSetUp& operator=(const PlayerGameSetUp&) = delete;

  // The engine once the worker is done; null with the reason in *error when the data was bad.
  std::unique_ptr<engine::Engine> Take(std::string* error) {
    Wait();
    if (!ok_) *error = error_;
    return ok_ ? std::move(engine_) : nullptr;
  }

 private:
  void SetUp() {
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
#if CUBEPRESS_HAVE_OPENAL
    if (auto device = engine::OpenALAudioBackend::Open()) e.audio().SetBackend(std::move(device));
#endif
    ok_ = SetUpPlayerGame(e, &error_);
    // Level pictures for the level select, kept between runs.
    if (std::filesystem::path cache = engine::UserCacheDirectory(); ok_ && !cache.empty())
      e.service<engine::ScenePictures>().SetFolder(cache / "pictures");
  }
  void Wait() {
    if (worker_.joinable()) worker_.join();
  }

  std::unique_ptr<engine::Engine> engine_;
  bool ok_ = false;
  std::string error_;
  std::thread worker_;  // last: it starts once the rest is in place
};

int PlayGame(engine::SdlWindow& window, engine::GlRenderer& renderer, PlayerGameSetUp& setUp) {
  std::string error;
  std::unique_ptr<engine::Engine> game = setUp.Take(&error);
  if (!game) {
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
    return kExitBadInput;
  }
  engine::Engine& e = *game;
  e.screen().width = window.drawableWidth();
  e.screen().height = window.drawableHeight();
  SdlPlayWindow port(window, renderer);
  RunPlayLoop(e, port, true);
  return kExitOk;
}

}  // namespace
#endif

int RunWindowGame(const std::vector<std::string>& args) {
  WindowArgs a;
  std::string error;
  if (!ParseWindowArgs(args, &a, &error)) {
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
    return kExitBadInput;
  }
#if !CUBEPRESS_HAVE_WINDOW
  std::fprintf(stderr,
               "cubepress: this build has no window (SDL2 or libepoxy was missing); try --headless (see --help)\n");
  return 1;
#else
  // Read before anything else: the demo's runs keep the player's folder untouched from then on.
  const std::filesystem::path settingsFile = engine::WindowSettings::DefaultPath();
  engine::WindowSettings settings = engine::WindowSettings::Load(settingsFile);
  engine::WindowOptions options;
  options.width = settings.width;
  options.height = settings.height;
  options.fullscreen = a.fullscreen || (settings.fullscreen && !a.windowed);

  // The demo makes engines of its own, one at a time.
  std::unique_ptr<PlayerGameSetUp> setUp = a.demo ? nullptr : std::make_unique<PlayerGameSetUp>();

  engine::SdlWindow::OpenError why = engine::SdlWindow::OpenError::None;
  std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open(options, &error, &why);
  if (!window) {
    if (why == engine::SdlWindow::OpenError::NoDisplay)
      std::fprintf(stderr, "cubepress: no display to open a window on (%s); try cubepress --headless (see --help)\n",
                   error.c_str());
    else
      std::fprintf(stderr, "cubepress: cannot open the game's window: %s; try cubepress --headless (see --help)\n",
                   error.c_str());
    return 1;
  }
  if (options.fullscreen && !window->fullscreen())
    std::fprintf(stderr, "cubepress: fullscreen is not available here; playing in a window\n");
  window->SetIcon(art::PaintGameIcon(kWindowIconSize));
  const bool openedFullscreen = window->fullscreen();

  int code = kExitOk;
  {
    auto assets = MakeRenderAssets(window->displayPixelHeight(), &error,
                                   engine::IsSoftwareRenderer(window->rendererName()));
    if (!assets) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return kExitBadInput;
    }
    engine::GlRenderer renderer(std::move(assets));
    if (!renderer.Init(&error)) {
      std::fprintf(stderr, "cubepress: %s (%s); try cubepress --headless (see --help)\n", error.c_str(),
                   window->rendererName().c_str());
      return 1;
    }
    // Loading the level takes a moment: meanwhile the window shows the game's blue.
    // No multisampling (a software renderer): the renderer smooths the outlines itself.
    renderer.SetSmoothEdges(window->samples() == 0);
    renderer.Clear(window->drawableWidth(), window->drawableHeight(), 0x30 / 255.0f, 0x4C / 255.0f, 0x78 / 255.0f);
    window->Swap();
    code = a.demo ? RunDemo(*window, renderer) : PlayGame(*window, renderer, *setUp);
  }

  settings.width =
      std::clamp(window->windowedWidth(), engine::WindowSettings::kMinSize, engine::WindowSettings::kMaxSize);
  settings.height =
      std::clamp(window->windowedHeight(), engine::WindowSettings::kMinSize, engine::WindowSettings::kMaxSize);
  settings.fullscreen = FullscreenToStore(settings.fullscreen, a, openedFullscreen, window->fullscreen());
  settings.Save(settingsFile);
  return code;
#endif
}

}  // namespace app
