// Our ray casts against Bullet's rayTest on the same 2,000 boxes: a turned assembly of unit
// boxes, hit by parallel rays along the camera's forward into it and beside it, for all hits and
// for the closest hit, at rest and while the assembly floats. BM_HitCounts compares the answers
// ray by ray and sorts every disagreement by how far the ray passes from the box.
// docs/performance.md keeps the figures and what the counts mean.
#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::OrientedBox;
using engine::Quaternion;
using engine::Vector3;

constexpr int kX = 20, kY = 10, kZ = 10;  // 2,000 boxes
constexpr float kRayLength = 200;
constexpr int kRays = 1024;
const Quaternion kTurn = Quaternion::Euler(35.264f, 45, 0);  // the assembly's usual look: three faces

struct Ray {
  Vector3 origin, direction;
};

btTransform Placement(const OrientedBox& box) {
  const Vector3* a = box.axes;
  btMatrix3x3 basis(a[0].x, a[1].x, a[2].x, a[0].y, a[1].y, a[2].y, a[0].z, a[1].z, a[2].z);
  return btTransform(basis, btVector3(box.center.x, box.center.y, box.center.z));
}

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

// The same boxes in our engine and in a Bullet collision world.
struct Scenes {
  engine::Engine e;
  GameObject* par = nullptr;
  std::vector<BoxCollider*> colliders;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<Ray> into, beside;

  Scenes() {
    engine::Scene& s = e.activeScene();
    par = &s.CreateObject("Par");
    par->transform().SetLocalRotation(kTurn);
    for (int x = 0; x < kX; ++x)
      for (int y = 0; y < kY; ++y)
        for (int z = 0; z < kZ; ++z) {
          GameObject& box = s.CreateObject("Box", &par->transform());
          box.transform().SetLocalPosition({x - kX / 2.0f, y - kY / 2.0f, z - kZ / 2.0f});
          colliders.push_back(&box.AddComponent<BoxCollider>());
        }
    for (BoxCollider* c : colliders) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&shape);
      o->setWorldTransform(Placement(c->WorldBox()));
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    world.updateAabbs();

