// Every shipped level, played by its solution through the headless runner's real taps: it drops
// in turning, floats while it is played, blinks out and rises away before the next scene loads.
// Watched by the world placement of every box, frame by frame, and by the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "core/AudioConfig.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/ShadowScaleTween.h"
#include "platform/Engine.h"

namespace {

namespace fs = std::filesystem;
using engine::Quaternion;
using engine::Vector3;

struct Placement {
  Vector3 position;
  Quaternion rotation;
};

struct Sample {
  uint64_t frame = 0;
  bool animating = false;
  bool floating = false;
  float shadowScale = 0;  // 0 once the shadow is gone
  std::map<uint64_t, Placement> boxes;
  // On a portal level, the boxes of the world shown; the out move takes only that world away.
  std::map<uint64_t, bool> shown;
};

// Records the level's boxes at every frame, from the first load of scene 1 until it loads again.
struct Sampler : engine::Component {
  std::vector<Sample>* samples = nullptr;
  const int* loads = nullptr;
  void Update() override {
    if (*loads != 1) return;
    engine::Engine& e = engine();
    Sample s;
    s.frame = e.time().frameCount();
    if (FloatingAnimation* fa = FloatingAnimation::Get()) {
      s.animating = fa->IsAnimatingLevelInOut();
      s.floating = fa->floatSequenceTween.IsPlaying();
    }
    if (ShadowScaleTween* shadow = e.FindObjectOfType<ShadowScaleTween>()) s.shadowScale = shadow->transform().localScale().x;
    Camera_Manager* cameras = Camera_Manager::Get();
    engine::Transform* par = cameras && cameras->IsPortalLevel() ? cameras->GetCurrentPar() : nullptr;
    for (engine::GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
      if (o->CompareTag("Box")) {
        s.boxes[o->id()] = {o->transform().position(), o->transform().rotation()};
        bool under = !par;
        for (engine::Transform* t = &o->transform(); t && !under; t = t->parent()) under = t == par;
        s.shown[o->id()] = under;
      }
    samples->push_back(std::move(s));
  }
};

std::vector<std::string> ShippedSolutions() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(CUBEPRESS_SOURCE_DIR) / "levels"))
    if (entry.path().extension() == ".solution") out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ShippedLevelAnimation, EveryLevelDropsInFloatsBlinksOutAndRisesAwayBeforeTheNextLoads) {
  std::vector<std::string> levels = ShippedSolutions();
  ASSERT_GE(levels.size(), 3u);
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    fs::path dir = fs::path(CUBEPRESS_SOURCE_DIR) / "levels";
    app::RunnerOptions options;
    options.levelFile = (dir / (level + ".json")).string();
    options.scriptFile = (dir / (level + ".solution")).string();
    app::HeadlessRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.Start(&error)) << error;
    engine::Engine& e = runner.engine();

    int loads = 0;
    uint64_t reload = 0;
    std::vector<uint64_t> blinks;
    e.trace().AddListener([&](const engine::TraceEvent& ev) {
      if (ev.type == "scene" && std::get<int>(ev.Find("index")->value) == 1 && ++loads == 2) reload = ev.frame;
      if (ev.type == "sound" && std::get<std::string>(ev.Find("group")->value) == AudioConfig::CLICK_LEVEL_FINISH)
        blinks.push_back(ev.frame);
    });
    std::vector<Sample> samples;
    auto& sampler = e.persistentScene().CreateObject("Sampler").AddComponent<Sampler>();
    sampler.samples = &samples;
    sampler.loads = &loads;

    std::ifstream in(options.scriptFile);
    std::stringstream source;
    source << in.rdbuf();
    auto steps = app::ParseScript(source.str(), options.scriptFile, &error);
    ASSERT_TRUE(steps) << error;
    for (const app::ScriptStep& step : *steps) {
      std::string message;
      ASSERT_EQ(runner.RunStep(step, &message), app::kExitOk) << message;
    }
    ASSERT_EQ(loads, 2) << "the level did not hand over to the next one";
    ASSERT_GT(samples.size(), 10u);

    // Phases: the in move until the level first accepts taps after having refused them, play
    // until it refuses them again (the out move), then the out move until the reload.
    size_t arrived = 0, leaving = 0;
    bool refused = false;
    for (size_t i = 0; i < samples.size(); ++i) {
      if (samples[i].animating) refused = true;
      if (refused && !samples[i].animating && arrived == 0) arrived = i;
      if (arrived != 0 && samples[i].animating) {
        leaving = i;
        break;
      }
    }
    ASSERT_GT(arrived, 0u) << "the level never came in";
    ASSERT_GT(leaving, arrived) << "the level never went out";
    const Sample& rest = samples[arrived];
    ASSERT_FALSE(rest.boxes.empty());

    // Came in from afar, turning.
    float turned = 0;
    for (size_t i = 0; i < arrived; ++i)
      for (const auto& [id, p] : samples[i].boxes)
        turned = std::max(turned, Quaternion::Angle(p.rotation, rest.boxes.at(id).rotation));
    for (const auto& [id, p] : samples.front().boxes)
      EXPECT_GT(Vector3::Distance(p.position, rest.boxes.at(id).position), 5) << "box " << id << " at the start";
    EXPECT_GT(turned, 20);

    // Floats while it is played. A rotator carries boxes elsewhere, inner cubes and shape
    // animators move them sideways; a box counts while it stands as and where it came in (the
    // float moves it straight up).
    EXPECT_TRUE(rest.floating);
    float rise = 0;
    for (size_t i = arrived; i < leaving; ++i)
      for (const auto& [id, p] : samples[i].boxes) {
        const auto& at = rest.boxes.at(id);
        const bool inPlace = std::fabs(p.position.x - at.position.x) < 1e-3f && std::fabs(p.position.z - at.position.z) < 1e-3f;
        if (Quaternion::Angle(p.rotation, at.rotation) < 1 && inPlace) rise = std::max(rise, p.position.y - at.position.y);
      }
    EXPECT_GT(rise, 1e-4f);
    EXPECT_LE(rise, 0.15f + 1e-4f);

    // Blinks out, then leaves: every box (of the world shown, on a portal level) far from where
    // it was played on the last frame before the reload, the shadow all but gone.
    ASSERT_FALSE(blinks.empty());
    EXPECT_GT(blinks.front(), rest.frame);
    EXPECT_LE(blinks.back(), samples[leaving].frame);
    const Sample& last = samples.back();
    EXPECT_EQ(last.frame, reload);
    for (const auto& [id, p] : last.boxes)
      if (samples[leaving].shown.at(id)) {
        EXPECT_GT(Vector3::Distance(p.position, samples[leaving].boxes.at(id).position), 5) << "box " << id << " at the end";
      }
    EXPECT_LT(last.shadowScale, 0.2f * rest.shadowScale);
  }
}

}  // namespace
