// What the game holds in memory while it plays, measured in the process (not added up from its
// parts), apart from what the GL driver holds. The game: the busiest level loaded, every sound
// made by the synthesis worker and handed over, the music streaming to OpenAL's null device for
// twelve seconds of real time (past the stretch it plays from its kept start), and the meshes,
// sprites and font made for a 1080p frame. Then the driver:
// an EGL context and a 1080p frame drawn as the window on this renderer draws it, sixty times.
// Resident memory comes from /proc/self/smaps_rollup, the heap in use from mallinfo2 (one malloc
// arena, so the worker's and the driver's threads are counted too), the driver's libraries from
// their mappings in /proc/self/smaps. One iteration; the figures are the counters.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/AudioSetup.h"
#include "app/HeadlessRunner.h"
#include "app/RenderSetup.h"
#include "app/SynthesisWorker.h"
#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"
#include "platform/audio/AudioManager.h"
#include "platform/backends/egl/OffscreenRenderer.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/openal/OpenALAudioBackend.h"
#include "platform/render/RenderAssets.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kWidth = 1920, kHeight = 1080;

// Resident bytes of the whole process.
double ResidentMiB() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == "Rss:") {
      in >> kb;
      return static_cast<double>(kb) * 1024.0 / kMiB;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

double HeapMiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / kMiB;
}

// Resident bytes of the GL driver's libraries (Mesa, its LLVM, the GL dispatch).
double DriverLibrariesMiB() {
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool driver = false;
  long kb = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      driver = false;
      for (const char* lib : {"libLLVM", "libgallium", "_dri.so", "libGLX", "libEGL", "libglapi", "libGL.so",
                              "libOpenGL", "libepoxy", "libdrm", "libvulkan", "libxcb", "libX11", "libz3"})
        if (line.find(lib) != std::string::npos) driver = true;
      continue;
    }
    if (driver && line.rfind("Rss:", 0) == 0) kb += std::strtol(line.c_str() + 4, nullptr, 10);
  }
  return static_cast<double>(kb) * 1024.0 / kMiB;
}

std::string Busiest() {
  // The level with the most buttons, as the other benchmarks pick it.
  const fs::path levels = fs::path(CUBEPRESS_SOURCE_DIR) / "levels";
  std::string best;
  std::size_t most = 0;
  for (const auto& entry : fs::directory_iterator(levels)) {
    if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::size_t n = 0;
    for (const char* what : {"\"Prefabs/Guzik\"", "\"Prefabs/Button\""})
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    if (n > most) most = n, best = entry.path().stem().string();
  }
  return best;
}

void BM_GameMemoryApartFromTheDriver(benchmark::State& state) {
  mallopt(M_ARENA_MAX, 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  const double atStart = ResidentMiB();
  for (auto _ : state) {
    const std::string level = Busiest();
    app::RunnerOptions options;
    options.levelFile = (fs::path(CUBEPRESS_SOURCE_DIR) / "levels" / (level + ".json")).string();
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    app::HeadlessRunner runner(options);
    std::string error;
    if (!runner.Start(&error) || !runner.Settle()) {
      state.SkipWithError(error.empty() ? "the level never settled" : error.c_str());
      return;
    }
    engine::Engine& e = runner.engine();
    auto device = engine::OpenALAudioBackend::Open();
    if (!device) {
      state.SkipWithError("no OpenAL null device");
      return;
    }
    e.audio().SetBackend(std::move(device));
    const int sounds = static_cast<int>(sound::SoundGroupPlans().size() + sound::PlaylistPlans().size());
    int arrived = 0;
    {
      app::SynthesisWorker worker;
      while (arrived < sounds) {
        arrived += app::ReceiveReadySounds(e, worker);
        runner.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    const auto playing = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - playing < std::chrono::seconds(12)) {
      e.audio().Update(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // The meshes, sprites and font the renderer draws are the game's own too.
    auto assets = app::MakeRenderAssets(kHeight, &error);
    const double gameResident = ResidentMiB(), gameHeap = HeapMiB();
    const double librariesBefore = DriverLibrariesMiB();

    auto probe = assets ? engine::OffscreenRenderer::Create(1, 1, app::MakeRenderAssets(kHeight, &error), &error) : nullptr;
    const int samples = probe && engine::IsSoftwareRenderer(probe->rendererName()) ? 1 : engine::OffscreenRenderer::kSamples;
    probe.reset();
    auto offscreen = assets ? engine::OffscreenRenderer::Create(kWidth, kHeight, std::move(assets), &error, samples) : nullptr;
    if (!offscreen) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int i = 0; i < 60; ++i) {
      runner.Frame();
      if (!offscreen->Draw(e, &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    const double withDriver = ResidentMiB(), heapWithDriver = HeapMiB();
    state.counters["start_resident_MiB"] = atStart;
    state.counters["game_resident_MiB"] = gameResident;
    state.counters["game_heap_MiB"] = gameHeap;
    state.counters["with_gl_resident_MiB"] = withDriver;
    state.counters["driver_share_MiB"] = withDriver - gameResident;
    state.counters["driver_libraries_MiB"] = DriverLibrariesMiB() - librariesBefore;
    state.counters["driver_heap_MiB"] = heapWithDriver - gameHeap;
    state.SetLabel(level + ", " + offscreen->rendererName() + ", " + std::to_string(offscreen->samples()) + " sample(s)");
  }
}
BENCHMARK(BM_GameMemoryApartFromTheDriver)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
