// The browser game: the portal build (its splash, then the level the player left off at) on the
// page's canvas, driven by the page's animation frames. Also the page's test hooks, which the
// browser test calls through Module (see cubepress-hooks.js): the game's trace, its state and
// where a button or widget is on the canvas.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AudioSetup.h"
#include "app/GameProbe.h"
#include "app/RenderSetup.h"
#include "app/web/MainThreadSynthesis.h"
#include "content/ContentLoader.h"
#include "core/PrefsConfig.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/openal/OpenALAudioBackend.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/backends/web/WebCanvas.h"
#include "platform/backends/web/WebStorage.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/render/RenderAssets.h"
#include "platform/services/DataDirectory.h"

namespace {

// The longest frame the game is told about; a tab that was in the background is not a leap.
constexpr float kMaxFrameSeconds = 0.1f;
// Trace lines the page can still read; older ones are dropped half at a time.
constexpr std::size_t kTraceLinesKept = 40000;

struct WebGame {
  engine::Engine engine;
  engine::PointerTracker pointer;
  std::unique_ptr<engine::WebCanvas> canvas;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<engine::WebStorage> storage;
  std::unique_ptr<app::MainThreadSynthesis> synthesis;
  std::vector<std::string> trace;
  long traceBase = 0;  // the number of the first kept line
  double last = 0;
  long framesDrawn = 0;
  double firstFrameMs = -1, firstLevelMs = -1;  // page time of the first drawn frame, of a level
  std::string startError;                       // why the game could not start, for the page
  bool softwareRenderer = false;                // the CPU draws: the coarser rounded meshes
  std::string reply;                            // the last answer to a hook, valid until the next
};

// The page's one game, for the hooks the page calls; made once by main and never destroyed.
WebGame* gGame = nullptr;

void Frame(WebGame& g) {
  engine::Engine& e = g.engine;
  g.canvas->UpdateSize();
  e.screen().width = g.canvas->drawableWidth();
  e.screen().height = g.canvas->drawableHeight();
  if (g.synthesis && !g.synthesis->done()) app::ReceiveReadySounds(e, *g.synthesis);

  bool drew = false;
  e.renderHook = [&] {
    if (!g.canvas->visible()) return;
    g.renderer->Render(e, g.canvas->drawableWidth(), g.canvas->drawableHeight());
    drew = true;
  };
  const double now = engine::WebCanvas::Now();
  const float delta = std::clamp(static_cast<float>(now - g.last), 0.0f, kMaxFrameSeconds);
  g.last = now;
  e.Frame(delta);
  // What the frame saved goes to the browser's storage before the page can do anything else.
  g.storage->SyncChanged();

  if (drew) {
    ++g.framesDrawn;
    const double ms = engine::WebCanvas::Now() * 1000.0;
    if (g.firstFrameMs < 0) g.firstFrameMs = ms;
    if (g.firstLevelMs < 0 && e.activeSceneBuildIndex() > 0) g.firstLevelMs = ms;
    // Not before the first drawn frame: synthesis would hold back the start it is kept out of.
    if (!g.synthesis) g.synthesis = std::make_unique<app::MainThreadSynthesis>();
  }
}

int Fail(WebGame& g, const std::string& why) {
  g.startError = "cubepress: " + why;
  std::fprintf(stderr, "%s\n", g.startError.c_str());
  return 1;
}

int Start(WebGame& g) {
  engine::Engine& e = g.engine;
  std::string error;
  const std::filesystem::path data = engine::UserDataDirectory();
  g.storage = std::make_unique<engine::WebStorage>(data);
  if (!data.empty()) g.storage->Restore();

  g.canvas = engine::WebCanvas::Open("#canvas", g.pointer, &error);
  if (!g.canvas) return Fail(g, error);
  // As the window does: a CPU-drawn canvas gets the coarser rounded meshes.
  g.softwareRenderer = engine::IsSoftwareRenderer(g.canvas->rendererName());
  auto assets = app::MakeRenderAssets(g.canvas->drawableHeight(), &error, g.softwareRenderer);
  if (!assets) return Fail(g, error);
  g.renderer = std::make_unique<engine::GlRenderer>(std::move(assets));
  if (!g.renderer->Init(&error)) return Fail(g, error);
  // Loading the level takes a moment: meanwhile the canvas shows the game's blue.
  g.renderer->Clear(g.canvas->drawableWidth(), g.canvas->drawableHeight(), 0x30 / 255.0f, 0x4C / 255.0f,
                    0x78 / 255.0f);

  e.trace().AddListener([&g](const engine::TraceEvent& ev) {
    g.trace.push_back(ev.ToJsonLine());
    if (g.trace.size() > kTraceLinesKept) {
      const auto dropped = static_cast<long>(kTraceLinesKept / 2);
      g.trace.erase(g.trace.begin(), g.trace.begin() + dropped);
      g.traceBase += dropped;
    }
  });
  e.screen().width = g.canvas->drawableWidth();
  e.screen().height = g.canvas->drawableHeight();
  const std::filesystem::path prefs = engine::FilePrefsStore::DefaultPath();
  if (!prefs.empty()) e.prefs().SetStore(std::make_unique<engine::FilePrefsStore>(prefs));
  if (auto device = engine::OpenALAudioBackend::Open()) e.audio().SetBackend(std::move(device));
  app::InstallGameAudio(e, app::AudioContent::NamesOnly);

  if (!content::LoadAssets(e, content::DefaultAssetRoot(), &error)) return Fail(g, error);
  auto build = content::LoadBuild(e, content::DefaultBuildFile(), &error);
  if (!build) return Fail(g, error);
  e.SetBuild(std::move(*build));
  if (!e.LoadSceneImmediately(0)) return Fail(g, e.lastSceneError());
  e.inputHook = [&g] {
    engine::Input& in = g.engine.input();
    g.pointer.ApplyTo(in);
    // As the headless runner traces its taps, so the page's test can follow a real press.
    if (in.pointerDown) g.engine.trace().Emit("tap", {{"x", in.pointerPosition.x}, {"y", in.pointerPosition.y}});
  };
  g.last = engine::WebCanvas::Now();
  engine::RunBrowserFrames([&g] { Frame(g); });
  return 0;
}

std::string Point(engine::Vector2 css) {
  std::ostringstream out;
  out << "{\"x\":" << css.x << ",\"y\":" << css.y << "}";
  return out.str();
}

}  // namespace

