// A portal button: links two of a level's up to three worlds. A tap switches from whichever of
// its two cameras is on to the other, sets the new world's music and blinks the background.
#pragma once

#include <memory>

#include "input/ITouchable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class Camera;
class Material;
class Renderer;
class Transform;
}  // namespace engine

class Guzik_Portal : public engine::Component, public ITouchable {
 public:
  static constexpr float kSquashSeconds = 0.1f;
  static constexpr float kCoolDownSeconds = 0.5f;
  static constexpr const char* kOutsideName = "Outside";

  int portalType = 1;  // level data: 1 links worlds 1-2, 2 links 1-3, 3 links 2-3
  engine::Handle<engine::Camera> cam1;
  engine::Handle<engine::Camera> cam2;
  std::shared_ptr<engine::Material> color_In;
  std::shared_ptr<engine::Material> color_Out;
  bool switched = false;
  engine::Handle<engine::Renderer> outside;
  bool isTeleporting = false;
  engine::Handle<TouchDetector> touchDetector;

  // Finds the cameras of the pair and makes the touch detector.
  void Awake() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;

  // Applies the pair's in or out material to the "Outside" child, alternately; bound to scene
  // events only, no game step calls it.
  void ColorSwitch();
  // The camera switch, the world's music, the blink and the cool-down.
  void Teleport();

  // Tags and material resources of a portal type; false for a type that links nothing.
  struct Pair {
    const char* cam1Tag;
    const char* cam2Tag;
    const char* colorIn;
    const char* colorOut;
  };
  static bool PairOfType(int type, Pair* out);

 private:
  void AsignCameras();
  void TeleportingFinished() { isTeleporting = false; }
};
