// One rendered frame of the busiest level at 1080p, drawn offscreen through EGL, with its draw
// calls: multisampled (four samples, as on a GPU) and as a window on a software renderer draws it
// (one sample, outlines smoothed in the box shader, no anisotropic filtering, the rounded meshes in
// fewer triangles). On a machine without a GPU EGL gives Mesa's llvmpipe; run with
// LP_NUM_THREADS=2 for the two-core figure. With CUBEPRESS_RENDER_BENCH_PNG=DIR each variant also
// writes its picture there, to compare the looks.
// BM_RenderPasses times each pass of the one-sample frame apart (the renderer waits for the driver
// after each, so their sum is above the frame's time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchLevels.h"
#include "app/HeadlessRunner.h"
#include "app/RenderSetup.h"
#include "platform/backends/egl/OffscreenRenderer.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/render/RenderAssets.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;

using bench::BusiestLevel;
using bench::LevelsDir;

// The busiest level settled at 1080p and an offscreen renderer of `samples` (0: one sample drawn
// as on a GPU) that has drawn it once: the first frame uploads the meshes and sprites and compiles
// the driver's shader variants.
struct Scene {
  std::string level = BusiestLevel();
  std::unique_ptr<app::HeadlessRunner> runner;
  std::unique_ptr<engine::OffscreenRenderer> offscreen;

  bool Make(int samples, std::string* error) {
    app::RunnerOptions options;
    options.levelFile = (LevelsDir() / (level + ".json")).string();
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    runner = std::make_unique<app::HeadlessRunner>(options);
    // One sample is the window on a software renderer, which has its meshes in fewer triangles.
    auto assets = app::MakeRenderAssets(kHeight, error, samples == 1);
    if (assets)
      offscreen = engine::OffscreenRenderer::Create(kWidth, kHeight, std::move(assets), error, std::max(samples, 1));
    if (offscreen && samples == 0) offscreen->renderer().SetSmoothEdges(false);
    if (!offscreen || !runner->Start(error)) return false;
    if (!runner->Settle()) {
      *error = "the level never settled";
      return false;
    }
    return offscreen->Draw(runner->engine(), error);
  }
  bool Draw(std::string* error) { return offscreen->Draw(runner->engine(), error); }
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Each thread's CPU time so far in ms (from /proc; empty where there is none), by thread id.
std::map<std::string, double> ThreadCpuMs() {
  std::map<std::string, double> out;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
    if (FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r")) {
      unsigned long long ns = 0;
      if (std::fscanf(f, "%llu", &ns) == 1) out[task.path().filename().string()] = static_cast<double>(ns) * 1e-6;
      std::fclose(f);
    }
  }
  return out;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_RenderBusiestLevel1080p(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  Scene scene;
  std::string error;
  if (!scene.Make(samples, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string self = std::to_string(gettid());
  const std::map<std::string, double> before = ThreadCpuMs();
  for (auto _ : state) {
    if (!scene.Draw(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  // The frame on free cores: llvmpipe's threads rasterise what this thread has set up (it waits
  // meanwhile), so it takes about this thread's time plus the busiest driver thread's.
  double mine = 0, busiest = 0;
  for (const auto& [tid, ms] : ThreadCpuMs()) {
    const auto it = before.find(tid);
    const double spent = ms - (it == before.end() ? 0.0 : it->second);
    if (tid == self)
      mine = spent;
    else
      busiest = std::max(busiest, spent);
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["main_cpu_ms"] = mine / frames;
  state.counters["busiest_thread_cpu_ms"] = busiest / frames;
  state.counters["free_cores_ms"] = (mine + busiest) / frames;
  const engine::GlFrameStats& frame = scene.offscreen->renderer().lastFrame();
  state.counters["draw_calls"] = frame.meshes + frame.sprites + frame.widgets;
  state.counters["samples"] = scene.offscreen->samples();
  state.SetLabel(scene.level + ", " + scene.offscreen->rendererName());
  if (const char* dir = std::getenv("CUBEPRESS_RENDER_BENCH_PNG")) {
    const std::string file = (fs::path(dir) / (scene.level + "-" + std::to_string(samples) + ".png")).string();
    if (!scene.offscreen->RenderToPng(scene.runner->engine(), file, &error))
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
  }
}
// Arg: samples a pixel; 0 is one sample drawn as on a GPU (no smoothing, anisotropic filtering),
// to see what the smoothing costs and what it looks like without. The
// CPU time is the whole process's: llvmpipe draws on threads of its own.
BENCHMARK(BM_RenderBusiestLevel1080p)
    ->Arg(4)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The one-sample frame pass by pass: counters PASS_ms (wall) and PASS_cpu_ms (all threads), each
// the mean over the iterations.
void BM_RenderPasses(benchmark::State& state) {
  Scene scene;
  std::string error;
  if (!scene.Make(1, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::map<std::string, std::pair<double, double>> sums;  // wall, CPU
  double wall = 0, cpu = 0;
  scene.offscreen->renderer().SetPassEnd([&](const char* pass) {
    const double w = WallMs(), c = ProcessCpuMs();
    sums[pass].first += w - wall;
    sums[pass].second += c - cpu;
    wall = w;
    cpu = c;
  });
  for (auto _ : state) {
    wall = WallMs();
    cpu = ProcessCpuMs();
    if (!scene.Draw(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  scene.offscreen->renderer().SetPassEnd(nullptr);
  for (const auto& [pass, sum] : sums) {
    state.counters[pass + "_ms"] = benchmark::Counter(sum.first, benchmark::Counter::kAvgIterations);
    state.counters[pass + "_cpu_ms"] = benchmark::Counter(sum.second, benchmark::Counter::kAvgIterations);
  }
  state.SetLabel(scene.level + ", " + scene.offscreen->rendererName());
}
BENCHMARK(BM_RenderPasses)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
