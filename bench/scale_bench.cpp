// A generated level of N buttons, one on the top face of each box of a flat square of boxes:
// one frame while it floats, one tap through the picker and the rules, and the load (reading the
// file, then building the scene with its creation steps). docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AudioSetup.h"
#include "app/HeadlessRunner.h"
#include "content/ContentLoader.h"
#include "input/Guzik.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace {

namespace fs = std::filesystem;

// The level file for n buttons, written once into the temporary folder.
std::string LevelFile(int n) {
  fs::path path = fs::temp_directory_path() / ("cubepress-scale-v4-" + std::to_string(n) + ".json");
  if (fs::exists(path)) return path.string();
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  nlohmann::json boxes = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    nlohmann::json button = {{"prefab", "Prefabs/Guzik"},
                             {"name", "Guzik " + std::to_string(i)},
                             {"face", "left"},
                             {"components", {{"GuzikShape", {{"type", "NONE"}}}}}};
    // Centred on the assembly's origin, so that every button is on the screen.
    boxes.push_back({{"box", {i % side - side / 2, 0, i / side - side / 2}}, {"children", nlohmann::json::array({button})}});
  }
  // The level base's camera stands 20 units in front of the assembly, closer than the near corner
  // of a square wider than about 30 boxes: moved back by the square's width, so that no box is
  // behind it (out of every picking ray and out of the drawn view).
  nlohmann::json camera = {{"position", {0, 0, -20 - side}},
                           {"components", {{"Camera", {{"orthographicSize", 1.2 * side + 2}}}}}};
  nlohmann::json level = {
      {"comment", "Generated for the scale benchmark."},
      {"base",
       {{"Main Camera", camera},
        {"FloatingAnimation", {{"children", nlohmann::json::array({{{"name", "Par"}, {"assembly", true}, {"children", boxes}}})}}}}},
      {"objects", nlohmann::json::array()}};
  std::ofstream(path) << level.dump(1);
  return path.string();
}

void Fail(benchmark::State& state, const std::string& message) {
  std::fprintf(stderr, "scale_bench: %s\n", message.c_str());
  state.SkipWithError(message.c_str());
}

std::unique_ptr<app::HeadlessRunner> StartLevel(int n, std::string* error) {
  app::RunnerOptions options;
  options.levelFile = LevelFile(n);
  auto runner = std::make_unique<app::HeadlessRunner>(options);
  if (!runner->Start(error)) return nullptr;
  if (!runner->Settle()) {
    *error = "the generated level never settled";
    return nullptr;
  }
  return runner;
}

void BM_FrameOfButtons(benchmark::State& state) {
  std::string error;
  auto runner = StartLevel(static_cast<int>(state.range(0)), &error);
  if (!runner) return Fail(state, error);
  for (auto _ : state) runner->Frame();
  state.counters["buttons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOfButtons)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A tap is the press frame and the release frame. Each tap goes to the next button, so no tap
// lands on a pressed one and none finishes the level: nine taps, which the smallest level allows.
void BM_TapOfButtons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string error;
  auto runner = StartLevel(n, &error);
  if (!runner) return Fail(state, error);
  Camera_Manager* cameras = Camera_Manager::Get();
  if (!cameras || !cameras->GetActiveCamera()) return Fail(state, "no camera");
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject* button = runner->FindObject("Guzik " + std::to_string(next * (n / 9)));
    if (!button) return Fail(state, "no button to tap");
    engine::Vector3 p = cameras->GetActiveCamera()->WorldToScreenPoint(button->transform().position());
    state.ResumeTiming();
    runner->TapAt(p.x, p.y);
    if (!button->GetComponent<Guzik>()->IsPressed()) return Fail(state, "a tap missed its button");
    ++next;
  }
  state.counters["buttons"] = static_cast<double>(n);
}
BENCHMARK(BM_TapOfButtons)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(9)->Unit(benchmark::kMicrosecond);

// Reading and checking the file, then building the scene with its creation steps; the engine is
// made and torn down outside the timing.
void BM_LoadOfButtons(benchmark::State& state) {
  const std::string build = (fs::path(CUBEPRESS_SOURCE_DIR) / "levels" / "build.json").string();
  const std::string level = LevelFile(static_cast<int>(state.range(0)));
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    app::InstallGameAudio(*e, app::AudioContent::NamesOnly);
    if (!content::LoadAssets(*e, content::DefaultAssetRoot(), &error)) return Fail(state, error);
    state.ResumeTiming();
    auto scenes = content::LoadSingleLevelBuild(*e, build, level, &error);
    if (!scenes) return Fail(state, error);
    e->SetBuild(std::move(*scenes));
    if (!e->LoadSceneImmediately(1)) return Fail(state, e->lastSceneError());
    benchmark::DoNotOptimize(e->activeScene());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["buttons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadOfButtons)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
