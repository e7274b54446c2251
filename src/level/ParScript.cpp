#include "level/ParScript.h"

#include <cstring>

#include "platform/scene/Transform.h"

void ParScript::Awake() {
  originalPosition = transform().position();
  originalLocalPosition = transform().localPosition();
}

void ParScript::RoundPosition() {
  // Setting the same value would still mark everything below as moved (and every collider to be
  // placed again); the same bits leave the placement as it is.
  engine::Vector3 p = transform().localPosition();
  if (std::memcmp(&p, &originalLocalPosition, sizeof p) == 0) return;
  transform().SetLocalPosition(originalLocalPosition);
}
