// Rotators through the headless runner, on the shipped level with the most rotators: a frame
// while a part turns, and the frame in which a turn ends and every refresh runs (the snap, the
// beams re-measured, the buttons' visibility, the line pass). docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "mechanics/rotator/Rotator.h"
#include "platform/Engine.h"

namespace {

namespace fs = std::filesystem;

fs::path LevelsDir() { return fs::path(CUBEPRESS_SOURCE_DIR) / "levels"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The level of the build with the most rotators, and among those the most boxes.
const std::string& BusiestRotatorLevel() {
  static const std::string busiest = [] {
    std::string best;
    size_t most = 0;
    nlohmann::json doc = nlohmann::json::parse(ReadText(LevelsDir() / "build.json"));
    for (const auto& scene : doc["scenes"]) {
      const std::string stem = fs::path(scene.get<std::string>()).stem().string();
      const std::string text = ReadText(LevelsDir() / (stem + ".json"));
      const size_t n = 1000 * CountOf(text, "\"Prefabs/Rotator\"") + CountOf(text, "\"box\"");
      if (n >= 1000 && n > most) most = n, best = stem;
    }
    return best;
  }();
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
