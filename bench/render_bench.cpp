// One rendered frame of the busiest level at 1080p, drawn offscreen through EGL, with its draw
// calls: multisampled (four samples, as on a GPU) and as a window on a software renderer draws it
// (one sample, outlines smoothed in the box shader, no anisotropic filtering). On a machine without a GPU EGL gives Mesa's llvmpipe; run with
// LP_NUM_THREADS=2 for the two-core figure. With CUBEPRESS_RENDER_BENCH_PNG=DIR each variant also
// writes its picture there, to compare the looks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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

void BM_RenderBusiestLevel1080p(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const std::string level = BusiestLevel();
  app::RunnerOptions options;
  options.levelFile = (LevelsDir() / (level + ".json")).string();
  options.screenWidth = kWidth;
  options.screenHeight = kHeight;
  app::HeadlessRunner runner(options);
  std::string error;
  auto assets = app::MakeRenderAssets(kHeight, &error);
  std::unique_ptr<engine::OffscreenRenderer> offscreen;
  if (assets) offscreen = engine::OffscreenRenderer::Create(kWidth, kHeight, std::move(assets), &error, std::max(samples, 1));
  if (offscreen && samples == 0) offscreen->renderer().SetSmoothEdges(false);
  if (!offscreen || !runner.Start(&error) || !runner.Settle()) {
    state.SkipWithError(error.empty() ? "the level never settled" : error.c_str());
    return;
  }
  // The first frame uploads the meshes and sprites and compiles the driver's shader variants.
  if (!offscreen->Draw(runner.engine(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!offscreen->Draw(runner.engine(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  const engine::GlFrameStats& frame = offscreen->renderer().lastFrame();
  state.counters["draw_calls"] = frame.meshes + frame.sprites + frame.widgets;
  state.counters["samples"] = offscreen->samples();
  state.SetLabel(level + ", " + offscreen->rendererName());
  if (const char* dir = std::getenv("CUBEPRESS_RENDER_BENCH_PNG")) {
    const std::string file = (fs::path(dir) / (level + "-" + std::to_string(samples) + ".png")).string();
    if (!offscreen->RenderToPng(runner.engine(), file, &error)) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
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

}  // namespace
