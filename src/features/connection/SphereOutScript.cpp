/*
 * Switches the end sphere between two local heights, 0.5 and 0.42, which Awake must set before
 * either setter runs.
 */
#include "features/connection/SphereOutScript.h"

#include "platform/scene/Transform.h"

void SphereOutScript::Awake() {
  normalPosition = {0, 0.5f, 0};
  downPosition = {0, 0.42f, 0};
}

void SphereOutScript::SetNormalPosition() { transform().SetLocalPosition(normalPosition); }

void SphereOutScript::SetDownPosition() { transform().SetLocalPosition(downPosition); }
