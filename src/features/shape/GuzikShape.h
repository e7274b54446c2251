// Feature component of a shape button.
#pragma once

#include "core/Enums.h"
#include "input/IGuzikFeature.h"
#include "platform/scene/Component.h"

class GuzikShape : public engine::Component, public IGuzikFeature {
 public:
  EGuzikShapeType type = EGuzikShapeType::TRIANGLE;  // level data
  // The button on the same object.
  Guzik* guzik = nullptr;

  void Awake() override;

  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::SHAPE; }
  EGuzikShapeType GetShapeType() const { return type; }
  // Hands the touch to the shape rules, unless the button's group is already complete.
  void OnClick() override;
};
