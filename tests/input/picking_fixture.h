// Scenes for the touch-picker tests: a camera at z = -20 looking along +Z, touchables and boxes
// placed on the line under the pointer, and the real "Prefabs/TouchDetector" template.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/ContentLoader.h"
#include "core/LayersAndTags.h"
#include "input/ITouchable.h"
#include "input/TouchDetector.h"
#include "input/TouchManager.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

namespace picktest {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Tag = LayersAndTags::Tag;

// Something the player can tap, with an optional enlarged detector made as the button makes its own.
class TestTouchable : public engine::Component, public ITouchable {
 public:
  explicit TestTouchable(Vector3 detectorScale = Vector3::Zero()) : detectorScale_(detectorScale) {}
  int clicks = 0;
  TouchDetector* detector = nullptr;

  void Awake() override {
    if (detectorScale_ == Vector3::Zero()) return;
    engine::Transform& t = transform();
    GameObject* d = engine().resources().Instantiate("Prefabs/TouchDetector", &t, t.position(), t.rotation());
    ASSERT_NE(d, nullptr);
    d->transform().SetLocalScale(detectorScale_);
  }
  void OnClick() override { ++clicks; }
  engine::Transform& GetTransform() override { return transform(); }
  void SetTouchDetector(TouchDetector* touchDetectorIn) override { detector = touchDetectorIn; }

 private:
  Vector3 detectorScale_;
};

class PickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), &error)) << error;
    GameObject& cam = e.activeScene().CreateObject("Camera");
    cam.SetTag("Cam_1");
    cam.transform().SetPosition({0, 0, -20});
    camera = &cam.AddComponent<engine::Camera>();
    cam.AddComponent<Camera_Manager>();
    e.activeScene().CreateObject("TouchManager").AddComponent<TouchManager>();
  }

  // An object with a unit-cube collider scaled to size.
  GameObject& Solid(const std::string& name, const char* tag, Vector3 position, Vector3 size) {
    GameObject& o = e.activeScene().CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(size);
    o.AddComponent<engine::BoxCollider>();
    return o;
  }
  TestTouchable& Touchable(const std::string& name, Vector3 position, Vector3 size,
                           Vector3 detectorScale = Vector3::Zero()) {
    GameObject& o = e.activeScene().CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(size);
    o.AddComponent<engine::BoxCollider>();
    auto& t = o.AddComponent<TestTouchable>(detectorScale);
    o.SetTag(Tag::GUZIK);
    return t;
  }

  // Presses the pointer for one frame at the screen point of a world position.
  void TapAt(Vector3 world) {
    Vector3 p = camera->WorldToScreenPoint(world);
    TapAtPixel({p.x, p.y});
  }
  void TapAtPixel(Vector2 pixel) {
    e.input().pointerDown = true;
    e.input().pointerPosition = pixel;
    e.Frame(1.0f / 60);
    e.input().pointerDown = false;
  }
  void Frame() { e.Frame(1.0f / 60); }

  engine::Engine e;
  engine::Camera* camera = nullptr;
};

}  // namespace picktest
