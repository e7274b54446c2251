// Feature component of a math button: a number or an operator of an equation.
#pragma once

#include "features/math/MathObject.h"
#include "input/IGuzikFeature.h"
#include "platform/scene/Component.h"

class GuzikMath : public engine::Component, public IGuzikFeature {
 public:
  Guzik* guzik = nullptr;  // the button on the same object
  int number = 0;          // level data: the number of a number button
  MathObject::MathObjectType sign = MathObject::MathObjectType::None;  // level data
  MathObject mathObject;   // made from number and sign before the first frame

  // Finds the button on the same object.
  void Awake() override;
  void Start() override;

  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::MATH; }
  // Hands the touch to the math rules, unless the button belongs to a correct equation.
  void OnClick() override;
};
