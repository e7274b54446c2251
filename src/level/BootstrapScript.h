// Scene 0: sets the frame rate and input mode and sends the player where they left off.
#pragma once

#include "platform/scene/Component.h"

class BootstrapScript : public engine::Component {
 public:
  // The bootstrap kept alive across scene loads, or null (a level opened on its own).
  static BootstrapScript* Get();

  // 60 frames per second, one finger, the resumed level; then the object outlives scene loads.
  void Start() override;
  // Loads the stored "last_level", or the first level when there is none.
  void StartNextLevel();

  // The scene StartNextLevel loads. A stored level outside the build (a file from an older
  // build, or edited by hand) starts the first level instead of leaving the player in scene 0.
  static int ResumeSceneIndex(int storedLastLevel, int activeSceneIndex, int sceneCount);
};
