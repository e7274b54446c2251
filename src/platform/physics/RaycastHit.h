// One hit of a ray cast: a plain record.
#pragma once

#include "platform/math/Math.h"

namespace engine {

class GameObject;
class BoxCollider;

// The pointers stay valid until the end of the frame in which the ray was cast (objects only
// disappear there); keep a weak handle to hold on to a hit object any longer.
struct RaycastHit {
  GameObject* object = nullptr;
  BoxCollider* collider = nullptr;
  float distance = 0;  // from the ray's origin to where it enters the collider, in world units
  Vector3 point;       // that entry point, in world space
};

}  // namespace engine
