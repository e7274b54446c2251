// Feature component of a jigsaw button: one half of the pair of its type.
#pragma once

#include "input/IGuzikFeature.h"
#include "platform/scene/Component.h"

class GuzikJigsaw : public engine::Component, public IGuzikFeature {
 public:
  Guzik* guzik = nullptr;  // the button on the same object
  int type = 0;            // level data: the pair number; types 0 to 15 can be black-and-white

  // Finds the button on the same object.
  void Awake() override;

  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::JIGSAW; }
  int GetGuzikType() const { return type; }
  // Hands the touch to the jigsaw rules, unless the pair is already complete.
  void OnClick() override;
};
