// A test level run as a player runs it: the headless runner, the shipped bootstrap, the level
// template, real taps. The referee is taken out once the level has settled, so a tap does only
// what the button and the feature stand-in below do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "input/Guzik.h"
#include "input/IGuzikFeature.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"

namespace taptest {

// Stands in for a feature's rules: counts the taps that reach it and, if asked, presses the
// button the way the shape rules would.
class FeatureStandIn : public engine::Component, public IGuzikFeature {
 public:
  int clicks = 0;
  bool pressOnClick = true;
  Guzik* GetGuzik() override { return gameObject().GetComponent<Guzik>(); }
  EFeatureType GetFeatureType() override { return EFeatureType::NONE; }
  void OnClick() override {
    ++clicks;
    if (pressOnClick) GetGuzik()->PressThis();
  }
};

struct Sound {
  std::string group;
  double volume, pitch;
  friend bool operator==(const Sound& a, const Sound& b) {
    return a.group == b.group && std::abs(a.volume - b.volume) < 1e-6 && std::abs(a.pitch - b.pitch) < 1e-6;
  }
  friend std::ostream& operator<<(std::ostream& out, const Sound& s) {
    return out << s.group << " volume " << s.volume << " pitch " << s.pitch;
  }
};

class LevelTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = app::HeadlessRunner::kFrame;

  // Opens tests/levels/<name> and runs it until it accepts taps.
  void Open(const std::string& name) {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/tests/levels/" + name;
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    // The bootstrap sends the run on to the level within its first frames.
    for (int i = 0; i < 5 && e().activeSceneBuildIndex() != 1; ++i) runner->Frame();
    ASSERT_EQ(e().activeSceneBuildIndex(), 1) << "the bootstrap did not load the level";
    ASSERT_TRUE(runner->Settle());
    if (SolutionManager* referee = SolutionManager::Get()) e().Destroy(referee->gameObject());
    e().trace().SetRecording(true);
  }

  engine::Engine& e() { return runner->engine(); }

  Guzik& Button(const std::string& name) {
    engine::GameObject* o = runner->FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    Guzik* g = o ? o->GetComponent<Guzik>() : nullptr;
    EXPECT_NE(g, nullptr) << name;
    return *g;
  }
  // Gives the button the feature stand-in in place of whatever feature it had.
  FeatureStandIn& StandIn(const std::string& name, bool pressOnClick = true) {
    Guzik& g = Button(name);
    auto& f = g.gameObject().AddComponent<FeatureStandIn>();
    f.pressOnClick = pressOnClick;
    g.guzikFeature = &f;
    return f;
  }
  void Tap(const std::string& name) {
    std::string error;
    ASSERT_TRUE(runner->Tap(name, &error)) << error;
  }
  void Seconds(float s) { runner->Frames(static_cast<int>(s / kFrame + 0.5f)); }

  // The sounds asked for since the last call.
  std::vector<Sound> TakeSounds() {
    std::vector<Sound> out;
    for (const engine::TraceEvent& ev : e().trace().recorded()) {
      if (ev.type != "sound") continue;
      out.push_back({std::get<std::string>(ev.Find("group")->value), std::get<double>(ev.Find("volume")->value),
                     std::get<double>(ev.Find("pitch")->value)});
    }
    e().trace().ClearRecorded();
    return out;
  }

  std::unique_ptr<app::HeadlessRunner> runner;
};

}  // namespace taptest
