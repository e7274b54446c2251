/*
 * Relays touches to the shape rules; dropping those of a completed group keeps its buttons from
 * being toggled up again.
 */
#include "features/shape/GuzikShape.h"

#include "features/shape/FeatureShapeManager.h"
#include "input/Guzik.h"
#include "platform/scene/GameObject.h"

void GuzikShape::Awake() { guzik = gameObject().GetComponent<Guzik>(); }

void GuzikShape::OnClick() {
  FeatureShapeManager* manager = FeatureShapeManager::Get();
  if (!manager || manager->IsGuzikTypeCompleted(type)) return;
  manager->HandleGuzikClick(type, guzik);
}
