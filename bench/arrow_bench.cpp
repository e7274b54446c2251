// The arrow path search, the costliest rules of a tap: the worst tap on the largest shipped arrow
// level (every arrow touched after every other as the run's end), and taps on generated cubes of
// n x n x n boxes with edge nodes, whose 4n arrows run round the cube in one circle. The figures
// are in docs/performance.md.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "app/HeadlessRunner.h"
#include "content/FacePlacement.h"
#include "features/arrow/FeatureArrowManager.h"
#include "features/arrow/GuzikArrow.h"
#include "features/arrow/LastTouchedArrow.h"
#include "features/blackwhite/BoxScript.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/TouchDetector.h"
#include "level/BootstrapScript.h"
#include "level/Camera_Manager.h"
#include "level/SolutionManager.h"
#include "mechanics/edge/EdgeDetectorNode.h"
#include "mechanics/edge/EdgeDetectorRaycastPoint.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

// Drives the manager's private path search, as one touch's link test does.
class FeatureArrowManagerProbe {
 public:
  static bool Linked(FeatureArrowManager& m, GuzikArrow* last, GuzikArrow* touched) {
    m.lastTouchedArrow = last;
    return m.LookForLastPressedArrow(touched, last) != nullptr;
  }
};

namespace {

using bench::CountOf;
using bench::LevelsDir;
using bench::MostOf;
using engine::Vector3;

// The shipped level with the most arrows.
std::string LargestArrowLevel() {
  return MostOf([](const std::string& text) { return CountOf(text, "\"Prefabs/GuzikArrow\""); });
}

// Every (run's end, touched arrow) pair of the level; the slowest link test is the worst tap.
struct Pair {
  GuzikArrow* last;
  GuzikArrow* touched;
};

Pair SlowestPair(FeatureArrowManager& m) {
  Pair worst{nullptr, nullptr};
  double slowest = -1;
  for (GuzikArrow* last : m.guziki)
    for (GuzikArrow* touched : m.guziki) {
      if (last == touched || last->arrowType != touched->arrowType) continue;
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 20; ++i) FeatureArrowManagerProbe::Linked(m, last, touched);
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (t > slowest) slowest = t, worst = {last, touched};
    }
  return worst;
}

void BM_WorstArrowTapOnLargestArrowLevel(benchmark::State& state) {
  const std::string level = LargestArrowLevel();
  app::RunnerOptions options;
  options.levelFile = (LevelsDir() / (level + ".json")).string();
  app::HeadlessRunner runner(options);
  std::string error;
  if (!runner.Start(&error) || !runner.Settle()) {
    state.SkipWithError(error.c_str());
    return;
  }
  FeatureArrowManager* m = FeatureArrowManager::Get();
  if (!m || m->guziki.size() < 2) {
    state.SkipWithError("no arrow level in the build");
    return;
  }
  // The run's end is pressed, as in play.
  Pair worst = SlowestPair(*m);
  worst.last->guzik->pressed = true;
  for (auto _ : state) benchmark::DoNotOptimize(FeatureArrowManagerProbe::Linked(*m, worst.last, worst.touched));
  state.SetLabel(level + ": " + worst.last->gameObject().name() + " then " + worst.touched->gameObject().name() +
                 ", " + std::to_string(m->guziki.size()) + " arrows");
}
BENCHMARK(BM_WorstArrowTapOnLargestArrowLevel)->Unit(benchmark::kMicrosecond);

// --- A generated cube ---

void AddNodes(engine::Scene& s, engine::Transform& box) {
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      for (float si : {1.0f, -1.0f})
        for (float sj : {1.0f, -1.0f}) {
          const Vector3 out = axes[i] * si + axes[j] * sj;
          const Vector3 along = axes[3 - i - j];
          engine::GameObject& node = s.CreateObject("EdgeDetectorNode", &box);
          node.SetTag("EdgeDetectorNode");
          node.SetLayer("EdgeDetectorNode");
          node.transform().SetLocalPosition(out * 0.58f);
          node.transform().SetLocalRotation(engine::Quaternion::LookRotation(along, out * (1 / std::sqrt(2.0f))));
          node.AddComponent<engine::BoxCollider>().SetSize({0.1f, 0.1f, 0.4f});
          node.AddComponent<EdgeDetectorNode>();
        }
}

