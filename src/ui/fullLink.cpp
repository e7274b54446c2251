/*
 * Takes the link out of play at Awake: its text, which may be missing, is hidden before the whole
 * object is deactivated.
 */
#include "ui/fullLink.h"

#include "platform/scene/GameObject.h"
#include "platform/widgets/Ui.h"

void fullLink::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  text = gameObject().GetComponentInChildren<engine::UiText>(true);
  if (text) {
    engine::SetAlphaNow(*text, 0);
    text->raycastTarget = false;
  }
  if (button) button->interactable = false;
  gameObject().SetActive(false);
}
