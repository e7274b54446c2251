// Level scenes built in code for the rules tests: a camera with its camera manager, the
// solution manager and rules objects, and an assembly of boxes with shape buttons on their faces.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/FacePlacement.h"
#include "core/EnumNames.h"
#include "features/blackwhite/BoxScript.h"
#include "features/order/FratureOrderManager.h"
#include "features/shape/FeatureShapeManager.h"
#include "features/shape/GuzikShape.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/TouchDetector.h"
#include "level/BootstrapScript.h"
#include "level/Camera_Manager.h"
#include "level/ParScript.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"

namespace rules_test {

constexpr float kFrame = 1.0f / 60.0f;

struct BoxPlan {
  engine::Vector3 at;  // world offset from the assembly root
  bool black = false;
};

struct ButtonPlan {
  std::string name;
  EGuzikShapeType type = EGuzikShapeType::TRIANGLE;
  int box = 0;                  // index into LevelPlan::boxes
  std::string face = "right";   // "right", "left", "bottom" face the camera; "back-left" ... do not
  bool shape = true;            // false: a button with no feature component
};

struct LevelPlan {
  std::vector<BoxPlan> boxes;
  std::vector<ButtonPlan> buttons;
  bool shapeManager = true;
  bool orderManager = false;
  bool solutionManager = true;
  bool vendra = false;  // the level looks for the portal build's bootstrap
};

// Boxes side by side across the view, far enough apart that none hides another's buttons.
inline std::vector<BoxPlan> Row(int count) {
  std::vector<BoxPlan> boxes;
  for (int i = 0; i < count; ++i) boxes.push_back({{2.5f * (static_cast<float>(i) - 0.5f * (count - 1)), 0, 0}});
  return boxes;
}

inline void BuildLevel(engine::Scene& s, const LevelPlan& plan) {
  engine::GameObject& cam = s.CreateObject("Main Camera");
  cam.SetTag("Cam_1");
  cam.transform().SetPosition({0, 0, -20});
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<Camera_Manager>();
  if (plan.solutionManager) s.CreateObject("SolutionManager").AddComponent<SolutionManager>().isVendraGames = plan.vendra;
  if (plan.shapeManager) s.CreateObject("FeatureShapeManager").AddComponent<FeatureShapeManager>();
  if (plan.orderManager) s.CreateObject("FratureOrderManager").AddComponent<FratureOrderManager>();

  engine::GameObject& par = s.CreateObject("Par");
  const engine::Quaternion assembly = content::AssemblyRotation();
  par.transform().SetLocalRotation(assembly);
  par.AddComponent<ParScript>();
  std::vector<engine::GameObject*> boxes;
  for (size_t i = 0; i < plan.boxes.size(); ++i) {
    engine::GameObject& box = s.CreateObject("Box " + std::to_string(i), &par.transform());
    box.SetTag("Box");
    box.transform().SetLocalPosition(assembly.Inverse() * plan.boxes[i].at);
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<BoxScript>().isBlack = plan.boxes[i].black;
    boxes.push_back(&box);
  }
  for (const ButtonPlan& b : plan.buttons) {
    const content::Face* face = content::FindFace(b.face);
    EXPECT_NE(face, nullptr) << b.face;
    engine::GameObject& button = s.CreateObject(b.name, &boxes.at(static_cast<size_t>(b.box))->transform());
    button.transform().SetLocalPosition(face->normal * 0.5f);
    button.transform().SetLocalRotation(content::FaceRotation(*face, 0));
    button.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
    button.AddComponent<engine::BoxCollider>();
    button.AddComponent<Guzik>();
    if (b.shape) button.AddComponent<GuzikShape>().type = b.type;
    engine::GameObject& sprite = s.CreateObject("PressedSprite", &button.transform());
    sprite.AddComponent<engine::SpriteRenderer>("pressed_sprite")
        .SetSharedMaterial(std::make_shared<engine::Material>("pressed sprite", "Sprite"));
    sprite.AddComponent<PressedCubeSpriteScript>();
  }
}

inline engine::SceneEntry BootstrapEntry() {
  return {"bootstrap", [](engine::Scene& s, std::string&) {
            s.CreateObject("Bootstrap").AddComponent<BootstrapScript>();
            return true;
          }};
}

inline engine::SceneEntry LevelEntry(LevelPlan plan, std::string name = "level") {
  return {std::move(name), [plan](engine::Scene& s, std::string&) {
            BuildLevel(s, plan);
            return true;
          }};
}

// The touch target every button makes for itself.
inline void RegisterTouchDetector(engine::Engine& e) {
  e.resources().RegisterTemplate("Prefabs/TouchDetector", [](engine::Scene& s, engine::Transform* parent) {
    engine::GameObject& o = s.CreateObject("TouchDetector", parent);
    o.SetTag("TouchDetector");
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<TouchDetector>();
    return &o;
  });
}

class RulesFixture : public ::testing::Test {
 protected:
  engine::Engine e;

