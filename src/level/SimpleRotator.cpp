/*
 * Spins its node; the turn multiplies from the left, so world up stays the axis.
 */
#include "level/SimpleRotator.h"

#include "platform/Engine.h"

void SimpleRotator::Update() {
  engine::Transform& t = transform();
  float degrees = speed * engine().time().deltaTime();
  t.SetRotation(engine::Quaternion::AngleAxis(degrees, engine::Vector3::Up()) * t.rotation());
}
