// A box of an assembly; for now the colour it starts with (level data).
#pragma once

#include "platform/scene/Component.h"

class BoxScript : public engine::Component {
 public:
  bool isBlack = false;  // level data
  bool IsBlack() const { return isBlack; }
};
