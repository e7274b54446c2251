/*
 * Connects an arrow button to the arrow rules. Awake caches the companions that the manager and
 * its path search read later, so it has to run before the manager's Start, which leaves out arrows
 * whose guzik is null.
 */
#include "features/arrow/GuzikArrow.h"

#include <string>

#include "features/arrow/FeatureArrowManager.h"
#include "features/arrow/LastTouchedArrow.h"
#include "input/ArrowSpriteScript.h"
#include "input/Guzik.h"
#include "mechanics/edge/EdgeDetectorRaycastPoint.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace {

// The digit of a circle in the sprite names.
std::string CircleDigit(EGuzikArrowType type) { return type == EGuzikArrowType::CIRCLE_TWO ? "2" : "1"; }

}  // namespace

void GuzikArrow::Awake() {
  guzik = gameObject().GetComponent<Guzik>();
  lastTouchedArrowSprite = gameObject().GetComponentInChildren<LastTouchedArrow>(true);
  raycastPoint = gameObject().GetComponentInChildren<EdgeDetectorRaycastPoint>(true);
  // Other arrows keep the sprite they came with. A double starting arrow of CIRCLE_TWO gets
  // "button_arrow_double_start_2".
  if (!isStartingArrow || (skip != 1 && skip != 2)) return;
  engine::Transform* cylinder = transform().Find("Cylinder");
  engine::SpriteRenderer* sprite = cylinder ? cylinder->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
  if (sprite) sprite->sprite = (skip == 1 ? "button_arrow_start_" : "button_arrow_double_start_") + CircleDigit(arrowType);
}

void GuzikArrow::OnClick() {
  // In a scene without a manager the touch does nothing.
  if (FeatureArrowManager* manager = FeatureArrowManager::Get()) manager->HandleGuzikClick(this);
}

void GuzikArrow::DisableArrowInInnerCube() {
  // Path rays recognise an arrow by hitting its ray-cast point, so the collider state decides
  // whether they can find it.
  if (raycastPoint) raycastPoint->ChangeBoxColliderState(false);
}

void GuzikArrow::EnableArrowInInnerCube() {
  if (raycastPoint) raycastPoint->ChangeBoxColliderState(true);
}

void GuzikArrow::CallToggleArrowTypeInEditor() {
  // The circle flips before the sprite lookup, so it changes even when there is no sprite to
  // update.
  arrowType = arrowType == EGuzikArrowType::CIRCLE_ONE ? EGuzikArrowType::CIRCLE_TWO : EGuzikArrowType::CIRCLE_ONE;
  ArrowSpriteScript* marked = gameObject().GetComponentInChildren<ArrowSpriteScript>(true);
  engine::SpriteRenderer* sprite = marked ? marked->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!sprite) return;
  if (skip == 1)
    sprite->sprite = "button_arrow_" + CircleDigit(arrowType);
  else if (skip == 2)
    sprite->sprite = "button_arrow_double_" + CircleDigit(arrowType);
  else
    sprite->sprite.clear();
}
