#include "platform/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "platform/Engine.h"

namespace engine {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Widens the tree's limits: a box entered at the limit is still visited whatever the rounding.
constexpr float kTreeSlack = 1e-4f;

// The order of RaycastAll: by distance, then by creation.
bool Nearer(const RaycastHit& a, const RaycastHit& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.collider->creationIndex() < b.collider->creationIndex();
}

bool EarlierCreated(const BoxCollider* a, const BoxCollider* b) { return a->creationIndex() < b->creationIndex(); }

// The axis-aligned box around an oriented one, a little larger, so that rounding here never
// leaves out what the exact tests would find.
Aabb Bounds(const OrientedBox& box) {
  Aabb out;
  for (int k = 0; k < 3; ++k) {
    float extent = std::fabs(box.axes[0][k]) * box.halfExtents.x + std::fabs(box.axes[1][k]) * box.halfExtents.y +
                   std::fabs(box.axes[2][k]) * box.halfExtents.z;
    float pad = 1e-4f + 1e-5f * (std::fabs(box.center[k]) + extent);
    out.min[k] = box.center[k] - extent - pad;
    out.max[k] = box.center[k] + extent + pad;
  }
  return out;
}

// Tells every component of `self`'s object that `other` entered or left. Components added by a
// call-back wait for the next event; if a call-back frees either object (only possible outside a
// frame, where Destroy is immediate) the rest are skipped.
void Notify(const Handle<BoxCollider>& self, const Handle<BoxCollider>& other, bool enter) {
  if (!self || !other) return;
  GameObject& object = self->gameObject();
  size_t count = object.components().size();
  for (size_t i = 0; i < count && i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (enter) {
      c->OnTriggerEnter(*other.get());
    } else {
      c->OnTriggerExit(*other.get());
    }
    if (!self || !other) return;
  }
}

}  // namespace

Physics::~Physics() {
  // The engine frees every object first; should a collider outlive us, it must not call back.
  for (const Registered& r : colliders_)
    if (r.collider) r.collider->physics_ = nullptr;
}

void Physics::Register(BoxCollider& collider) {
  assert(!collider.physics_ && "a collider registers once, when it is attached");
  collider.physics_ = this;
  collider.creationIndex_ = ++lastCreationIndex_;
  colliders_.push_back({collider.creationIndex_, &collider});  // indices only grow: the list stays sorted
  if (freeSlots_.empty()) {
    collider.slot_ = static_cast<int>(slots_.size());
    slots_.push_back(&collider);
  } else {
    collider.slot_ = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[static_cast<size_t>(collider.slot_)] = &collider;
  }
  // Placed in the tree at the next query, where the loader has set it up.
  collider.queued_ = false;
  Moved(collider);
  if (collider.isTrigger_) triggers_.push_back(&collider);  // the newest: the list stays sorted
}

void Physics::TriggerChanged(BoxCollider& collider) {
  auto at = std::lower_bound(triggers_.begin(), triggers_.end(), &collider, EarlierCreated);
  if (collider.isTrigger_) {
    if (at == triggers_.end() || *at != &collider) triggers_.insert(at, &collider);
  } else if (at != triggers_.end() && *at == &collider) {
    triggers_.erase(at);
  }
}

void Physics::Unregister(BoxCollider& collider) {
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), collider.creationIndex_,
                             [](const Registered& r, uint64_t index) { return r.index < index; });
  if (it != colliders_.end() && it->collider == &collider) {
    it->collider = nullptr;
    ++holes_;
  }
  if (holes_ > 64 && holes_ * 2 > colliders_.size()) {
    std::erase_if(colliders_, [](const Registered& r) { return r.collider == nullptr; });
    holes_ = 0;
  }
  if (collider.leaf_ >= 0) tree_.Remove(collider.leaf_);
  collider.leaf_ = -1;
  std::erase(unbounded_, &collider);
  if (collider.isTrigger_) std::erase(triggers_, &collider);
  slots_[static_cast<size_t>(collider.slot_)] = nullptr;
  freeSlots_.push_back(collider.slot_);
  collider.slot_ = -1;
  collider.queued_ = false;
  std::erase_if(pairs_, [&](const TriggerPair& p) { return p.trigger == &collider || p.other == &collider; });
  collider.physics_ = nullptr;
}