void AddArrow(engine::Scene& s, engine::Transform& box, Vector3 face, Vector3 dir, bool starting) {
  engine::GameObject& b = s.CreateObject("Arrow", &box);
  b.transform().SetLocalPosition(face * 0.5f);
  b.transform().SetLocalRotation(engine::Quaternion::LookRotation(Vector3::Cross(face, dir), dir));
  b.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
  b.AddComponent<engine::BoxCollider>();
  b.AddComponent<Guzik>();
  b.AddComponent<GuzikArrow>().isStartingArrow = starting;
  engine::GameObject& sprite = s.CreateObject("PressedSprite", &b.transform());
  sprite.AddComponent<engine::SpriteRenderer>("pressed_sprite");
  sprite.AddComponent<PressedCubeSpriteScript>();
  engine::GameObject& cyl = s.CreateObject("Cylinder", &b.transform());
  cyl.AddComponent<engine::SpriteRenderer>("button_arrow_1");
  s.CreateObject("LastTouched", &cyl.transform()).AddComponent<LastTouchedArrow>();
  engine::GameObject& point = s.CreateObject("RaycastPoint", &b.transform());
  point.SetTag("EdgeDetectorRaycastPoint");
  point.transform().SetLocalPosition({0.3f, 0, 0});
  auto& c = point.AddComponent<engine::BoxCollider>();
  c.SetCenter({0.6f, 0, 0});
  c.SetSize({1.8f, 0.4f, 0.4f});
  point.AddComponent<EdgeDetectorRaycastPoint>();
}

// n^3 boxes; a ring of 4n arrows round the four side faces of the middle layer, each pointing
// along the ring.
void BuildCube(engine::Scene& s, int n) {
  engine::GameObject& cam = s.CreateObject("Main Camera");
  cam.SetTag("Cam_1");
  cam.transform().SetPosition({0, 0, -60});
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<Camera_Manager>();
  s.CreateObject("SolutionManager").AddComponent<SolutionManager>();
  s.CreateObject("FeatureArrowManager").AddComponent<FeatureArrowManager>();
  engine::GameObject& par = s.CreateObject("Par");
  par.transform().SetLocalRotation(content::AssemblyRotation());
  const int y = n / 2;
  for (int x = 0; x < n; ++x)
    for (int yy = 0; yy < n; ++yy)
      for (int z = 0; z < n; ++z) {
        engine::GameObject& box = s.CreateObject("Box", &par.transform());
        box.SetTag("Box");
        box.transform().SetLocalPosition({float(x), float(yy), float(z)});
        box.AddComponent<engine::BoxCollider>();
        box.AddComponent<BoxScript>();
        AddNodes(s, box.transform());
        if (yy != y) continue;
        // Round the ring: -Z face going +X, +X face going +Z, +Z face going -X, -X face going -Z.
        if (z == 0) AddArrow(s, box.transform(), {0, 0, -1}, {1, 0, 0}, x == 0);
        if (x == n - 1) AddArrow(s, box.transform(), {1, 0, 0}, {0, 0, 1}, false);
        if (z == n - 1) AddArrow(s, box.transform(), {0, 0, 1}, {-1, 0, 0}, false);
        if (x == 0) AddArrow(s, box.transform(), {-1, 0, 0}, {0, 0, -1}, false);
      }
}

void BM_ArrowTapOnGeneratedCube(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine e;
  e.resources().RegisterTemplate("Prefabs/TouchDetector", [](engine::Scene& s, engine::Transform* parent) {
    engine::GameObject& o = s.CreateObject("TouchDetector", parent);
    o.SetTag("TouchDetector");
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<TouchDetector>();
    return &o;
  });
  engine::SceneEntry bootstrap{"bootstrap", [](engine::Scene& s, std::string&) {
                                 s.CreateObject("Bootstrap").AddComponent<BootstrapScript>();
                                 return true;
                               }};
  engine::SceneEntry cube{"cube", [n](engine::Scene& s, std::string&) {
                            BuildCube(s, n);
                            return true;
                          }};
  e.SetBuild({bootstrap, cube, cube});
  e.LoadSceneImmediately(0);
  e.Frame(1.0f / 60);
  e.Frame(1.0f / 60);
  FeatureArrowManager* m = FeatureArrowManager::Get();
  if (!m || m->guziki.size() != static_cast<size_t>(4 * n)) {
    state.SkipWithError("the cube did not build");
    return;
  }
  // The run's end is the starting arrow; the touched arrow is the one across the cube, which it
  // does not point at, so all four of its paths and their back-checks run to their ends.
  Pair worst{m->guziki[0], m->guziki[m->guziki.size() / 2]};
  worst.last->guzik->pressed = true;
  for (auto _ : state) benchmark::DoNotOptimize(FeatureArrowManagerProbe::Linked(*m, worst.last, worst.touched));
  state.counters["boxes"] = n * n * n;
  state.counters["colliders"] = static_cast<double>(e.physics().colliderCount());
  state.counters["arrows"] = 4 * n;
}
BENCHMARK(BM_ArrowTapOnGeneratedCube)->Arg(4)->Arg(6)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
