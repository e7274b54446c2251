/*
 * Ties an arrow button's ray target to the button above it and switches its collider, doing
 * nothing where no collider was found.
 */
#include "mechanics/edge/EdgeDetectorRaycastPoint.h"

#include "features/arrow/GuzikArrow.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"

void EdgeDetectorRaycastPoint::Awake() {
  guzik = gameObject().GetComponentInParent<GuzikArrow>(true);
  boxCollider = gameObject().GetComponent<engine::BoxCollider>();
}

void EdgeDetectorRaycastPoint::ChangeBoxColliderState(bool state) {
  if (boxCollider != nullptr) boxCollider->enabled = state;
}
