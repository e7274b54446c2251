// Runs of the game as a player's: the shipped bootstrap scene with its overlay, real levels, the
// headless runner's own clicks, and stored settings in a file of the test's own folder, so that a
// second run sees what the first one stored.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "content/ContentLoader.h"
#include "core/LayersAndTags.h"
#include "input/ITouchable.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"
#include "ui/UIScript.h"
#include "support/TempFolder.h"

namespace uitest {

// A touchable scene object that counts the taps reaching it.
class CountingTouchable : public engine::Component, public ITouchable {
 public:
  int clicks = 0;
  void OnClick() override { ++clicks; }
  engine::Transform& GetTransform() override { return transform(); }
  void SetTouchDetector(TouchDetector*) override {}
};

// What a menu button shows: its picture's alpha and whether it takes clicks.
struct Look {
  float alpha;
  bool interactable;
  friend bool operator==(const Look& a, const Look& b) {
    return std::abs(a.alpha - b.alpha) < 1e-4f && a.interactable == b.interactable;
  }
  friend std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << "alpha " << l.alpha << (l.interactable ? ", interactable" : ", not interactable");
  }
};
inline const Look kHidden{0, false};
inline const Look kShown{1, true};

class OverlayTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = app::HeadlessRunner::kFrame;

  // The run ends before its folder goes.
  void TearDown() override { runner.reset(); }

  // Starts a run: scene 0 is built (its creation steps have run) and no frame has run yet.
  // levels > 0: the build is the shipped bootstrap and that many copies of the first level;
  // with levelFile set (a file under tests/ui/levels), the bootstrap and that level.
  void Launch(int levels = 0, int screenWidth = 1920, int screenHeight = 1080) {
    runner.reset();
    app::RunnerOptions options;
    if (!levelFile.empty()) options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/tests/ui/levels/" + levelFile;
    options.prefsFile = (dir_ / "settings.json").string();
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    if (levels > 0) {
      auto build = content::LoadBuild(e(), std::string(CUBEPRESS_SOURCE_DIR) + "/levels/build.json", &error);
      ASSERT_TRUE(build) << error;
      ASSERT_GE(build->size(), 2u);
      std::vector<engine::SceneEntry> scenes{(*build)[0]};
      for (int i = 0; i < levels; ++i) scenes.push_back((*build)[1]);
      e().SetBuild(std::move(scenes));
    }
    e().trace().SetRecording(true);
  }
  // Runs until the bootstrap has sent the run to a level and the level accepts taps.
  void Arrive() {
    for (int i = 0; i < 10 && e().activeSceneBuildIndex() < 1; ++i) runner->Frame();
    ASSERT_GE(e().activeSceneBuildIndex(), 1) << "the bootstrap did not load a level";
    ASSERT_TRUE(runner->Settle());
  }

  engine::Engine& e() { return runner->engine(); }
  UIScript& Menu() {
    UIScript* ui = UIScript::Get();
    EXPECT_NE(ui, nullptr);
    return *ui;
  }
  engine::GameObject& Widget(const std::string& name) {
    engine::GameObject* o = runner->FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  Look LookOf(const std::string& button) {
    engine::GameObject& o = Widget(button);
    engine::UiImage* picture = InnerImageScript::FindImage(o).get();
    engine::UiButton* b = o.GetComponent<engine::UiButton>();
    EXPECT_TRUE(picture && b) << button << " is not a menu button";
    return {picture ? picture->alpha() : -1, b && b->interactable};
  }
  // The runner's "ui NAME" step.
  int RunUiStep(const std::string& name, std::string* message = nullptr) {
    app::ScriptStep step{};
    step.kind = app::ScriptStep::Kind::Ui;
    step.name = name;
    return runner->RunStep(step, message);
  }
  void Click(const std::string& name) {
    std::string message;
    ASSERT_EQ(RunUiStep(name, &message), app::kExitOk) << message;
  }
  void Seconds(float s) { runner->Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Long enough for every menu fade.
  void Fades() { Seconds(0.3f); }

  // The sound groups asked for since the last call.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    for (const engine::TraceEvent& ev : e().trace().recorded())
      if (ev.type == "sound")
        out.push_back(std::get<std::string>(ev.Find("group")->value) + " " +
                      std::to_string(std::get<double>(ev.Find("volume")->value)).substr(0, 3));
    e().trace().ClearRecorded();
    return out;
  }

  // A touchable in the level at the world point under a pixel, between the camera and the level.
  CountingTouchable& TouchableUnder(engine::Vector2 pixel) {
    Camera_Manager* cameras = Camera_Manager::Get();
    engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
    EXPECT_NE(cam, nullptr);
    engine::Ray ray = cam ? cam->ScreenPointToRay(pixel) : engine::Ray{};
    engine::GameObject& o = e().activeScene().CreateObject("Touchable");
    o.SetTag(LayersAndTags::Tag::GUZIK);
    o.transform().SetPosition(ray.origin + ray.direction * 5);
    o.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    o.AddComponent<engine::BoxCollider>();
    return o.AddComponent<CountingTouchable>();
  }
  engine::Vector2 CentreOf(const std::string& widget) {
    std::optional<engine::Rect> r = e().service<engine::UiSystem>().ScreenRect(Widget(widget));
    EXPECT_TRUE(r) << widget;
    return r ? r->center() : engine::Vector2{};
  }

  test_support::TempFolder folder_{"cubepress-ui"};
  const std::filesystem::path dir_ = folder_.path();
  std::string levelFile;
  std::unique_ptr<app::HeadlessRunner> runner;
};

}  // namespace uitest
