// The rotator test level (tests/levels/rotator.json) run as a player runs it: the headless
// runner, the shipped bootstrap and level base, real taps. Frames are exactly 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/rotator/RotatorBeam.h"
#include "platform/Engine.h"

namespace rotator_test {

class RotatorLevelTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = app::HeadlessRunner::kFrame;

  // Opens tests/levels/<name> and runs it until it accepts taps.
  void Open(const std::string& name = "rotator.json") {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/tests/levels/" + name;
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    for (int i = 0; i < 5 && e().activeSceneBuildIndex() != 1; ++i) runner->Frame();
    ASSERT_EQ(e().activeSceneBuildIndex(), 1) << "the bootstrap did not load the level";
    ASSERT_TRUE(runner->Settle());
    // Beams leave their rotator during a turn; keep them by rotator name.
    for (RotatorBeam* b : e().FindObjectsOfType<RotatorBeam>())
      if (Rotator* r = b->rotatorParent.get()) beams.emplace_back(r->gameObject().name(), b);
    e().trace().SetRecording(true);
  }

  engine::Engine& e() { return runner->engine(); }

  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* o = runner->FindObject(path);
    if (!o) {
      ADD_FAILURE() << "no object " << path;
      return *e().activeScene().roots().front();
    }
    return *o;
  }
  engine::Transform& Node(const std::string& path) { return Object(path).transform(); }
  Rotator& R(const std::string& name) { return *Object(name).GetComponent<Rotator>(); }
  RotatorBeam& BeamOf(const std::string& rotator) {
    for (auto& [name, beam] : beams)
      if (name == rotator) return *beam;
    ADD_FAILURE() << "no beam under " << rotator;
    return *beams.front().second;
  }

  void Tap(const std::string& name) {
    std::string error;
    ASSERT_TRUE(runner->Tap(name, &error)) << error;
  }
  void Frames(int n) { runner->Frames(n); }
  // Runs frames until the rotator's turn has ended; the number of frames it took.
  int FinishTurn(Rotator& r, int limit = 120) {
    int n = 0;
    while (r.IsRotating() && n < limit) {
      runner->Frame();
      ++n;
    }
    EXPECT_FALSE(r.IsRotating()) << "the turn did not end within " << limit << " frames";
    return n;
  }
  // Trace events of a type recorded since the last call.
  int Count(const std::string& type, const std::string& group = "") {
    int n = 0;
    for (const engine::TraceEvent& ev : e().trace().recorded()) {
      if (ev.type != type) continue;
      if (!group.empty()) {
        const engine::TraceValue* g = ev.Find("group");
        const std::string* s = g ? std::get_if<std::string>(&g->value) : nullptr;
        if (!s || *s != group) continue;
      }
      ++n;
    }
    return n;
  }
  void ClearTrace() { e().trace().ClearRecorded(); }
  // The result of every "pick" line recorded, in order.
  std::vector<std::string> PickResults() {
    std::vector<std::string> out;
    for (const engine::TraceEvent& ev : e().trace().recorded())
      if (ev.type == "pick")
        if (const engine::TraceValue* r = ev.Find("result"))
          if (const std::string* s = std::get_if<std::string>(&r->value)) out.push_back(*s);
    return out;
  }

  std::unique_ptr<app::HeadlessRunner> runner;
  std::vector<std::pair<std::string, RotatorBeam*>> beams;
};

}  // namespace rotator_test
