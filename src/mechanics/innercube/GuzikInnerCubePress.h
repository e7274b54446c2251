// The feature of an opener button: a press sends its inner cubes into their second state in a
// timed cascade (and starts its shape animators); the button then stays pressed for good.
// Two openers that name each other work as a two-way switch between two arrangements.
#pragma once

#include <vector>

#include "core/Enums.h"
#include "input/IGuzikFeature.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class InnerCube;
class ShapeAnimator;

class GuzikInnerCubePress : public engine::Component, public IGuzikFeature {
 public:
  static constexpr float kChainPressDelay = 0.05f;
  static constexpr float kGrabVolume = 0.6f;

  // One cube of the cascade as the schedule sees it: its authored level and initial state in,
  // its move and hide delays out.
  struct CubeDelays {
    int level = -1;
    bool visible = false;
    float move = 0;
    float hide = 0;
  };
  // The six passes over the list: move delays from the list order (or the nesting level), hide
  // delays from the move delays read backwards (or the depth below the deepest cube).
  static void ScheduleDelays(std::vector<CubeDelays>& cubes, float moveDelayDelta);

  Guzik* guzik = nullptr;
  std::vector<engine::Handle<InnerCube>> innerCubes;       // level data
  engine::Handle<GuzikInnerCubePress> entangledButton;     // level data
  std::vector<engine::Handle<ShapeAnimator>> shapeAnimators;  // level data
  bool isShapeAnimator = false;
  float moveDelayDelta = 0.15f;

  // Finds the button, registers with the cubes and writes their delays.
  void Awake() override;

  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::INNER_CUBE_OPENER; }
  void OnClick() override;
  // Sends every cube back to its initial state; the partner's press calls it.
  void OnClickHide();
  bool IsAnyInnerCubeMoving(bool checkEntangledButton) const;
  void CheckBlackBoxes();
  std::vector<InnerCube*> GetAllInnerCubes() const;

  // Level-authoring tools.
  void CallSwitchColorInEditor();
  void CallToggleEntangledButtonsInEditor();
  void CallStorePositionWhenVisibleInEditor();
  void SwitchToDefaultStateInEditor();
  void SwitchToSecondStateInEditor();
  void OnClickHideInEditor();

 private:
  void HandleGuzikChainPress(float delay);
  void UnPressWithDelayCO(float delay);
};
