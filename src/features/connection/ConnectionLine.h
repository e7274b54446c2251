// A connection-line piece: a touchable that turns by a quarter turn about its own up, and the
// walks that decide whether its network is closed, which glow it and opens its terminators.
#pragma once

#include <vector>

#include "input/ITouchable.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class BoxCollider;
}
class ConnectionLineNode;
class ConnectionLinePodkladka;
class CylinderGlowScript;
class GuzikTouchBlock;
class LineHalfGlowScript;
class LineHalfScript;

class ConnectionLine : public engine::Component, public ITouchable {
 public:
  static constexpr float kTurnSeconds = 0.3f;
  static constexpr float kTurnDegrees = 90;
  static constexpr float kTurnVolume = 0.4f;
  static constexpr float kTurnPitch = 1.3f;
  // A terminator's button must sit this close to the piece's centre.
  static constexpr float kButtonDistance = 0.2f;
  // The camera test looks at the point this far out along the piece's right.
  static constexpr float kVisibilityOffset = 0.2f;
  static constexpr float kRayLength = 200;

  ConnectionLinePodkladka* podkladka = nullptr;
  bool isRotating = false;
  bool isRotable = true;     // level data
  bool isTerminator = false;  // level data
  std::vector<ConnectionLineNode*> nodes;
  engine::BoxCollider* collider = nullptr;
  // Terminator only: the block of the button under the piece (another object).
  engine::Handle<GuzikTouchBlock> guzikTouchBlock;
  bool wasChecked = false;
  bool isClosedConnection = false;  // kept for its accessors; the update pass does not use it
  std::vector<LineHalfGlowScript*> lineGlows;
  std::vector<CylinderGlowScript*> cylinderGlows;
  bool cylinderGlowsCollected = false;
  bool isVisible = true;
  std::vector<LineHalfScript*> lineHalfs;
  engine::Vector3 currentUp;
  engine::Vector3 upTester;
  bool shouldAdjustDownPosition = false;

  // Collects the ends, pad, halves and glows below the piece; a fixed piece hides its pad.
  void Awake() override;
  // Reads the piece's facing, collects the cylinder glows; a terminator finds its button's block
  // and stops being tappable.
  void Start() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;
  bool IsInSight() override;

  // The quarter turn; ignored while turning or when the piece is fixed.
  void OnMouseDownX();
  void OnRotationComplete();
  // Closed-network test started from this piece (non-terminators only).
  void CheckLinesClosed();
  // One depth-first step of the test; allNodesPaired ends up holding the last end's answer only.
  void CheckNodesClosed(bool& allNodesPaired, std::vector<ConnectionLine*>& connectionLines);
  void UnLockGuziki();
  void UnLockGuzikiForward();
  void LockGuzik();
  void GlowLines();
  void UnGlowLines();
  // Shows or hides the piece and its ends; hidden ends lose their partners. No update pass.
  void HandleVisibilityChange(bool isVisibleIn);
  // Camera test of the piece; the answer is kept in isVisible.
  bool IsVisible();
  void CallOnMouseClick();
  // A walk over the terminator's network that presses nothing: what pressing connected
  // buttons should do is not settled, and nothing calls these.
  void PressConnectedButtons(bool didWeClickOnButton);
  void PressConnectedButtonsForward(bool didWeClickOnButton);

  bool IsTerminator() const { return isTerminator; }
  bool WasChecked() const { return wasChecked; }
  void SetWasChecked(bool state) { wasChecked = state; }
  bool IsClosedConnection() const { return isClosedConnection; }
  void SetClosedConnection(bool state) { isClosedConnection = state; }

 private:
  // Opens the block of a terminator: connected, slid out.
  void OpenTouchBlock();
};