void Physics::Moved(BoxCollider& collider) {
  collider.stale_ = true;
  if (collider.queued_) return;
  collider.queued_ = true;
  moved_.push_back(collider.slot_);
}

void Physics::Sync() const {
  // A leaf keeps its place in the tree while its box stays inside the one it was placed with,
  // grown by this much: the float of an assembly only refits, a turn re-inserts.
  constexpr float kPlaceMargin = 0.5f;
  for (int slot : moved_) {
    BoxCollider* c = slots_[static_cast<size_t>(slot)];
    if (!c || !c->queued_) continue;
    c->queued_ = false;
    Aabb bounds = Bounds(c->CachedBox());
    bool wasUnbounded = c->leaf_ < 0 && std::find(unbounded_.begin(), unbounded_.end(), c) != unbounded_.end();
    if (!bounds.IsFinite()) {
      if (c->leaf_ >= 0) tree_.Remove(c->leaf_);
      c->leaf_ = -1;
      if (!wasUnbounded) unbounded_.push_back(c);
      continue;
    }
    if (wasUnbounded) std::erase(unbounded_, c);
    if (c->leaf_ >= 0 && c->placed_.Contains(bounds)) {
      tree_.SetBox(c->leaf_, bounds);
      continue;
    }
    if (c->leaf_ >= 0) tree_.Remove(c->leaf_);
    c->placed_ = bounds.Grown(kPlaceMargin);
    c->leaf_ = tree_.Insert(bounds, slot);
  }
  moved_.clear();
}

bool Physics::Hit(BoxCollider& c, Vector3 origin, Vector3 dir, float maxDistance, const LayerMask& mask,
                  RaycastHit& hit) {
  if (!c.enabled || !mask.Includes(c.gameObject().layer())) return false;
  if (!c.gameObject().activeInHierarchy()) return false;
  float t;
  if (!c.CachedBox().RayEntry(origin, dir, maxDistance, t)) return false;
  hit = {&c.gameObject(), &c, t, origin + dir * t};
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            const LayerMask& mask) const {
  std::vector<RaycastHit> hits;
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0) return hits;
  Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero() || mask.IsEmpty()) return hits;

  Sync();
  RaycastHit hit;
  auto visit = [&](int slot) {
    if (Hit(*slots_[static_cast<size_t>(slot)], origin, dir, maxDistance, mask, hit)) hits.push_back(hit);
    return maxDistance;
  };
  tree_.CastRay(TreeRay(origin, dir), maxDistance, kTreeSlack, visit);
  for (BoxCollider* c : unbounded_)
    if (Hit(*c, origin, dir, maxDistance, mask, hit)) hits.push_back(hit);
  std::sort(hits.begin(), hits.end(), Nearer);
  return hits;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& result, float maxDistance,
                      const LayerMask& mask, const HitFilter& accept) const {
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
  Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero() || mask.IsEmpty()) return false;

  Sync();
  bool found = false;
  RaycastHit hit;
  auto consider = [&](BoxCollider& c) {
    if (!Hit(c, origin, dir, maxDistance, mask, hit)) return;
    if (found && !Nearer(hit, result)) return;
    if (accept && !accept(hit)) return;
    result = hit;
    found = true;
  };
  auto visit = [&](int slot) {
    consider(*slots_[static_cast<size_t>(slot)]);
    // Nothing entered beyond the best hit can come before it.
    return found ? result.distance : maxDistance;
  };
  tree_.CastRay(TreeRay(origin, dir), maxDistance, kTreeSlack, visit);
  for (BoxCollider* c : unbounded_) consider(*c);
  return found;
}

std::vector<BoxCollider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                              const LayerMask& mask) const {
  std::vector<BoxCollider*> found;
  bool finiteRotation = std::isfinite(orientation.x) && std::isfinite(orientation.y) &&
                        std::isfinite(orientation.z) && std::isfinite(orientation.w);
  if (!IsFinite(center) || !IsFinite(halfExtents) || !finiteRotation || mask.IsEmpty()) return found;
  OrientedBox query = OrientedBox::FromPlacement(center, orientation, halfExtents);

  Sync();
  auto consider = [&](BoxCollider& c) {
    if (!c.enabled || !mask.Includes(c.gameObject().layer()) || !c.gameObject().activeInHierarchy()) return;
    if (query.Overlaps(c.CachedBox(), kTouchSlack)) found.push_back(&c);
  };
  tree_.Query(Bounds(query).Grown(kTouchSlack), [&](int slot) { consider(*slots_[static_cast<size_t>(slot)]); });
  for (BoxCollider* c : unbounded_) consider(*c);
  std::sort(found.begin(), found.end(), EarlierCreated);
  return found;
}

