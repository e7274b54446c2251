// An inert click area: it takes pointer clicks on its object and does nothing with them.
#pragma once

#include "platform/scene/Component.h"
#include "platform/widgets/UiWidgets.h"

class fullclick : public engine::Component, public engine::UiClickHandler {
 public:
  void OnPointerClick() override;
};
