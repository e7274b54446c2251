/*
 * Equips a line half with its glow and moves its end sphere between two places according to where
 * the half points. Awake finds the parts and creates the glow, and Start fits them to the piece.
 * Later calls compare the rounded up vector with a fixed direction: downTester for now,
 * rightTester for after a turn. The cylinder's setters are empty, so only the sphere moves.
 */
#include "features/connection/LineHalfScript.h"

#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "core/MathHelper.h"
#include "features/connection/ConnectionLine.h"
#include "features/connection/CylinderScript.h"
#include "features/connection/SphereOutScript.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using engine::Vector3;

// One decimal hides the tiny errors a rotation leaves: an up vector of (0, -0.7071, -0.7071)
// becomes (0, -0.7, -0.7) and can equal downTester.
Vector3 Rounded(Vector3 v) { return {MathHelper::Round(v.x, 1), MathHelper::Round(v.y, 1), MathHelper::Round(v.z, 1)}; }

// A terminator's glow covers only the stretch between its button and the end.
constexpr Vector3 kTerminatorGlowPosition{0, 0.364f, 0};
constexpr Vector3 kTerminatorGlowScale{0.07f, 0.14f, 0.07f};
constexpr Vector3 kGlowPosition{0, 0.25f, 0};

}  // namespace

void LineHalfScript::Awake() {
  engine::GameObject& self = gameObject();
  cylinder = self.GetComponentInChildren<CylinderScript>();
  sphereOut = self.GetComponentInChildren<SphereOutScript>();
  downTester = {0, -0.7f, -0.7f};
  rightTester = {0.7f, 0.5f, -0.5f};
  spriteRenderer = self.GetComponent<engine::SpriteRenderer>();
  // Placed at that world point on purpose; Start moves it to its place on the half.
  myCylinderGlow = engine::Handle<engine::GameObject>();
  if (engine::GameObject* glow =
          engine().resources().Instantiate(kCylinderGlowTemplate, &transform(), kGlowPosition, transform().rotation()))
    myCylinderGlow = glow->handle();
}

void LineHalfScript::Start() {
  if (spriteRenderer) {
    spriteRenderer->sortingOrder = 1;
    spriteRenderer->material()->SetColor(ColorHelper::hexToColor(ColorConfig::CONNECTION_LINE_TOUCH_LOCK));
    spriteRenderer->enabled = false;
  }
  UpdateDownPositions();
  engine::GameObject* glow = myCylinderGlow.get();
  if (!glow) return;
  // The piece sits two levels above the half; if either level or the component is missing, the
  // glow gets the ordinary place.
  engine::Transform* halves = transform().parent();
  engine::Transform* pieceNode = halves ? halves->parent() : nullptr;
  ConnectionLine* piece = pieceNode ? pieceNode->gameObject().GetComponent<ConnectionLine>() : nullptr;
  if (piece && piece->IsTerminator()) {
    glow->transform().SetLocalPosition(kTerminatorGlowPosition);
    glow->transform().SetLocalScale(kTerminatorGlowScale);
  } else {
    glow->transform().SetLocalPosition(kGlowPosition);
  }
}

void LineHalfScript::UpdateDownPositions() {
  if (!cylinder) return;
  currentUp = Rounded(transform().up());
  if (currentUp == downTester) {
    cylinder->SetDownPosition();
    if (sphereOut) sphereOut->SetDownPosition();
  } else {
    cylinder->SetNormalPosition();
    if (sphereOut) sphereOut->SetNormalPosition();
  }
}

void LineHalfScript::UpdateDownPositionsBeforeRotate() {
  if (!cylinder) return;
  currentUp = Rounded(transform().up());
  // Tested now and captured by value, because the half has already turned partway when the delayed
  // call runs. rightTester is a quarter turn from downTester: 0.7*0 + 0.5*-0.7 + -0.5*-0.7 = 0.
  const bool downPosition = currentUp == rightTester;
  After(kBeforeRotateDelay, [this, downPosition] {
    if (downPosition) {
      cylinder->SetDownPosition();
      if (sphereOut) sphereOut->SetDownPosition();
    } else {
      cylinder->SetNormalPosition();
      if (sphereOut) sphereOut->SetNormalPosition();
    }
  });
}