void Physics::UpdateTriggers() {
  bool anyTrigger =
      std::any_of(triggers_.begin(), triggers_.end(), [](const BoxCollider* c) { return c->enabled; });
  if (!anyTrigger && pairs_.empty()) return;
  Sync();

  // Overlapping pairs now. Walking triggers in creation order, each with the others it meets in
  // creation order, yields them sorted. Two colliders of one object never pair. Every layer meets
  // every other.
  std::vector<TriggerPair> now;
  std::vector<BoxCollider*> near;
  for (BoxCollider* t : triggers_) {
    if (!t->enabled || !t->gameObject().activeInHierarchy()) continue;
    const OrientedBox& tBox = t->CachedBox();
    float tRadius = tBox.BoundingRadius();
    near.clear();
    tree_.Query(Bounds(tBox), [&](int slot) { near.push_back(slots_[static_cast<size_t>(slot)]); });
    near.insert(near.end(), unbounded_.begin(), unbounded_.end());
    std::sort(near.begin(), near.end(), EarlierCreated);
    for (BoxCollider* o : near) {
      if (o == t || &o->gameObject() == &t->gameObject()) continue;
      if (!o->enabled || !o->gameObject().activeInHierarchy()) continue;
      // A pair of triggers is found once, from the earlier one.
      if (o->isTrigger_ && o->creationIndex_ < t->creationIndex_) continue;
      const OrientedBox& oBox = o->CachedBox();
      float reach = tRadius + oBox.BoundingRadius();  // spheres first
      if (!((tBox.center - oBox.center).SqrLength() <= reach * reach)) continue;
      if (tBox.OverlapsNear(oBox, -kTouchSlack)) now.push_back({t, o, t->creationIndex_, o->creationIndex_});
    }
  }

  std::vector<TriggerPair> left, entered, kept;
  std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(), std::back_inserter(left));
  std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(), std::back_inserter(entered));
  std::set_intersection(now.begin(), now.end(), pairs_.begin(), pairs_.end(), std::back_inserter(kept));
  pairs_ = std::move(kept);

  // Leaves first, then enters, each in pair order. A leave reaches both sides even when one is
  // disabled or inactive, so that no state is left stuck.
  std::vector<PairEvent> leaves = Handles(left), enters = Handles(entered);
  for (const PairEvent& e : leaves) Report(e, false);
  for (const PairEvent& e : enters) {
    // A pair is recorded just before its enter goes out, so that a leave reported meanwhile (an
    // object freed by a call-back outside a frame) never precedes its enter.
    if (!e.trigger || !e.other) continue;
    pairs_.insert(std::upper_bound(pairs_.begin(), pairs_.end(), e.pair), e.pair);
    Report(e, true);
  }
}

void Physics::OnObjectDestroyed(GameObject& object) {
  if (pairs_.empty()) return;
  std::vector<TriggerPair> left;
  std::erase_if(pairs_, [&](const TriggerPair& p) {
    bool ends = &p.trigger->gameObject() == &object || &p.other->gameObject() == &object;
    if (ends) left.push_back(p);
    return ends;
  });
  for (const PairEvent& e : Handles(left)) Report(e, false);
}

std::vector<Physics::PairEvent> Physics::Handles(const std::vector<TriggerPair>& pairs) {
  // Taken before any call-back runs: a call-back may free an object, and with it a collider.
  std::vector<PairEvent> events;
  events.reserve(pairs.size());
  for (const TriggerPair& p : pairs) events.push_back({p, HandleOf(p.trigger), HandleOf(p.other)});
  return events;
}

void Physics::Report(const PairEvent& event, bool enter) {
  // Both sides hear of it: the trigger's object first, then the other collider's.
  Notify(event.trigger, event.other, enter);
  Notify(event.other, event.trigger, enter);
}

}  // namespace engine
