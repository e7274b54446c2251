// Level scenes built in code for the order, math and jigsaw rules: a camera with its camera
// manager, the solution manager and every rules object (as the level template has them), and a
// row of boxes with one button each.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "content/FacePlacement.h"
#include "features/blackwhite/BoxScript.h"
#include "features/jigsaw/FeatureJigsawManager.h"
#include "features/jigsaw/GuzikJigsaw.h"
#include "features/math/FeatureMathManager.h"
#include "features/math/GuzikMath.h"
#include "features/order/FratureOrderManager.h"
#include "features/order/GuzikOrder.h"
#include "features/shape/FeatureShapeManager.h"
#include "features/shape/GuzikShape.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/TouchDetector.h"
#include "level/BootstrapScript.h"
#include "level/Camera_Manager.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace features_test {

constexpr float kFrame = 1.0f / 60.0f;
using Sign = MathObject::MathObjectType;

enum class Kind { Order, Math, Jigsaw, Shape };

// One button, alone on its own box.
struct ButtonPlan {
  std::string name;
  Kind kind = Kind::Order;
  bool black = false;  // the box under it
  EGuzikOrderType orderType = EGuzikOrderType::BAR;
  int order = 0;
  int number = 0;
  Sign sign = Sign::None;
  int jigsawType = 0;
};

inline ButtonPlan Bar(std::string n, int order, bool black = false) {
  return {std::move(n), Kind::Order, black, EGuzikOrderType::BAR, order};
}
inline ButtonPlan Circle(std::string n, int order, bool black = false) {
  return {std::move(n), Kind::Order, black, EGuzikOrderType::CIRCLE, order};
}
inline ButtonPlan Push(std::string n, int order, bool black = false) {
  return {std::move(n), Kind::Order, black, EGuzikOrderType::PUSH, order};
}
inline ButtonPlan PushBack(std::string n) { return {std::move(n), Kind::Order, false, EGuzikOrderType::PUSH_BACK}; }
inline ButtonPlan Num(std::string n, int value) {
  ButtonPlan b{std::move(n), Kind::Math};
  b.number = value;
  return b;
}
inline ButtonPlan Op(std::string n, Sign sign) {
  ButtonPlan b{std::move(n), Kind::Math};
  b.sign = sign;
  return b;
}
inline ButtonPlan Piece(std::string n, int type, bool black = false) {
  ButtonPlan b{std::move(n), Kind::Jigsaw, black};
  b.jigsawType = type;
  return b;
}
// A shape button that no test touches: the shape feature stays unsolved, so the level never
// finishes and the scene under test stays loaded.
inline ButtonPlan KeepOpen() { return {"Keep", Kind::Shape}; }

using Level = std::vector<ButtonPlan>;

inline void BuildLevel(engine::Scene& s, const Level& buttons) {
  engine::GameObject& cam = s.CreateObject("Main Camera");
  cam.SetTag("Cam_1");
  cam.transform().SetPosition({0, 0, -20});
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<Camera_Manager>();
  s.CreateObject("SolutionManager").AddComponent<SolutionManager>();
  s.CreateObject("FeatureShapeManager").AddComponent<FeatureShapeManager>();
  s.CreateObject("FratureOrderManager").AddComponent<FratureOrderManager>();
  s.CreateObject("FeatureMathManager").AddComponent<FeatureMathManager>();
  s.CreateObject("FeatureJigsawManager").AddComponent<FeatureJigsawManager>();

  engine::GameObject& par = s.CreateObject("Par");
  par.transform().SetLocalRotation(content::AssemblyRotation());
  const content::Face* face = content::FindFace("right");
  for (size_t i = 0; i < buttons.size(); ++i) {
    const ButtonPlan& b = buttons[i];
    engine::GameObject& box = s.CreateObject("Box " + b.name, &par.transform());
    box.SetTag("Box");
    // Far enough apart that no box hides another's buttons.
    box.transform().SetLocalPosition({3.0f * static_cast<float>(i), 0, 0});
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<BoxScript>().isBlack = b.black;

    engine::GameObject& button = s.CreateObject(b.name, &box.transform());
    button.transform().SetLocalPosition(face->normal * 0.5f);
    button.transform().SetLocalRotation(content::FaceRotation(*face, 0));
    button.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
    button.AddComponent<engine::BoxCollider>();
    button.AddComponent<Guzik>();
    switch (b.kind) {
      case Kind::Order: {
        auto& o = button.AddComponent<GuzikOrder>();
        o.orderType = b.orderType;
        o.order = b.order;
        break;
      }
      case Kind::Math: {
        auto& m = button.AddComponent<GuzikMath>();
        m.number = b.number;
        m.sign = b.sign;
        break;
      }
      case Kind::Jigsaw:
        button.AddComponent<GuzikJigsaw>().type = b.jigsawType;
        break;
      case Kind::Shape:
        button.AddComponent<GuzikShape>().type = EGuzikShapeType::TRIANGLE;
        break;
    }
    engine::GameObject& sprite = s.CreateObject("PressedSprite", &button.transform());
    sprite.AddComponent<engine::SpriteRenderer>("pressed_sprite");
    sprite.AddComponent<PressedCubeSpriteScript>();
  }
}

