/*
 * Keeps a text showing the active level's number, and fades it on request. Awake finds the text
 * that the other methods use, and Refresh rewrites it only when the scene index or count has
 * changed.
 */
#include "ui/LevelNumberText.h"

#include "platform/Engine.h"
#include "platform/widgets/UiSystem.h"
#include "platform/widgets/UiWidgets.h"
#include "ui/InnerImageScript.h"

std::string LevelNumberText::Caption(int buildIndex, int sceneCount) {
  // The bootstrap scene is not a level: it shows nothing.
  if (buildIndex < 1 || sceneCount < 2) return "";
  // Build index 7 of 41 scenes gives "7 / 40".
  return std::to_string(buildIndex) + " / " + std::to_string(sceneCount - 1);
}

void LevelNumberText::Awake() { text = engine::HandleOf(gameObject().GetComponent<engine::UiText>()); }

void LevelNumberText::Start() {
  if (engine::UiText* t = text.get()) {
    engine::SetAlphaNow(*t, 0);
    // A transparent graphic still catches the pointer, so the hidden caption would otherwise block
    // widgets beneath it.
    t->raycastTarget = false;
  }
  Refresh();
}

void LevelNumberText::Update() { Refresh(); }

void LevelNumberText::Refresh() {
  engine::Engine& e = engine();
  const int index = e.activeSceneBuildIndex(), count = e.sceneCountInBuildSettings();
  if (index == shownIndex_ && count == shownCount_) return;
  shownIndex_ = index;
  shownCount_ = count;
  if (engine::UiText* t = text.get()) t->text = Caption(index, count);
}

void LevelNumberText::FadeIn() {
  Refresh();
  if (engine::UiText* t = text.get()) engine::FadeAlpha(*t, 1, InnerImageScript::kFadeSeconds);
}

void LevelNumberText::FadeOut() {
  if (engine::UiText* t = text.get()) engine::FadeAlpha(*t, 0, InnerImageScript::kFadeSeconds);
}
