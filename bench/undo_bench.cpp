// One undo on the busiest shipped level after 50 taken taps: the level replayed silently from its
// start up to the frame before the last tap, which must fit in one frame (16.7 ms). Each
// iteration plays its own 50 taps (not timed) with a player's pauses between them, then times the
// frame of the U key with the replay that follows it. docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "app/HeadlessRunner.h"
#include "input/ITouchable.h"
#include "level/LevelHistory.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"

namespace {

using bench::BusiestLevel;
using bench::LevelsDir;

constexpr int kTaps = 50;

// This thread's CPU time: on a shared machine the wall time also counts the waits for a core.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool Complete() {
  SolutionManager* sm = SolutionManager::Get();
  return sm && sm->IsLevelComplete();
}

int Accepted(const LevelHistory& history) {
  int n = 0;
  for (const auto& t : history.taps()) n += t.accepted;
  return n;
}

// A runner on the busiest level with kTaps taken taps, a pause of a third of a second to two
// seconds after each; null when the random taps solved the level first.
std::unique_ptr<app::HeadlessRunner> PlayedLevel(unsigned seed) {
  app::RunnerOptions options;
  options.levelFile = (LevelsDir() / (BusiestLevel() + ".json")).string();
  auto runner = std::make_unique<app::HeadlessRunner>(options);
  std::string error;
  if (!runner->Start(&error) || !runner->Settle()) return nullptr;
  engine::Engine& e = runner->engine();
  LevelHistory& history = e.service<LevelHistory>();
  std::mt19937 rng(seed);
  while (Accepted(history) < kTaps) {
    if (Complete()) return nullptr;
    std::vector<std::string> paths;
    for (engine::GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
      if (o->activeInHierarchy() && o->GetComponent<ITouchable>()) paths.push_back(o->HierarchyPath());
    runner->Tap(paths[rng() % paths.size()], &error);
    runner->Frames(20 + static_cast<int>(rng() % 100));
  }
  if (!runner->Settle() || Complete()) return nullptr;
  return runner;
}

void BM_UndoAfter50TapsOnBusiestLevel(benchmark::State& state) {
  unsigned seed = 1;
  double frames = 0;
  double cpu = 0;
  for (auto _ : state) {
    std::unique_ptr<app::HeadlessRunner> runner;
    while (!runner) runner = PlayedLevel(seed++);
    LevelHistory& history = runner->engine().service<LevelHistory>();
    const int before = history.levelFrame();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    runner->PressKeys({engine::Key::U});
    cpu += ThreadSeconds() - cpuStart;
    const auto end = std::chrono::steady_clock::now();
    if (Accepted(history) != kTaps - 1) state.SkipWithError("the undo was refused");
    frames += history.levelFrame();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    benchmark::DoNotOptimize(before);
  }
  state.counters["replayed_frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["undo_cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
  state.SetLabel(BusiestLevel());
}
BENCHMARK(BM_UndoAfter50TapsOnBusiestLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
