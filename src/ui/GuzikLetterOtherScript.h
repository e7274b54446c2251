// Holds a letter for a level object; nothing in the game reads it.
#pragma once

#include <string>

#include "platform/scene/Component.h"

class GuzikLetterOtherScript : public engine::Component {
 public:
  std::string letter = "X";  // level data
};
