// Physics queries on box colliders: ray casts, overlap boxes and trigger volumes.
//
// A collider takes part when it is enabled and its object is active in the hierarchy. Objects
// marked for destruction still take part until they disappear at the end of the frame.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Engine;
class GameObject;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Overlap queries count boxes this close (world units) as touching, to absorb rounding in
  // rotated placements; trigger volumes need interpenetration deeper than this.
  static constexpr float kTouchSlack = 1e-5f;

  explicit Physics(Engine& engine) : engine_(engine) {}
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Every collider on the mask's layers that the ray enters within maxDistance, triggers
  // included; a collider containing the origin is not reported. The direction need not be
  // normalised (a zero or non-finite ray hits nothing). Order: by distance, then by collider
  // creation order.
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                     const LayerMask& mask = LayerMask::All()) const;

  // Every collider on the mask's layers that touches or lies inside the box (centre and
  // half-extents in world units, turned by orientation), triggers included. The pointers are
  // valid until the end of the frame. Order: collider creation order.
  std::vector<BoxCollider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                       Quaternion orientation = Quaternion::Identity(),
                                       const LayerMask& mask = LayerMask::All()) const;

  // Step 6 of the frame: trigger volumes report enter and leave.
  //
  // A trigger collider and another live collider (enabled, object active in the hierarchy) that
  // interpenetrate form a pair; merely touching ones do not, so a volume laid against a face does
  // not see the box it lies on. Two colliders of one object never pair; every layer meets every
  // other; two triggers form one pair. When a pair starts, OnTriggerEnter runs on every component
  // of the trigger's object (with the other collider), then on every component of the other
  // collider's object (with the trigger); when it ends, OnTriggerExit likewise. A pair ends when
  // the colliders part, or when either is disabled or its object deactivated (reported to both
  // sides all the same) or destroyed (reported from OnObjectDestroyed). Within a pass, leaves
  // come before enters, each in the order of the trigger's and then the other's creation.
  void UpdateTriggers();
  // End of the frame, for each object about to disappear (both sides of its triggers still alive).
  void OnObjectDestroyed(GameObject& object);

  size_t colliderCount() const { return colliders_.size(); }

 private:
  friend class BoxCollider;
  // A trigger and a collider that overlap it. When both are triggers the pair is kept once,
  // with the earlier-created one as `trigger`.
  struct TriggerPair {
    BoxCollider* trigger;
    BoxCollider* other;
    uint64_t triggerIndex;
    uint64_t otherIndex;
    friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
      return a.triggerIndex != b.triggerIndex ? a.triggerIndex < b.triggerIndex : a.otherIndex < b.otherIndex;
    }
    friend bool operator==(const TriggerPair& a, const TriggerPair& b) {
      return a.triggerIndex == b.triggerIndex && a.otherIndex == b.otherIndex;
    }
  };
  struct PairEvent {
    TriggerPair pair;
    Handle<BoxCollider> trigger;
    Handle<BoxCollider> other;
  };
  struct LiveCollider {
    BoxCollider* collider;
    OrientedBox box;
    float radius;
  };

  void Register(BoxCollider& collider);
  // Drops the collider and its trigger pairs without reporting: its object is being freed.
  void Unregister(BoxCollider& collider);
  static std::vector<PairEvent> Handles(const std::vector<TriggerPair>& pairs);
  static void Report(const PairEvent& event, bool enter);

  [[maybe_unused]] Engine& engine_;
  std::vector<BoxCollider*> colliders_;  // by creation index
  std::vector<TriggerPair> pairs_;       // sorted
  std::vector<LiveCollider> live_;       // scratch of UpdateTriggers
  uint64_t lastCreationIndex_ = 0;
};

}  // namespace engine
