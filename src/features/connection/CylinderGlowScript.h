// The glowing cylinder of a line half (made from "Prefabs/CylinderGlow"): transparent while the
// network is open, a warm glow while it is closed.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Material;
class MeshRenderer;
}

class CylinderGlowScript : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr const char* kFadeInMaterial = "Materials/ConnectionLineCONNECTED";
  static constexpr const char* kBasicMaterial = "Materials/ConnectionLineNOT_CONNECTED";

  engine::MeshRenderer* renderer = nullptr;
  engine::Color colorFadeIn;
  engine::Color colorFadeOut;
  std::shared_ptr<engine::Material> fadeInMaterial;
  std::shared_ptr<engine::Material> basicMaterial;  // loaded, never applied

  // Takes its own copy of the glow material and starts transparent.
  void Awake() override;
  void FadeIn();
  void FadeOut();
  // Keeps the glow material: the transparent colour already hides it.
  void RevertToBasicMaterial() {}
};
