/*
 * Takes the link out of play at Awake, hiding the image on its own object before deactivating that
 * object.
 */
#include "ui/vendraLink.h"

#include "platform/scene/GameObject.h"
#include "platform/widgets/Ui.h"

void vendraLink::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = gameObject().GetComponent<engine::UiImage>();
  if (button) button->interactable = false;
  if (image) engine::SetAlphaNow(*image, 0);
  gameObject().SetActive(false);
}