class FeatureFixture : public ::testing::Test {
 protected:
  engine::Engine e;

  void SetUp() override {
    e.trace().SetRecording(true);
    e.resources().RegisterTemplate("Prefabs/TouchDetector", [](engine::Scene& s, engine::Transform* parent) {
      engine::GameObject& o = s.CreateObject("TouchDetector", parent);
      o.SetTag("TouchDetector");
      o.AddComponent<engine::BoxCollider>();
      o.AddComponent<TouchDetector>();
      return &o;
    });
  }

  // Starts at a bootstrap scene, which sends the game to the level; returns once the level has
  // had its before-first-frame steps, with the trace cleared. A copy of the level follows it, so
  // that it is not the last level.
  void Load(const Level& level) {
    LoadBuilt([level](engine::Scene& s) { BuildLevel(s, level); });
  }

  // The same for a level that `build` makes.
  void LoadBuilt(const std::function<void(engine::Scene&)>& build) {
    auto entry = [build](std::string name) {
      return engine::SceneEntry{std::move(name), [build](engine::Scene& s, std::string&) {
                                  build(s);
                                  return true;
                                }};
    };
    engine::SceneEntry bootstrap{"bootstrap", [](engine::Scene& s, std::string&) {
                                   s.CreateObject("Bootstrap").AddComponent<BootstrapScript>();
                                   return true;
                                 }};
    e.SetBuild({bootstrap, entry("level"), entry("next")});
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    Frame();
    ASSERT_EQ(e.activeSceneBuildIndex(), 1);
    Frame();
    e.trace().ClearRecorded();
  }

  void Frame() { e.Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void RunSeconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  Guzik* Button(const std::string& name) {
    for (Guzik* g : e.FindObjectsOfType<Guzik>())
      if (g->gameObject().name() == name) return g;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  bool Pressed(const std::string& name) { return Button(name)->pressed; }
  template <class F>
  F* FeatureOf(const std::string& name) {
    return Button(name)->gameObject().GetComponent<F>();
  }
  // An accepted touch, as a tap that passed the button's own tests: the solution manager, the
  // feature's rules, the completion check. No frame runs.
  void Touch(const std::string& name) { Button(name)->OnClickBox(); }
  // Touches one after another, with time between them for the camera flashes to end (a flash
  // asked for while one runs is dropped) and the refusal flash to finish.
  void Taps(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) RunSeconds(0.6f);
      Touch(names[i]);
    }
  }

  SolutionManager& Solution() { return *SolutionManager::Get(); }
  FratureOrderManager& Order() { return *FratureOrderManager::Get(); }
  FeatureMathManager& Math() { return *FeatureMathManager::Get(); }
  FeatureJigsawManager& Jigsaw() { return *FeatureJigsawManager::Get(); }

  // The names of the pressed buttons of the level.
  std::set<std::string> PressedSet() {
    std::set<std::string> out;
    for (Guzik* g : e.FindObjectsOfType<Guzik>())
      if (g->pressed) out.insert(g->gameObject().name());
    return out;
  }

  // Trace events of a type, optionally with a string field of a given value.
  std::vector<const engine::TraceEvent*> Events(const std::string& type, const std::string& key = "",
                                                const std::string& value = "") {
    std::vector<const engine::TraceEvent*> out;
    for (const engine::TraceEvent& ev : e.trace().recorded()) {
      if (ev.type != type) continue;
      if (!key.empty()) {
        const engine::TraceValue* v = ev.Find(key);
        const std::string* s = v ? std::get_if<std::string>(&v->value) : nullptr;
        if (!s || *s != value) continue;
      }
      out.push_back(&ev);
    }
    return out;
  }
  int Count(const std::string& type, const std::string& key = "", const std::string& value = "") {
    return static_cast<int>(Events(type, key, value).size());
  }
  int Sounds(const std::string& group) { return Count("sound", "group", group); }
  int Flashes(const std::string& kind) { return Count("flash", "kind", kind); }
  // The volumes at which a group was asked to play, in order.
  std::vector<double> Volumes(const std::string& group) {
    std::vector<double> out;
    for (const engine::TraceEvent* ev : Events("sound", "group", group)) out.push_back(Number(*ev, "volume"));
    return out;
  }

  static double Number(const engine::TraceEvent& ev, const std::string& key) {
    const engine::TraceValue* v = ev.Find(key);
    if (!v) return -1;
    if (auto* d = std::get_if<double>(&v->value)) return *d;
    if (auto* i = std::get_if<int>(&v->value)) return *i;
    return -1;
  }

  // Frames after now at which each button's pressed-state sprite starts its blink punch
  // (its scale leaves 1), watched for `seconds`; -1 for a button that did not blink.
  std::vector<int> BlinkStartFrames(const std::vector<std::string>& names, float seconds) {
    std::vector<engine::Transform*> sprites;
    for (const std::string& n : names) sprites.push_back(Button(n)->transform().Find("PressedSprite"));
    std::vector<int> start(names.size(), -1);
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int f = 1; f <= frames; ++f) {
      Frame();
      for (size_t i = 0; i < sprites.size(); ++i)
        if (start[i] < 0 && sprites[i] && sprites[i]->localScale().x > 1.0001f) start[i] = f;
    }
    return start;
  }
};

}  // namespace features_test
