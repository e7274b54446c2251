#include "level/ParScript.h"

#include "platform/scene/Transform.h"

void ParScript::Awake() {
  originalPosition = transform().position();
  originalLocalPosition = transform().localPosition();
}

void ParScript::RoundPosition() { transform().SetLocalPosition(originalLocalPosition); }
