/*
 * Turns trigger events into the visibility of a piece: a box that enters hides it and a box that
 * leaves shows it again, while other objects are ignored by their tag. Awake looks for the piece
 * on the direct parent only, and without one both events and taps do nothing.
 */
#include "features/connection/ConnectionLineVisibilityCheck.h"

#include "core/LayersAndTags.h"
#include "features/connection/ConnectionLine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"

void ConnectionLineVisibilityCheck::Awake() {
  engine::Transform* parent = transform().parent();
  connectionLineParent = parent ? parent->gameObject().GetComponent<ConnectionLine>() : nullptr;
}

void ConnectionLineVisibilityCheck::OnTriggerEnter(engine::BoxCollider& other) {
  if (connectionLineParent && other.gameObject().CompareTag(LayersAndTags::Tag::BOX))
    connectionLineParent->HandleVisibilityChange(false);
}

void ConnectionLineVisibilityCheck::OnTriggerExit(engine::BoxCollider& other) {
  if (connectionLineParent && other.gameObject().CompareTag(LayersAndTags::Tag::BOX))
    connectionLineParent->HandleVisibilityChange(true);
}

void ConnectionLineVisibilityCheck::OnMouseDownZ() {
  if (connectionLineParent) connectionLineParent->CallOnMouseClick();
}
