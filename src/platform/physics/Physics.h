// Physics queries on box colliders: ray casts, overlap boxes and trigger volumes.
//
// A collider takes part when it is enabled and its object is active in the hierarchy. Objects
// marked for destruction still take part until they disappear at the end of the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxTree.h"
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

  // The first hit of RaycastAll's order (by distance, then creation) that `accept` takes (any
  // hit when it is empty); false when there is none. `accept` must only look: it is asked about
  // the candidates in no fixed order, and not about every hit.
  using HitFilter = std::function<bool(const RaycastHit&)>;
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               const LayerMask& mask = LayerMask::All(), const HitFilter& accept = {}) const;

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
  // A node's own local placement was set; `rigid` when only its position or rotation. The trigger
  // pass skips its tests when nothing it depends on changed since the last one: no collider
  // added, dropped, enabled, disabled or reshaped, no object (de)activated or re-parented, and
  // every node set either holds no collider below it or is above every collider and only moved
  // or turned (a resting assembly's float), which keeps every pair's relative placement.
  void NodeSet(const Transform& node, bool rigid);

  size_t colliderCount() const { return colliders_.size() - holes_; }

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
  void Register(BoxCollider& collider);
  // Drops the collider and its trigger pairs without reporting: its object is being freed.
  void Unregister(BoxCollider& collider);
  // Queued by a collider whose world box went stale.
  void Moved(BoxCollider& collider);
  // The collider became a trigger or stopped being one.
  void TriggerChanged(BoxCollider& collider);
  // Brings the trees up to date with every collider that moved within its root since the last
  // query.
  void Sync() const;
  // Takes the collider's leaf out of its tree; a tree left empty frees its root's entry.
  void RemoveLeaf(BoxCollider& collider) const;
  // The entry of the root's tree, made when there is none.
  int SpaceOf(const Transform& root) const;
  // Calls visit(slot) for every collider whose kept box the ray may enter within limit(); visit
  // returns the limit for the rest of the walk.
  template <class Limit, class Visit>
  void CastRay(Vector3 origin, Vector3 dir, Limit&& limit, Visit&& visit) const;
  // Calls visit(slot) for every collider whose kept box may touch the world box, grown by `grow`.
  template <class Visit>
  void QueryBox(const OrientedBox& box, float grow, Visit&& visit) const;
  // The exact test of one candidate: enabled, on the mask, active, and entered by the ray.
  static bool Hit(BoxCollider& c, Vector3 origin, Vector3 dir, float maxDistance, const LayerMask& mask,
                  RaycastHit& hit);
  // Whether the pairs may differ from those of the last full trigger pass.
  bool PairsMayHaveChanged();
  // After a full pass has found the pairs: what the next one compares against.
  void MarkPairsCurrent();
  // The deepest node above or at every registered collider; null when they share none.
  const Transform* CommonAncestor();
  static std::vector<PairEvent> Handles(const std::vector<TriggerPair>& pairs);
  static void Report(const PairEvent& event, bool enter);

  Engine& engine_;
  // By creation index; an unregistered collider leaves a hole (none) until the next compaction.
  struct Registered {
    uint64_t index;
    BoxCollider* collider;
  };
  std::vector<Registered> colliders_;
  size_t holes_ = 0;
  // Colliders by slot (a tree leaf's item); free slots are reused.
  std::vector<BoxCollider*> slots_;
  std::vector<int> freeSlots_;
  // The broad phase over the colliders whose boxes are finite, one tree per root in that root's
  // own space: the float or turn of a whole assembly moves no leaf. The others are tried one by
  // one.
  struct Space {
    const Transform* root = nullptr;  // none: a free entry
    BoxTree tree;
    int leaves = 0;
  };
  mutable std::vector<Space> spaces_;
  mutable std::vector<int> moved_;  // slots; a freed or re-used slot is checked when read
  mutable std::vector<BoxCollider*> unbounded_;
  std::vector<BoxCollider*> triggers_;  // by creation index: the frame's trigger pass walks only these
  std::vector<TriggerPair> pairs_;  // sorted
  // Since the last full trigger pass. The node pointers are read only while the hierarchy
  // version is unchanged (no object freed since).
  struct SetNode {
    const Transform* node;
    bool rigid;
  };
  std::vector<SetNode> setNodes_;
  bool tooManySet_ = false;
  bool collidersChanged_ = true;
  uint64_t passHierarchyVersion_ = 0;
  uint64_t passActivationVersion_ = 0;
  const Transform* common_ = nullptr;
  bool commonKnown_ = false;
  uint64_t commonHierarchyVersion_ = 0;
  uint64_t lastCreationIndex_ = 0;
};

}  // namespace engine
