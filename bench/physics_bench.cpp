// Physics queries against a level-sized scene: 2,000 colliders under a turned assembly, as
// boxes of a grid, each with seven small colliders (buttons, touch targets, edge probes) below it.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace {

using engine::BoxCollider;
using engine::BoxColliderDef;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr int kBoxesX = 10, kBoxesY = 5, kBoxesZ = 5;  // 250 boxes, 8 colliders each
constexpr int kTriggers = 20;

struct LevelScene {
  engine::Engine e;
  GameObject* par = nullptr;

  explicit LevelScene(bool withTriggers = false) {
    engine::Scene& s = e.activeScene();
    GameObject& level = s.CreateObject("Level");
    par = &s.CreateObject("Par", &level.transform());
    par->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    par->transform().SetLocalPosition({0, 1, 0});
    const Vector3 childSpots[7] = {{0.5f, 0, 0},    {0, 0.5f, 0},  {0, 0, -0.5f}, {0.5f, 0.5f, 0},
                                   {0.5f, 0, -0.5f}, {0, 0.5f, -0.5f}, {0.55f, 0, 0}};
    for (int x = 0; x < kBoxesX; ++x)
      for (int y = 0; y < kBoxesY; ++y)
        for (int z = 0; z < kBoxesZ; ++z) {
          GameObject& box = s.CreateObject("Box", &par->transform());
          box.SetTag("Box");
          box.transform().SetLocalPosition(
              {static_cast<float>(x) - 4.5f, static_cast<float>(y) - 2, static_cast<float>(z) - 2});
          box.AddComponent<BoxCollider>();
          for (const Vector3& spot : childSpots) {
            GameObject& part = s.CreateObject("Part", &box.transform());
            part.transform().SetLocalPosition(spot);
            part.SetLayer(spot.x == 0.5f && spot.y == 0.5f ? "EdgeDetectorNode" : "Default");
            part.AddComponent<BoxCollider>(BoxColliderDef{{}, {0.1f, 0.1f, 0.1f}});
          }
        }
    if (withTriggers)
      for (int i = 0; i < kTriggers; ++i) {
        GameObject& t = s.CreateObject("Volume", &par->transform());
        t.transform().SetLocalPosition({static_cast<float>(i % 10) - 4.5f, 2.6f, static_cast<float>(i / 10)});
        t.AddComponent<BoxCollider>(BoxColliderDef{{}, {0.8f, 0.2f, 0.8f}, true});
      }
  }
};

// The picking ray: from an orthographic camera's near plane through the middle of the assembly.
void BM_RaycastAll(benchmark::State& state) {
  LevelScene scene;
  Vector3 origin{-20, 21, -20};
  Vector3 direction = (Vector3{0, 1, 0} - origin).Normalized();
  size_t hits = 0;
  for (auto _ : state) {
    auto result = scene.e.physics().RaycastAll(origin, direction);
    hits = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["colliders"] = static_cast<double>(scene.e.physics().colliderCount());
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

// An edge probe's query: a small box on one layer around a probe.
void BM_OverlapBox(benchmark::State& state) {
  LevelScene scene;
  // Child 3 of a box is the probe on its (0.5, 0.5) edge.
  GameObject& probe = scene.par->transform().GetChild(62)->GetChild(3)->gameObject();
  engine::LayerMask edges = engine::LayerMask::Of({"EdgeDetectorNode"});
  Vector3 at = probe.transform().position();
  Quaternion turn = probe.transform().rotation();
  size_t found = 0;
  for (auto _ : state) {
    auto result = scene.e.physics().OverlapBox(at, {0.1f, 0.1f, 0.1f}, turn, edges);
    found = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_OverlapBox)->Unit(benchmark::kMicrosecond);

// The same query on every layer (the terminator's search).
void BM_OverlapBoxAllLayers(benchmark::State& state) {
  LevelScene scene;
  Vector3 at = scene.par->transform().GetChild(62)->position();
  Quaternion turn = scene.par->transform().rotation();
  size_t found = 0;
  for (auto _ : state) {
    auto result = scene.e.physics().OverlapBox(at, {0.6f, 0.6f, 0.6f}, turn);
    found = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_OverlapBoxAllLayers)->Unit(benchmark::kMicrosecond);

// One frame's trigger pass: 20 volumes against the 2,000 colliders.
void BM_UpdateTriggers(benchmark::State& state) {
  LevelScene scene(true);
  for (auto _ : state) scene.e.physics().UpdateTriggers();
}
BENCHMARK(BM_UpdateTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