    // Parallel rays along +Z from z = -60: through the assembly's outline on screen, and in a
    // band of 0.5 to 6 units around it, where only the broad phase works.
    float reach = 0;
    for (BoxCollider* c : colliders) {
      Vector3 p = c->WorldBox().center;
      reach = std::fmax(reach, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> any(-1, 1);
    while (into.size() < kRays || beside.size() < kRays) {
      Vector3 origin{any(rng) * (reach + 7), any(rng) * (reach + 7), -60};
      std::vector<engine::RaycastHit> hits = e.physics().RaycastAll(origin, {0, 0, 1}, kRayLength);
      float off = std::fmax(std::fabs(origin.x), std::fabs(origin.y));
      if (!hits.empty() && into.size() < kRays) into.push_back({origin, {0, 0, 1}});
      if (hits.empty() && off > reach && off < reach + 6 && beside.size() < kRays) beside.push_back({origin, {0, 0, 1}});
    }
  }
  const std::vector<Ray>& RaysOf(int which) const { return which == 0 ? into : beside; }

  // The float of the level: the whole assembly moves, every box's placement changes.
  void Float(int frame) {
    par->transform().SetLocalPosition({0, 0.25f * std::sin(static_cast<float>(frame) * 0.05f), 0});
  }
  void FloatBullet(int frame) {
    btVector3 lift(0, 0.25f * std::sin(static_cast<float>(frame) * 0.05f), 0);
    btQuaternion turn(kTurn.x, kTurn.y, kTurn.z, kTurn.w);
    size_t i = 0;
    for (int x = 0; x < kX; ++x)
      for (int y = 0; y < kY; ++y)
        for (int z = 0; z < kZ; ++z, ++i) {
          btTransform t = objects[i]->getWorldTransform();
          t.setOrigin(lift + quatRotate(turn, btVector3(x - kX / 2.0f, y - kY / 2.0f, z - kZ / 2.0f)));
          objects[i]->setWorldTransform(t);
        }
    world.updateAabbs();
  }
};

Scenes& Shared() {
  static Scenes scenes;
  return scenes;
}

const char* Where(int which) { return which == 0 ? "into the assembly" : "beside it"; }

void BM_OursAllHits(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    auto result = s.e.physics().RaycastAll(r.origin, r.direction, kRayLength);
    hits += result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetLabel(Where(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OursAllHits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BulletAllHits(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * kRayLength);
    btCollisionWorld::AllHitsRayResultCallback result(from, to);
    s.world.rayTest(from, to, result);
    hits += static_cast<size_t>(result.m_collisionObjects.size());
    benchmark::DoNotOptimize(result.m_hitFractions.size());
  }
  state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetLabel(Where(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BulletAllHits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OursClosestHit(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    engine::RaycastHit hit;
    benchmark::DoNotOptimize(s.e.physics().Raycast(r.origin, r.direction, hit, kRayLength));
  }
  state.SetLabel(Where(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OursClosestHit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BulletClosestHit(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * kRayLength);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    s.world.rayTest(from, to, result);
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  state.SetLabel(Where(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BulletClosestHit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame of the float: every box moves, then one closest-hit ray (a tap's picking ray).
void BM_OursFloatingFrameAndRay(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    s.Float(++frame);
    const Ray& r = rays[static_cast<size_t>(frame) % rays.size()];
    engine::RaycastHit hit;
    benchmark::DoNotOptimize(s.e.physics().Raycast(r.origin, r.direction, hit, kRayLength));
  }
  s.Float(0);
  s.e.physics().RaycastAll({0, 0, -60}, {0, 0, 1});
  state.SetLabel(Where(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OursFloatingFrameAndRay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BulletFloatingFrameAndRay(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    s.FloatBullet(++frame);
    const Ray& r = rays[static_cast<size_t>(frame) % rays.size()];
    btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * kRayLength);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    s.world.rayTest(from, to, result);
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  s.FloatBullet(0);
  state.SetLabel(Where(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BulletFloatingFrameAndRay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// How far the ray passes from the box: the least growth of the box that our exact test needs to
// meet it (0 when it meets the box itself), in steps.
float MissDistance(const OrientedBox& box, const Ray& r) {
  for (float grow : {0.0f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 0.04f, 0.1f}) {
    OrientedBox g = box;
    g.halfExtents = g.halfExtents + Vector3{grow, grow, grow};
    float t;
    if (g.RayEntry(r.origin, r.direction, kRayLength, t)) return grow;
  }
  return INFINITY;
}

// Not a timing: one pass over every ray, comparing the two answers hit by hit.
void BM_HitCounts(benchmark::State& state) {
  Scenes& s = Shared();
  const auto& rays = s.RaysOf(static_cast<int>(state.range(0)));
  std::vector<const btCollisionObject*> byCollider(s.colliders.size());
  size_t ours = 0, bullet = 0, onlyBullet = 0, onlyOurs = 0, onlyOursInMargin = 0;
  std::vector<size_t> onlyBulletAt(9, 0);  // by the growth the box needs: 0, 1e-6 ... 0.1, more
  const float steps[] = {0.0f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 0.04f, 0.1f};
  for (auto _ : state) {
    ours = bullet = onlyBullet = onlyOurs = onlyOursInMargin = 0;
    std::fill(onlyBulletAt.begin(), onlyBulletAt.end(), 0);
    for (const Ray& r : rays) {
      std::set<size_t> mine, theirs;
      for (const engine::RaycastHit& h : s.e.physics().RaycastAll(r.origin, r.direction, kRayLength))
        mine.insert(static_cast<size_t>(std::find(s.colliders.begin(), s.colliders.end(), h.collider) - s.colliders.begin()));
      btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * kRayLength);
      btCollisionWorld::AllHitsRayResultCallback result(from, to);
      // Bullet's default ray test against a convex shape is its approximate sub-simplex cast;
      // the second run asks for its GJK cast instead.
      if (state.range(1)) result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      s.world.rayTest(from, to, result);
      for (int k = 0; k < result.m_collisionObjects.size(); ++k)
        for (size_t j = 0; j < s.objects.size(); ++j)
          if (s.objects[j].get() == result.m_collisionObjects[k]) theirs.insert(j);
      ours += mine.size();
      bullet += theirs.size();
      for (size_t j : theirs)
        if (!mine.count(j)) {
          ++onlyBullet;
          float miss = MissDistance(s.colliders[j]->WorldBox(), r);
          size_t bucket = 8;
          for (size_t b = 0; b < 8; ++b)
            if (miss == steps[b]) bucket = b;
          ++onlyBulletAt[bucket];
        }
      for (size_t j : mine)
        if (!theirs.count(j)) {
          ++onlyOurs;
          // Does the ray cross only the outer 0.04 of the box (the margin Bullet rounds)?
          OrientedBox core = s.colliders[j]->WorldBox();
          core.halfExtents = core.halfExtents - Vector3{0.04f, 0.04f, 0.04f};
          float t;
          if (!core.RayEntry(r.origin, r.direction, kRayLength, t)) ++onlyOursInMargin;
        }
    }
  }
  state.counters["ours"] = static_cast<double>(ours);
  state.counters["bullet"] = static_cast<double>(bullet);
  state.counters["only_bullet"] = static_cast<double>(onlyBullet);
  state.counters["only_ours"] = static_cast<double>(onlyOurs);
  state.counters["only_ours_in_margin"] = static_cast<double>(onlyOursInMargin);
  const char* names[] = {"miss_0", "miss_1e-6", "miss_1e-5", "miss_1e-4", "miss_1e-3", "miss_1e-2", "miss_0.04", "miss_0.1", "miss_more"};
  for (size_t b = 0; b < 9; ++b)
    if (onlyBulletAt[b]) state.counters[names[b]] = static_cast<double>(onlyBulletAt[b]);
  state.SetLabel(std::string(Where(static_cast<int>(state.range(0)))) + (state.range(1) ? ", Bullet's GJK cast" : ", Bullet's default cast"));
}
BENCHMARK(BM_HitCounts)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
