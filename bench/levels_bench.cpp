// The shipped levels through the headless runner: a frame of the busiest level while it floats
// and while its finish sweep runs, one tap through the picker and the rules, loading the largest
// level, and the whole build played by its solutions. docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AudioSetup.h"
#include "BenchLevels.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "content/ContentLoader.h"
#include "input/Guzik.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace {

namespace fs = std::filesystem;
using bench::BusiestLevel;
using bench::CountOf;
using bench::LevelsDir;
using bench::MostOf;
using bench::ReadText;

// The busiest level has the most buttons; the largest, the most objects written in its file.
const std::string& Busiest() { return BusiestLevel(); }

const std::string& Largest() {
  static const std::string largest = MostOf([](const std::string& text) {
    return CountOf(text, "\"box\"") + CountOf(text, "\"prefab\"") + CountOf(text, "\"name\"");
  });
  return largest;
}

void Fail(benchmark::State& state, const std::string& message) {
  std::fprintf(stderr, "levels_bench: %s\n", message.c_str());
  state.SkipWithError(message.c_str());
}

std::unique_ptr<app::HeadlessRunner> StartLevel(const std::string& level, std::string* error) {
  app::RunnerOptions options;
  options.levelFile = (LevelsDir() / (level + ".json")).string();
  options.scriptFile = (LevelsDir() / (level + ".solution")).string();
  auto runner = std::make_unique<app::HeadlessRunner>(options);
  if (!runner->Start(error)) return nullptr;
  if (!runner->Settle()) {
    *error = level + ": never settled";
    return nullptr;
  }
  return runner;
}

// Runs the level's solution up to its expect-complete step.
bool Solve(app::HeadlessRunner& runner, const std::string& level, std::string* error) {
  const fs::path path = LevelsDir() / (level + ".solution");
  auto steps = app::ParseScript(ReadText(path), path.string(), error);
  if (!steps) return false;
  for (const app::ScriptStep& step : *steps) {
    if (runner.RunStep(step, error) != app::kExitOk) return false;
    if (step.kind == app::ScriptStep::Kind::ExpectComplete) return true;
  }
  *error = path.string() + ": the level never completed";
  return false;
}

void BM_FrameBusiestLevelFloating(benchmark::State& state) {
  std::string error;
  auto runner = StartLevel(Busiest(), &error);
  if (!runner) return Fail(state, error);
  for (auto _ : state) runner->Frame();
  state.SetLabel(Busiest());
}
BENCHMARK(BM_FrameBusiestLevelFloating)->Unit(benchmark::kMicrosecond);

// Only the frames of the sweep are timed; between sweeps the level comes in afresh and is solved
// again with the timer stopped.
void BM_FrameBusiestLevelFinishSweep(benchmark::State& state) {
  std::string error;
  auto runner = StartLevel(Busiest(), &error);
  if (!runner) return Fail(state, error);
  auto sweeping = [] {
    SolutionManager* solution = SolutionManager::Get();
    FloatingAnimation* animation = FloatingAnimation::Get();
    return solution && solution->IsLevelComplete() && animation && !animation->IsAnimatingLevelInOut();
  };
  for (auto _ : state) {
    if (!sweeping()) {
      state.PauseTiming();
      if (!runner->Settle() || !Solve(*runner, Busiest(), &error) || !sweeping()) {
        state.ResumeTiming();
        return Fail(state, error.empty() ? "no finish sweep" : error);
      }
      state.ResumeTiming();
    }
    runner->Frame();
  }
  state.SetLabel(Busiest());
}
BENCHMARK(BM_FrameBusiestLevelFinishSweep)->Unit(benchmark::kMicrosecond);

// A tap is the press frame and the release frame; the picker and the rules run in the first.
// The trap goes down and up on alternate taps and never finishes the level.
void BM_TapButtonThroughPickerAndRules(benchmark::State& state) {
  std::string error;
  auto runner = StartLevel(Busiest(), &error);
  if (!runner) return Fail(state, error);
  engine::GameObject* button = runner->FindObject("Trap");
  Camera_Manager* cameras = Camera_Manager::Get();
  if (!button || !button->GetComponent<Guzik>() || !cameras || !cameras->GetActiveCamera())
    return Fail(state, Busiest() + ": no button \"Trap\" to tap");
  Guzik& guzik = *button->GetComponent<Guzik>();
  const bool before = guzik.IsPressed();
  int taps = 0;
  for (auto _ : state) {
    engine::Vector3 p = cameras->GetActiveCamera()->WorldToScreenPoint(button->transform().position());
    runner->TapAt(p.x, p.y);
    ++taps;
  }
  if (guzik.IsPressed() != (before != (taps % 2 == 1))) return Fail(state, "a tap missed the button");
  state.SetLabel(Busiest() + ", two frames");
}
BENCHMARK(BM_TapButtonThroughPickerAndRules)->Unit(benchmark::kMicrosecond);

// Reading and checking the file, then building the scene with its creation steps (the level
// base, templates, buttons making their touch targets).
void BM_LoadLargestLevel(benchmark::State& state) {
  engine::Engine e;
  app::InstallGameAudio(e, app::AudioContent::NamesOnly);
  std::string error;
  if (!content::LoadAssets(e, content::DefaultAssetRoot(), &error)) return Fail(state, error);
  const std::string build = (LevelsDir() / "build.json").string();
  const std::string level = (LevelsDir() / (Largest() + ".json")).string();
  for (auto _ : state) {
    auto scenes = content::LoadSingleLevelBuild(e, build, level, &error);
    if (!scenes) return Fail(state, error);
    e.SetBuild(std::move(*scenes));
    if (!e.LoadSceneImmediately(1)) return Fail(state, e.lastSceneError());
    benchmark::DoNotOptimize(e.activeScene());
  }
  state.SetLabel(Largest());
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_ParseLargestLevel(benchmark::State& state) {
  engine::Engine e;
  std::string error;
  if (!content::LoadAssets(e, content::DefaultAssetRoot(), &error)) return Fail(state, error);
  const std::string build = (LevelsDir() / "build.json").string();
  const std::string level = (LevelsDir() / (Largest() + ".json")).string();
  for (auto _ : state) {
    auto scenes = content::LoadSingleLevelBuild(e, build, level, &error);
    if (!scenes) return Fail(state, error);
    benchmark::DoNotOptimize(scenes);
  }
  state.SetLabel(Largest());
}
BENCHMARK(BM_ParseLargestLevel)->Unit(benchmark::kMicrosecond);

// From scene 0 through every level by its solution, until level 1 is back.
void BM_WholeBuildReplay(benchmark::State& state) {
  const std::vector<std::string> levels = bench::LevelStems();
  long frames = 0;
  for (auto _ : state) {
    app::RunnerOptions options;
    options.buildFile = (LevelsDir() / "build.json").string();
    app::HeadlessRunner runner(options);
    std::string error;
    if (!runner.Start(&error) || !runner.Settle()) return Fail(state, error);
    for (const std::string& level : levels)
      if (!Solve(runner, level, &error) || !runner.Settle()) return Fail(state, level + ": " + error);
    if (runner.engine().activeSceneBuildIndex() != 1) return Fail(state, "the build did not come back to level 1");
    frames = static_cast<long>(runner.engine().time().frameCount());
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.SetLabel(std::to_string(levels.size()) + " levels");
}
BENCHMARK(BM_WholeBuildReplay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
