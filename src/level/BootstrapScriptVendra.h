// Scene 0 of the portal build: shows the portal's video, then starts the game as the
// bootstrap does.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class BootstrapScriptVendra : public engine::Component {
 public:
  // The video player's object (level data); deactivated when the video ends.
  engine::Handle<engine::GameObject> vp;
  // The clip it plays (level data).
  std::string clip = "Vendra Games";

  static BootstrapScriptVendra* Get();

  // Hides the menu button, listens for the end of the video and starts it.
  void Start() override;
  // Advances the video while it is waited for.
  void Update() override;
  void OnDestroy() override;

  void VendraGamesStart();

 private:
  void OnVideoEnd();
  void StopListening();
  int endListener_ = -1;
};
