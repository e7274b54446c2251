// A splash scene of the portal build: plays its video, then loads the first level.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class SplashVendra : public engine::Component {
 public:
  // The video player's object (level data).
  engine::Handle<engine::GameObject> vp;
  // The clip it plays (level data).
  std::string clip = "Vendra Games";

  // Listens for the end of the video and starts it.
  void Start() override;
  // Advances the video while it is waited for.
  void Update() override;
  void OnDestroy() override;

  // Loads scene 1 at once.
  void Load();

 private:
  void StopListening();
  int endListener_ = -1;
};
