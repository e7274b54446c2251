#include "app/WindowGame.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "app/HeadlessRunner.h"
#include "platform/audio/AudioManager.h"

#if CUBEPRESS_HAVE_WINDOW
#include "app/AudioSetup.h"
#include "app/SynthesisWorker.h"
#include "app/Demo.h"
#include "app/RenderSetup.h"
#include "platform/render/RenderAssets.h"
#include "content/ContentLoader.h"
#include "content/art/ArtIcon.h"
#include "platform/Engine.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sdl/WindowSettings.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/services/Application.h"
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

constexpr int kDefaultFrameRate = 60;
// Pixels across the window's icon; window managers scale it to what they show.
constexpr int kWindowIconSize = 64;
// The longest frame the game is told about; a stall (a dragged window, a debugger) is not a leap.
constexpr float kMaxFrameSeconds = 0.1f;

// The player's game: the shipped build from scene 0, whose bootstrap resumes the stored level.
int PlayGame(engine::SdlWindow& window, engine::GlRenderer& renderer) {
  engine::Engine e;
  e.screen().width = window.drawableWidth();
  e.screen().height = window.drawableHeight();
  const std::filesystem::path prefs = engine::FilePrefsStore::DefaultPath();
  if (!prefs.empty()) e.prefs().SetStore(std::make_unique<engine::FilePrefsStore>(prefs));
#if CUBEPRESS_HAVE_OPENAL
  if (auto device = engine::OpenALAudioBackend::Open()) e.audio().SetBackend(std::move(device));
#endif
  // Silent names first: the level is drawn at once, and each sound plays from when it is made.
  InstallGameAudio(e, AudioContent::NamesOnly);
  std::unique_ptr<SynthesisWorker> synthesis;

  std::string error;
  if (!content::LoadAssets(e, content::DefaultAssetRoot(), &error)) {
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
    return kExitBadInput;
  }
  auto build = content::LoadBuild(e, content::DefaultBuildFile(), &error);
  if (!build) {
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
    return kExitBadInput;
  }
  e.SetBuild(std::move(*build));
  if (!e.LoadSceneImmediately(0)) {
    std::fprintf(stderr, "cubepress: %s\n", e.lastSceneError().c_str());
    return kExitBadInput;
  }

  engine::PointerTracker pointer;
  bool drew = false;
  e.inputHook = [&] { pointer.ApplyTo(e.input()); };
  // Drawing is the only work that stops while the window is hidden, minimised or unfocused:
  // the game's own state goes on frame by frame.
  e.renderHook = [&] {
    if (!window.ShouldRender()) return;
    renderer.Render(e, window.drawableWidth(), window.drawableHeight());
    drew = true;
  };

  double last = engine::SdlWindow::Now();
  float delta = 1.0f / kDefaultFrameRate;
  while (true) {
    const double start = engine::SdlWindow::Now();
    window.PumpEvents(pointer);
    if (window.closeRequested() || e.service<engine::Application>().quitRequested()) break;
    e.screen().width = window.drawableWidth();
    e.screen().height = window.drawableHeight();
    drew = false;
    if (synthesis) ReceiveReadySounds(e, *synthesis);
    e.Frame(delta);
    if (drew) window.Swap();
    // Not before the first drawn frame: synthesis would slow the start it is kept out of.
    if (drew && !synthesis) synthesis = std::make_unique<SynthesisWorker>();
    // Vsync paces a drawn frame already; this caps the rest at the target frame rate.
    const int fps = e.time().targetFrameRate() > 0 ? e.time().targetFrameRate() : kDefaultFrameRate;
    engine::SdlWindow::Sleep(1.0 / fps - (engine::SdlWindow::Now() - start));
    const double now = engine::SdlWindow::Now();
    delta = std::clamp(static_cast<float>(now - last), 0.0f, kMaxFrameSeconds);
    last = now;
  }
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
    auto assets = MakeRenderAssets(window->displayPixelHeight(), &error);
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
    renderer.Clear(window->drawableWidth(), window->drawableHeight(), 0x30 / 255.0f, 0x4C / 255.0f, 0x78 / 255.0f);
    window->Swap();
    code = a.demo ? RunDemo(*window, renderer) : PlayGame(*window, renderer);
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
