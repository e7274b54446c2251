// Feature component of an order button: its kind (bars, circles, push, push-back) and number.
#pragma once

#include "core/Enums.h"
#include "input/IGuzikFeature.h"
#include "platform/scene/Component.h"

class GuzikOrder : public engine::Component, public IGuzikFeature {
 public:
  Guzik* guzik = nullptr;  // the button on the same object
  EGuzikOrderType orderType = EGuzikOrderType::BAR;  // level data
  int order = 0;                                     // level data; only compared with <

  // Finds the button on the same object.
  void Awake() override;

  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::ORDER; }
  EGuzikOrderType GetOrderType() const { return orderType; }
  int GetOrder() const { return order; }
  // Hands the touch to the order rules, unless the whole feature is already solved.
  void OnClick() override;
};
