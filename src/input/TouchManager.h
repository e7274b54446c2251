// Turns a new primary-pointer press into at most one OnClick() per frame.
#pragma once

#include "platform/scene/Component.h"

class TouchManager : public engine::Component {
 public:
  void Update() override;
  // True when the pointer is over an interface widget.
  bool IsPointerOverUIObject();
};