  void SetUp() override {
    e.trace().SetRecording(true);
    RegisterTouchDetector(e);
  }

  // Starts the game at the bootstrap, which loads the level; returns once the level has had
  // its before-first-frame steps. A second level follows, so that the first is not the last.
  void Load(const LevelPlan& plan) {
    e.SetBuild({BootstrapEntry(), LevelEntry(plan), LevelEntry(plan, "next")});
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    Frame();  // the bootstrap sends the game to scene 1
    ASSERT_EQ(e.activeSceneBuildIndex(), 1);
    Frame();  // the level's before-first-frame steps
    e.trace().ClearRecorded();
  }

  void Frame() { e.Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void RunSeconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Runs one frame with step called inside it (at input time), as a tap's or a tween's
  // call-back would be; scene loads it asks for take effect at the end of that frame.
  void InFrame(const std::function<void()>& step) {
    bool done = false;
    e.inputHook = [&] {
      if (done) return;
      done = true;
      step();
    };
    Frame();
    e.inputHook = nullptr;
  }

  Guzik* Button(const std::string& name) {
    for (Guzik* g : e.FindObjectsOfType<Guzik>())
      if (g->gameObject().name() == name) return g;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  bool Pressed(const std::string& name) { return Button(name)->pressed; }
  PressedCubeSpriteScript& Sprite(const std::string& name) { return *Button(name)->pressedSprite; }
  // Frames until the button's pressed sprite starts its punch (its scale leaves 1), or -1.
  std::vector<int> PunchStarts(const std::vector<std::string>& names, int frames) {
    std::vector<int> starts(names.size(), -1);
    for (int f = 1; f <= frames; ++f) {
      Frame();
      for (size_t i = 0; i < names.size(); ++i)
        if (starts[i] < 0 && Sprite(names[i]).transform().localScale().x != 1.0f) starts[i] = f;
    }
    return starts;
  }
  // An accepted touch of the button: the solution manager, the feature's rules, the check.
  void Touch(const std::string& name) { Button(name)->OnClickBox(); }
  void Touch(std::initializer_list<const char*> names) {
    for (const char* n : names) Touch(n);
  }

  SolutionManager& Solution() { return *SolutionManager::Get(); }
  FeatureShapeManager& Shapes() { return *FeatureShapeManager::Get(); }

  // Trace events of a type, optionally with a string field of a given value.
  int Count(const std::string& type, const std::string& key = "", const std::string& value = "") {
    int n = 0;
    for (const engine::TraceEvent& ev : e.trace().recorded()) {
      if (ev.type != type) continue;
      if (!key.empty()) {
        const engine::TraceValue* v = ev.Find(key);
        const std::string* s = v ? std::get_if<std::string>(&v->value) : nullptr;
        if (!s || *s != value) continue;
      }
      ++n;
    }
    return n;
  }
  int Sounds(const std::string& group) { return Count("sound", "group", group); }
  std::vector<const engine::TraceEvent*> SoundEvents(const std::string& group) {
    std::vector<const engine::TraceEvent*> out;
    for (const engine::TraceEvent& ev : e.trace().recorded()) {
      if (ev.type != "sound") continue;
      const engine::TraceValue* v = ev.Find("group");
      const std::string* s = v ? std::get_if<std::string>(&v->value) : nullptr;
      if (s && *s == group) out.push_back(&ev);
    }
    return out;
  }
  std::vector<const engine::TraceEvent*> Events(const std::string& type) {
    std::vector<const engine::TraceEvent*> out;
    for (const engine::TraceEvent& ev : e.trace().recorded())
      if (ev.type == type) out.push_back(&ev);
    return out;
  }
};

inline double Number(const engine::TraceEvent& ev, const std::string& key) {
  const engine::TraceValue* v = ev.Find(key);
  if (!v) return -1;
  if (auto* d = std::get_if<double>(&v->value)) return *d;
  if (auto* i = std::get_if<int>(&v->value)) return *i;
  return -1;
}

}  // namespace rules_test
