/*
 * Finds a button's picture by its marker component, so callers need not know the child's name or
 * depth.
 */
#include "ui/InnerImageScript.h"

#include "platform/scene/GameObject.h"
#include "platform/widgets/UiWidgets.h"

engine::Handle<engine::UiImage> InnerImageScript::FindImage(const engine::GameObject& button) {
  const InnerImageScript* marker = button.GetComponentInChildren<InnerImageScript>(true);
  if (!marker) return {};
  return engine::HandleOf(marker->gameObject().GetComponent<engine::UiImage>());
}
