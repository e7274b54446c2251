// A box collider: a box in its object's local space that ray casts, overlap queries and
// trigger volumes see, placed in the world by the object's world placement.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/OrientedBox.h"
#include "platform/scene/Component.h"

namespace engine {

class Physics;

// What the level loader fills in, field by field, before attaching the collider.
struct BoxColliderDef {
  Vector3 center;                    // local space
  Vector3 size = Vector3::One();     // local space, full edge lengths
  bool isTrigger = false;
  bool enabled = true;
};

class BoxCollider : public Component {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const BoxColliderDef& def)
      : center(def.center), size(def.size), enabled(def.enabled), isTrigger(def.isTrigger) {}
  ~BoxCollider() override;

  Vector3 center;
  Vector3 size = Vector3::One();
  // A disabled collider is out of every query and leaves every trigger it was in.
  bool enabled = true;
  // A trigger reports enter and leave; rays and overlap queries still see it like any other.
  bool isTrigger = false;

  // The box in world space: the object's world position, rotation and world scale applied to
  // centre and size (world scale per axis, as the transform reports it).
  OrientedBox WorldBox() const;
  // As WorldBox, for queries: false (box untouched) when the object is not active in the
  // hierarchy. Reuses the last box while neither the collider nor any node above it has changed
  // (main thread only).
  bool TryWorldBox(OrientedBox& out) const;

  // In the order colliders were attached, across the whole run; fixes the order of equal hits.
  uint64_t creationIndex() const { return creationIndex_; }

  void OnAttached() override;

 private:
  friend class Physics;
  // One node of the path to the root, with the local values the cached box was made from.
  struct PlacementLink {
    const Transform* node;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };

  Physics* physics_ = nullptr;  // set while registered
  uint64_t creationIndex_ = 0;
  mutable std::vector<PlacementLink> cachedPath_;  // the collider's own node first; empty: no cache
  mutable Vector3 cachedCenter_, cachedSize_;
  mutable OrientedBox cachedBox_;
};

}  // namespace engine
