// A box collider: a box in its object's local space that ray casts, overlap queries and
// trigger volumes see, placed in the world by the object's world placement.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/BoxTree.h"
#include "platform/physics/OrientedBox.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace engine {

class Physics;

// What the level loader fills in, field by field, before attaching the collider.
struct BoxColliderDef {
  Vector3 center;                    // local space
  Vector3 size = Vector3::One();     // local space, full edge lengths
  bool isTrigger = false;
  bool enabled = true;
};

class BoxCollider : public Component, private PlacementWatcher {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const BoxColliderDef& def)
      : enabled(def.enabled), center_(def.center), size_(def.size), isTrigger_(def.isTrigger) {}
  ~BoxCollider() override;

  // A disabled collider is out of every query and leaves every trigger it was in.
  bool enabled = true;
  // A trigger reports enter and leave; rays and overlap queries still see it like any other.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // Local space; setting either moves the world box.
  Vector3 center() const { return center_; }
  Vector3 size() const { return size_; }
  void SetCenter(Vector3 c);
  void SetSize(Vector3 s);

  // The box in world space: the object's world position, rotation and world scale applied to
  // centre and size (world scale per axis, as the transform reports it).
  OrientedBox WorldBox() const;
  // As WorldBox, for queries: false (box untouched) when the object is not active in the
  // hierarchy. The box is kept until the collider or a node above it changes (main thread only).
  bool TryWorldBox(OrientedBox& out) const;

  // In the order colliders were attached, across the whole run; fixes the order of equal hits.
  uint64_t creationIndex() const { return creationIndex_; }

  void OnAttached() override;

 private:
  friend class Physics;
  // The tree keeps the box in its root's space, so a root's move or turn alone leaves its leaf
  // where it is; only the world box is made anew.
  void PlacementChanged(bool withinRoot) override {
    if (withinRoot)
      MarkMoved();
    else
      stale_ = true;
  }
  // Queues the collider for a fresh world box before the next query.
  void MarkMoved();
  // The kept world box, made anew when it is stale.
  const OrientedBox& CachedBox() const;

  Physics* physics_ = nullptr;  // set while registered
  uint64_t creationIndex_ = 0;
  Vector3 center_;
  Vector3 size_ = Vector3::One();
  bool isTrigger_ = false;
  // Kept by Physics: the world box, whether it is stale, the collider's slot, the tree (one per
  // root) and its leaf there.
  mutable OrientedBox box_;
  mutable bool stale_ = true;
  bool passEnabled_ = false;  // `enabled` at the last full trigger pass
  bool queued_ = false;
  int slot_ = -1;
  int space_ = -1;
  int leaf_ = -1;
  Aabb placed_;  // the box the leaf was placed with, grown
};

}  // namespace engine