// The page's hooks. Each answer is JSON text that stays valid until the next call.
extern "C" {

// Trace lines from number `from` on (0: the first line of the run), one JSON object a line;
// lines dropped from the front of a long run are gone.
const char* cubepress_trace(int from) {
  if (!gGame) return "";
  std::string& out = gGame->reply;
  out.clear();
  const long first = std::max<long>(from, gGame->traceBase);
  for (long i = first - gGame->traceBase; i < static_cast<long>(gGame->trace.size()); ++i) {
    out += gGame->trace[static_cast<std::size_t>(i)];
    out += '\n';
  }
  return out.c_str();
}

// The frame, the scene, whether the level is settled, frames drawn and when the first ones were,
// the canvas's pixels, the stored progress and sound settings, whether storage works, and why
// the game could not start (null when it did).
const char* cubepress_state() {
  if (!gGame) return "null";
  if (!gGame->startError.empty()) {
    gGame->reply = "{\"error\":" + engine::JsonQuote(gGame->startError) + "}";
    return gGame->reply.c_str();
  }
  engine::Engine& e = gGame->engine;
  engine::PrefsStore& p = e.prefs().store();
  std::ostringstream out;
  out << "{\"frame\":" << e.time().frameCount() << ",\"scene\":" << e.activeSceneBuildIndex()
      << ",\"settled\":" << (app::IsLevelSettled(e) ? "true" : "false") << ",\"drawn\":" << gGame->framesDrawn
      << ",\"firstFrameMs\":" << gGame->firstFrameMs << ",\"firstLevelMs\":" << gGame->firstLevelMs
      << ",\"traceLines\":" << gGame->traceBase + static_cast<long>(gGame->trace.size())
      << ",\"width\":" << gGame->canvas->drawableWidth() << ",\"height\":" << gGame->canvas->drawableHeight()
      << ",\"pixelRatio\":" << gGame->canvas->pixelRatio()
      << ",\"renderer\":" << engine::JsonQuote(gGame->canvas->rendererName())
      << ",\"software\":" << (gGame->softwareRenderer ? "true" : "false") << ",\"storage\":"
      << (gGame->storage->healthy() ? "true" : "false") << ",\"prefs\":{";
  const char* keys[] = {PrefsConfig::LAST_LEVEL, PrefsConfig::LEVEL_PROGRESS, PrefsConfig::MUTE_STATE,
                        PrefsConfig::MUTE_STATE_MUSIC};
  for (std::size_t i = 0; i < std::size(keys); ++i)
    out << (i ? "," : "") << "\"" << keys[i] << "\":" << p.GetInt(keys[i]);
  out << "}}";
  gGame->reply = out.str();
  return gGame->reply.c_str();
}

// Where the object NAME (or path a/b/c) shows, in CSS pixels from the canvas's top-left corner:
// {"x":..,"y":..}, or {"error":".."}.
const char* cubepress_locate(const char* name) {
  if (!gGame) return "null";
  std::string error;
  const auto p = app::ObjectScreenPoint(gGame->engine, name ? name : "", &error);
  gGame->reply = p ? Point(gGame->canvas->DrawableToCss(*p)) : "{\"error\":" + engine::JsonQuote(error) + "}";
  return gGame->reply.c_str();
}

// The same for the centre of the shown interface widget NAME.
const char* cubepress_locate_widget(const char* name) {
  if (!gGame) return "null";
  const auto rect = app::WidgetScreenRect(gGame->engine, name ? name : "");
  gGame->reply = rect ? Point(gGame->canvas->DrawableToCss(rect->center()))
                      : "{\"error\":" + engine::JsonQuote(std::string("no shown interface widget \"") +
                                                          (name ? name : "") + "\"") + "}";
  return gGame->reply.c_str();
}

}  // extern "C"

int main() {
  gGame = new WebGame();
  return Start(*gGame);
}
