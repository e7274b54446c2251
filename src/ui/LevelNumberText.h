// The open menu's "where am I": the level's number and the count of levels ("7 / 40"). Hidden
// while the menu is closed; fades with the menu's buttons.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiText;
}

class LevelNumberText : public engine::Component {
 public:
  engine::Handle<engine::UiText> text;  // the text on this object, looked up when made

  // "N / M": the active scene's build index over the number of levels (scene 0 is not one).
  static std::string Caption(int buildIndex, int sceneCount);

  void Awake() override;
  void Start() override;
  // Keeps the caption right when a level changes while the menu is open.
  void Update() override;
  void FadeIn();
  void FadeOut();

 private:
  void Refresh();
  int shownIndex_ = -1;
  int shownCount_ = -1;
};
