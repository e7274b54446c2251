// Scene 0: sets the frame rate and input mode and sends the player where they left off.
#pragma once

#include "platform/scene/Component.h"

class BootstrapScript : public engine::Component {
 public:
  static BootstrapScript* Get();
  void Start() override;
  void StartNextLevel();
};
