#include "platform/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "platform/Engine.h"

namespace engine {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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
  for (BoxCollider* c : colliders_) c->physics_ = nullptr;
}

void Physics::Register(BoxCollider& collider) {
  assert(!collider.physics_ && "a collider registers once, when it is attached");
  collider.physics_ = this;
  collider.creationIndex_ = ++lastCreationIndex_;
  colliders_.push_back(&collider);  // creation indices only grow, so the list stays sorted
}

void Physics::Unregister(BoxCollider& collider) {
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), collider.creationIndex_,
                             [](const BoxCollider* c, uint64_t index) { return c->creationIndex_ < index; });
  if (it != colliders_.end() && *it == &collider) colliders_.erase(it);
  std::erase_if(pairs_, [&](const TriggerPair& p) { return p.trigger == &collider || p.other == &collider; });
  collider.physics_ = nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            const LayerMask& mask) const {
  std::vector<RaycastHit> hits;
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0) return hits;
  Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero() || mask.IsEmpty()) return hits;

  for (BoxCollider* c : colliders_) {
    if (!c->enabled || !mask.Includes(c->gameObject().layer())) continue;
    OrientedBox box;
    if (!c->TryWorldBox(box)) continue;
    float t;
    if (!box.RayEntry(origin, dir, maxDistance, t)) continue;
    hits.push_back({&c->gameObject(), c, t, origin + dir * t});
  }
  // Collected in creation order; a stable sort keeps it among equal distances.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<BoxCollider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                              const LayerMask& mask) const {
  std::vector<BoxCollider*> found;
  bool finiteRotation = std::isfinite(orientation.x) && std::isfinite(orientation.y) &&
                        std::isfinite(orientation.z) && std::isfinite(orientation.w);
  if (!IsFinite(center) || !IsFinite(halfExtents) || !finiteRotation || mask.IsEmpty()) return found;
  OrientedBox query = OrientedBox::FromPlacement(center, orientation, halfExtents);

  for (BoxCollider* c : colliders_) {
    if (!c->enabled || !mask.Includes(c->gameObject().layer())) continue;
    OrientedBox box;
    if (!c->TryWorldBox(box)) continue;
    if (query.Overlaps(box, kTouchSlack)) found.push_back(c);
  }
  return found;
}

void Physics::UpdateTriggers() {
  bool anyTrigger = std::any_of(colliders_.begin(), colliders_.end(),
                                [](const BoxCollider* c) { return c->isTrigger && c->enabled; });
  if (!anyTrigger && pairs_.empty()) return;

  // World boxes of every live collider, once per frame.
  live_.clear();
  for (BoxCollider* c : colliders_) {
    if (!c->enabled) continue;
    OrientedBox box;
    if (c->TryWorldBox(box)) live_.push_back({c, box, box.BoundingRadius()});
  }

  // Overlapping pairs now. Walking triggers and then others in creation order yields them sorted.
  // Two colliders of one object never pair. Every layer meets every other.
  std::vector<TriggerPair> now;
  for (const LiveCollider& t : live_) {
    if (!t.collider->isTrigger) continue;
    for (const LiveCollider& o : live_) {
      if (&o == &t || &o.collider->gameObject() == &t.collider->gameObject()) continue;
      // A pair of triggers is found once, from the earlier one.
      if (o.collider->isTrigger && o.collider->creationIndex_ < t.collider->creationIndex_) continue;
      float reach = t.radius + o.radius;  // spheres first, radii computed once per frame
      if (!((t.box.center - o.box.center).SqrLength() <= reach * reach)) continue;
      if (t.box.OverlapsNear(o.box, -kTouchSlack))
        now.push_back({t.collider, o.collider, t.collider->creationIndex_, o.collider->creationIndex_});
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
