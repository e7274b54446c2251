// A box of the assembly with a shown and a hidden place. Opener buttons send it from one to the
// other; while it is hidden the buttons and rotators on it are shrunk to nothing and refuse taps.
//
// "Second state" is the state opposite to the initial one (isInitVisible): for a cube that starts
// shown, going into its second state hides it.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Ease.h"

namespace engine {
class Transform;
}
class Guzik;
class Rotator;
class GuzikInnerCubePress;

class InnerCube : public engine::Component {
 public:
  static constexpr float kMoveSeconds = 0.2f;
  static constexpr float kHideScaleSeconds = 0.08f;
  static constexpr float kGrowDelay = 0.1f;
  static constexpr float kGrowSeconds = 0.08f;
  static constexpr float kSoundVolume = 0.6f;
  // Ease of every position move, shared by all cubes.
  static constexpr engine::Ease moveEasing = engine::Ease::Linear;

  engine::Vector3 originalPosition;
  float moveDelay = 0;       // level data
  float hideDelay = 0;       // level data
  float moveUnits = 1;       // level data
  int inceptionLevel = -1;   // level data
  float hiddenScale = 0.9f;  // level data
  bool isOpened = false;     // level data
  bool isMoving = false;
  // Weak: buttons and rotators are other objects, which a level may remove.
  std::vector<engine::Handle<Guzik>> guziki;
  std::vector<engine::Handle<Rotator>> rotatory;
  bool isInitVisible = false;  // level data
  engine::Handle<GuzikInnerCubePress> guzikWyciskacz;
  engine::Vector3 positionWhenVisible, positionWhenHidden;            // level data (authoring)
  engine::Vector3 localPositionWhenVisible, localPositionWhenHidden;  // level data
  bool detachAfterStartLevel = false;                                 // level data
  engine::Handle<engine::Transform> parentToDetachTo;                 // level data
  engine::Handle<engine::Transform> originalParentToDetachOnLevelFinish;

  // Records the original parent and position and collects the buttons and rotators on it.
  void Awake() override;
  // A cube that starts hidden takes its hidden scale and hides its buttons and rotators.
  void Start() override;

  // Starts a move: hide false asks for the second state, true for the initial state; isLast marks
  // the last cube of the opener's list. Ignored while a move or its delay runs.
  void OnClick(bool hide, bool isEntangledClick, bool isLast);
  bool IsMoving() const { return isMoving; }
  bool IsInitVisible() const { return isInitVisible; }
  int GetInceptionLevel() const { return inceptionLevel; }
  float GetDelay() const { return moveDelay; }
  void SetDelay(float delay) { moveDelay = delay; }
  void SetHideDelay(float delay) { hideDelay = delay; }
  float GetHideDelay() const { return hideDelay; }
  void SetButton(GuzikInnerCubePress* button);
  // Once per press, from the last cube when it ends shown: black boxes, colour rules, edge nodes.
  void CheckBlackBoxes();
  void CheckBlackBoxesInGuziki();
  void DetachFromParent();
  void AttachToOriginalParent();
  bool IsOnPositionWhenVisible() const;
  // True while the cube rests in (or moves towards) its hidden place.
  bool IsHidden() const { return hiddenNow; }

  // Level-authoring tools.
  void StorePositionWhenVisible();
  void StorePositionWhenHidden();
  void RevertToVisiblePosition();
  void RevertToHiddenPosition();
  void OnClickInEditor();
  void MoveToSecondStatePositionInEditor();
  void MoveToDefaultStatePositionInEditor();
  void ToggleActiveButtonInEditor();

 private:
  void OpenInnerCubeCO(float delay, bool hide, bool isEntangledClick, bool isLast);
  void OpenInnerCube(bool hide, bool isEntangledClick, bool isLast);
  void OnMoveCompleteNew(bool hide, bool isLast);
  void OnMoveComplete(bool hide, bool isLast);
  void SetInnerVisible(bool visible);

  // Where the cube's last move sends it; the initial state before any move.
  bool hiddenNow = false;
};
