// A box of an assembly. For now its data: the colour it has (level data). Buttons read it
// through a ray into the box under them.
#pragma once

#include "platform/scene/Component.h"

class BoxScript : public engine::Component {
 public:
  bool isBlack = false;               // level data
  bool leaveScaleFromEditor = false;  // level data; read by nothing

  bool IsBlack() const { return isBlack; }
};
