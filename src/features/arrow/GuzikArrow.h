// Feature component of an arrow button: its circle, single or double, and whether its circle's
// run starts here. The arrow points along the button's up axis.
#pragma once

#include "core/Enums.h"
#include "input/IGuzikFeature.h"
#include "platform/scene/Component.h"

class EdgeDetectorRaycastPoint;
class LastTouchedArrow;

class GuzikArrow : public engine::Component, public IGuzikFeature {
 public:
  Guzik* guzik = nullptr;                           // the button on the same object
  EdgeDetectorRaycastPoint* raycastPoint = nullptr;  // among the children
  EGuzikArrowType arrowType = EGuzikArrowType::CIRCLE_ONE;  // level data
  int skip = 1;                                             // level data: 1 single, 2 double
  LastTouchedArrow* lastTouchedArrowSprite = nullptr;       // among the children
  bool isStartingArrow = false;                             // level data

  // Finds its companions; a starting arrow shows the start sprite of its circle and kind.
  void Awake() override;

  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::ARROW; }
  EGuzikArrowType GetArrowType() const { return arrowType; }
  int GetSkip() const { return skip; }
  EdgeDetectorRaycastPoint* GetRaycastPoint() const { return raycastPoint; }
  LastTouchedArrow* GetLastTouchedArrow() const { return lastTouchedArrowSprite; }
  // Hands the touch to the arrow rules.
  void OnClick() override;

  // An arrow hidden in a closed inner cube is invisible to arrow paths.
  void DisableArrowInInnerCube();
  void EnableArrowInInnerCube();

  // Level-authoring tool: the other circle, and the arrow sprite that shows it.
  void CallToggleArrowTypeInEditor();
};
