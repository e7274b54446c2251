// One half of a piece's line, from the centre out to an end: it owns the glowing cylinder and
// places its end sphere a little lower while the half points at the lower face.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}
class CylinderScript;
class SphereOutScript;

class LineHalfScript : public engine::Component {
 public:
  static constexpr const char* kCylinderGlowTemplate = "Prefabs/CylinderGlow";
  // Half of the piece's 0.3 s turn.
  static constexpr float kBeforeRotateDelay = 0.15f;

  engine::SpriteRenderer* spriteRenderer = nullptr;
  engine::Vector3 currentUp;
  engine::Vector3 downTester;
  engine::Vector3 rightTester;
  CylinderScript* cylinder = nullptr;
  SphereOutScript* sphereOut = nullptr;
  engine::Handle<engine::GameObject> myCylinderGlow;

  // Finds its parts and makes the glowing cylinder.
  void Awake() override;
  // Hides its own sprite, places the sphere, and fits the glowing cylinder to the piece's kind.
  void Start() override;

  void UpdateDownPositions();
  // Places the sphere for the direction the half will have after the turn, halfway through it.
  void UpdateDownPositionsBeforeRotate();
};
