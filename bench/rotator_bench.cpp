// Rotators through the headless runner, on the shipped level with the most rotators: a frame
// while a part turns, and the frame in which a turn ends and every refresh runs (the snap, the
// beams re-measured, the buttons' visibility, the line pass). docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "app/HeadlessRunner.h"
#include "mechanics/rotator/Rotator.h"
#include "platform/Engine.h"

namespace {

using bench::CountOf;
using bench::LevelsDir;
using bench::MostOf;

// The level of the build with the most rotators, and among those the most boxes.
const std::string& BusiestRotatorLevel() {
  static const std::string busiest = MostOf([](const std::string& text) {
    const size_t rotators = CountOf(text, "\"Prefabs/Rotator\"");
    return rotators ? 1000 * rotators + CountOf(text, "\"box\"") : 0;
  });
  return busiest;
}

void Fail(benchmark::State& state, const std::string& message) {
  std::fprintf(stderr, "rotator_bench: %s\n", message.c_str());
  state.SkipWithError(message.c_str());
}

struct Turning {
  std::unique_ptr<app::HeadlessRunner> runner;
  Rotator* rotator = nullptr;
};

// The level settled, and its first rotator that can be tapped and has a part to turn.
Turning Start(std::string* error) {
  Turning t;
  const std::string level = BusiestRotatorLevel();
  if (level.empty()) {
    *error = "no level of the build has a rotator";
    return t;
  }
  app::RunnerOptions options;
  options.levelFile = (LevelsDir() / (level + ".json")).string();
  t.runner = std::make_unique<app::HeadlessRunner>(options);
  if (!t.runner->Start(error)) return t;
  if (!t.runner->Settle()) {
    *error = level + ": never settled";
    return t;
  }
  for (Rotator* r : t.runner->engine().FindObjectsOfType<Rotator>())
    if (r->IsVisible() && r->rotateTrans.get()) {
      t.rotator = r;
      break;
    }
  if (!t.rotator) *error = level + ": no rotator can turn";
  return t;
}

// Every frame of a turn, from the one after the tap to the one that ends it; the taps between
// turns are made with the timer stopped.
void BM_FrameDuringTurn(benchmark::State& state) {
  std::string error;
  Turning t = Start(&error);
  if (!t.rotator) return Fail(state, error);
  for (auto _ : state) {
    if (!t.rotator->IsRotating()) {
      state.PauseTiming();
      t.rotator->OnClick();
      state.ResumeTiming();
      if (!t.rotator->IsRotating()) return Fail(state, "the rotator did not start a turn");
    }
    t.runner->Frame();
  }
  state.SetLabel(BusiestRotatorLevel());
}
BENCHMARK(BM_FrameDuringTurn)->Unit(benchmark::kMicrosecond);

// Only the last frame of each turn.
void BM_FrameThatEndsATurn(benchmark::State& state) {
  std::string error;
  Turning t = Start(&error);
  if (!t.rotator) return Fail(state, error);
  const int frames = static_cast<int>(t.rotator->TurnDuration() / app::HeadlessRunner::kFrame + 0.5f);
  for (auto _ : state) {
    state.PauseTiming();
    t.rotator->OnClick();
    t.runner->Frames(frames - 1);
    if (!t.rotator->IsRotating()) {
      state.ResumeTiming();
      return Fail(state, "the turn ended early");
    }
    state.ResumeTiming();
    t.runner->Frame();
    if (t.rotator->IsRotating()) return Fail(state, "the turn did not end on its last frame");
  }
  state.SetLabel(BusiestRotatorLevel());
}
BENCHMARK(BM_FrameThatEndsATurn)->Unit(benchmark::kMicrosecond);

}  // namespace
