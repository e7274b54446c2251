// The button: pressed state, look, visibility test and the hand-over of taps to the rules.
#pragma once

#include <string>

#include "core/Enums.h"
#include "input/ITouchable.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class PressedCubeSpriteScript;
class IGuzikFeature;
class GuzikTouchBlock;
class TouchDetector;

class Guzik : public engine::Component, public ITouchable {
 public:
  enum class SortType { X_LEFT = 0, X_RIGHT = 1, Y_UP = 2, Y_DOWN = 3 };

  // Orders buttons by world position for the level-finish sweep.
  struct GuzikSort {
    SortType sortType;
    engine::Vector3 position;
    Guzik* guzik;
    GuzikSort(Guzik* guzikIn, SortType sortTypeIn);
    int CompareTo(const GuzikSort& other) const;
  };
  struct GuzikSortX {
    engine::Vector3 position;
    Guzik* guzik;
    int CompareTo(const GuzikSortX& other) const;
  };
  struct GuzikSortY {
    engine::Vector3 position;
    Guzik* guzik;
    int CompareTo(const GuzikSortY& other) const;
  };

  // Depth of a pressed and of a released button (local x scale).
  static constexpr float kPressedDepth = 0.07f;
  static constexpr float kReleasedDepth = 0.35f;
  // Local x of the body of a button pressed for good.
  static constexpr float kPressedForeverX = -0.4f;
  static constexpr float kSlideSeconds = 0.1f;
  static constexpr float kRayLength = 200;

  EGuzikType guzikType = EGuzikType::SHAPE;
  bool pressed = false;  // level data
  bool pressedForever = false;
  engine::Vector3 originalScale{0.35f, 0.5f, 0.5f};
  engine::Vector3 activeInInnerCubeScale{0.35f, 0.5f, 0.5f};
  bool isHiddenInInnerCube = false;
  PressedCubeSpriteScript* pressedSprite = nullptr;
  IGuzikFeature* guzikFeature = nullptr;
  EFeatureType featureType = EFeatureType::NONE;
  bool isTouchBlock = false;
  GuzikTouchBlock* touchBlock = nullptr;
  bool isBlack = false;
  bool isFeatureBlackAndWhite = false;
  bool unpressOnInnerCubeActivation = false;
  std::string BasicMesh;
  std::string CornerMesh;
  // The enlarged touch target; weak, since it becomes a sibling of the button.
  engine::Handle<TouchDetector> touchDetector;
  engine::Transform* buttonElements = nullptr;
  bool isVisible = false;
  engine::Vector3 localUp;  // level data; read by nothing

  // Tags and snaps the button, finds its companions, makes its touch detector, reads its box.
  void Awake() override;
  // A button with a touch block starts blocked.
  void Start() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;
  bool IsInSight() override;

  void PressThis();
  void UnPress();
  bool IsPressed() const { return pressed; }
  void Blink(float delay);
  void BlinkLevelFinish(float delay, engine::Color color, bool withSound);
  EFeatureType GetFeatureType() const { return featureType; }
  bool IsBlack() const { return isBlack; }
  bool IsFeatureBlackAndWhite() const { return isFeatureBlackAndWhite; }
  void SetIsFeatureBlackAndWhite(bool state) { isFeatureBlackAndWhite = state; }
  bool IsHiddenInInnerCube() const { return isHiddenInInnerCube; }
  // The face points to the camera and the point just in front of it is nearer to the camera
  // than the centre of every box the ray passes through; the answer is kept in isVisible.
  bool IsVisible();
  void DetectAndSetBlackBox();
  // Pressed for good by the button's inner-cube opener; always returns kPressedForeverX.
  float PressForever();
  void UnPressForever();
  void DeactivateInInnerCube();
  void ActivateInInnerCube();
  void SetTouchBlock(bool state);
  void OnClickExternalCall();
  // A press without the visibility, box-colour and touch-block tests (a tumbling cube landing).
  void OnClickBox();
  void CallPressed(bool isPressed);
  bool IsUnpressOnInnerCubeActivation() const { return unpressOnInnerCubeActivation; }

  // Level-authoring tools.
  void CallToggleTouchBlockerInEditor();
  void DetectParentBoxInEditor();
  void DeactivateInInnerCubeInEditor();
  void ActivateInInnerCubeInEditor();
  void ChangeMeshEdge();

 private:
  bool DetectBlackBox();
  void OnMouseDownX();
  void Click();
  void Pressed(bool isPressed, bool dontHandleTouchBlock);
};
