// The feature component that sits on a button's object and applies its feature's rules.
#pragma once

#include "core/Enums.h"

class Guzik;

class IGuzikFeature {
 public:
  virtual ~IGuzikFeature() = default;
  virtual Guzik* GetGuzik() = 0;
  // A constant of the component class.
  virtual EFeatureType GetFeatureType() = 0;
  // The button was tapped and passed its tests.
  virtual void OnClick() = 0;
};
