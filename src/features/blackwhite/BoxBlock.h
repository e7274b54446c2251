// An obstacle on the assembly (tag "BoxBlock"): the tumbling cube stops in front of it. With
// hideMe it stays in place but is not drawn.
#pragma once

#include "platform/scene/Component.h"

class BoxBlock : public engine::Component {
 public:
  bool hideMe = false;  // level data

  void Awake() override;
};
