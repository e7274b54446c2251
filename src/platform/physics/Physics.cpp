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

// A root's placement (its local values: a root has no parent) taken off world points and
// directions. A root only moved or turned moves every box below it rigidly, so a box kept in
// its root's space stays right there however the root floats; rounding is why every kept box,
// and every query carried in, is widened in proportion to the sizes at hand.
struct RootFrame {
  explicit RootFrame(const Transform& root) {
    position = root.localPosition();
    Quaternion q = root.localRotation();
    Vector3 s = root.localScale();
    inverse = q.Inverse();
    float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    float least = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    float most = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // A flattened or broken root has no inverse: its boxes are tried one by one.
    usable = IsFinite(position) && IsFinite(s) && std::isfinite(norm) && norm > 0.5f && norm < 2 && least > 1e-6f &&
             most / least < 1e6f;
    if (!usable) return;
    inverseScale = {1 / s.x, 1 / s.y, 1 / s.z};
    // Float rounding is about 1e-7 of the sizes involved per step; this allows for dozens of
    // steps, and for a rotation a little off unit length.
    relative = 1e-4f + 4 * std::fabs(norm - 1);
    stretch = most / least;
    perWorldUnit = 1 / least;
    farOut = relative * position.Length() / least;
  }
  Vector3 Point(Vector3 world) const { return Vector3::Scale(inverse * (world - position), inverseScale); }
  Vector3 Direction(Vector3 world) const { return Vector3::Scale(inverse * world, inverseScale); }
  // The box in the root's space, widened for rounding on either side of the mapping.
  Aabb Bounds(const OrientedBox& box) const {
    Vector3 c = Point(box.center);
    Vector3 axes[3] = {Direction(box.axes[0]), Direction(box.axes[1]), Direction(box.axes[2])};
    Aabb out;
    for (int k = 0; k < 3; ++k) {
      float extent = std::fabs(axes[0][k]) * box.halfExtents.x + std::fabs(axes[1][k]) * box.halfExtents.y +
                     std::fabs(axes[2][k]) * box.halfExtents.z;
      float pad = 1e-4f + relative * stretch * (std::fabs(c[k]) + extent) + farOut;
      out.min[k] = c[k] - extent - pad;
      out.max[k] = c[k] + extent + pad;
    }
    return out;
  }
  // How much larger every kept box counts for a query near `local` (a ray's origin carried in).
  float Grow(Vector3 local) const { return 1e-4f + relative * stretch * local.Length() + farOut; }

  Vector3 position;
  Quaternion inverse;
  Vector3 inverseScale;
  float relative = 0, stretch = 1, perWorldUnit = 1, farOut = 0;
  bool usable = false;
};

const Transform& RootOf(const Transform& t) {
  const Transform* root = &t;
  while (root->parent()) root = root->parent();
  return *root;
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
  collidersChanged_ = true;
  commonKnown_ = false;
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
  collidersChanged_ = true;
  auto at = std::lower_bound(triggers_.begin(), triggers_.end(), &collider, EarlierCreated);
  if (collider.isTrigger_) {
    if (at == triggers_.end() || *at != &collider) triggers_.insert(at, &collider);
  } else if (at != triggers_.end() && *at == &collider) {
    triggers_.erase(at);
  }
}

void Physics::Unregister(BoxCollider& collider) {
  collidersChanged_ = true;
  commonKnown_ = false;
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
  RemoveLeaf(collider);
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

void Physics::RemoveLeaf(BoxCollider& collider) const {
  if (collider.leaf_ < 0) return;
  Space& space = spaces_[static_cast<size_t>(collider.space_)];
  space.tree.Remove(collider.leaf_);
  if (--space.leaves == 0) space.root = nullptr;
  collider.leaf_ = -1;
  collider.space_ = -1;
}

int Physics::SpaceOf(const Transform& root) const {
  int free = -1;
  for (size_t i = 0; i < spaces_.size(); ++i) {
    if (spaces_[i].root == &root) return static_cast<int>(i);
    if (!spaces_[i].root && free < 0) free = static_cast<int>(i);
  }
  if (free < 0) {
    free = static_cast<int>(spaces_.size());
    spaces_.emplace_back();
  }
  spaces_[static_cast<size_t>(free)].root = &root;
  return free;
}

void Physics::Sync() const {
  // A leaf keeps its place in the tree while its box stays inside the one it was placed with,
  // grown by this much: a part's small move only refits, a turn re-inserts.
  constexpr float kPlaceMargin = 0.5f;
  for (int slot : moved_) {
    BoxCollider* c = slots_[static_cast<size_t>(slot)];
    if (!c || !c->queued_) continue;
    c->queued_ = false;
    const Transform& t = c->transform();
    t.WatchWithinRoot();
    const Transform& root = RootOf(t);
    RootFrame frame(root);
    Aabb bounds{};
    bool finite = frame.usable;
    if (finite) {
      bounds = frame.Bounds(c->CachedBox());
      finite = bounds.IsFinite();
    }
    bool wasUnbounded = c->leaf_ < 0 && std::find(unbounded_.begin(), unbounded_.end(), c) != unbounded_.end();
    if (!finite) {
      RemoveLeaf(*c);
      if (!wasUnbounded) unbounded_.push_back(c);
      continue;
    }
    if (wasUnbounded) std::erase(unbounded_, c);
    if (c->leaf_ >= 0 && spaces_[static_cast<size_t>(c->space_)].root == &root && c->placed_.Contains(bounds)) {
      spaces_[static_cast<size_t>(c->space_)].tree.SetBox(c->leaf_, bounds);
      continue;
    }
    RemoveLeaf(*c);
    int space = SpaceOf(root);
    c->placed_ = bounds.Grown(kPlaceMargin);
    c->leaf_ = spaces_[static_cast<size_t>(space)].tree.Insert(bounds, slot);
    c->space_ = space;
    ++spaces_[static_cast<size_t>(space)].leaves;
  }
  moved_.clear();
}

namespace {

// Walks every root's tree: inRoot(tree, frame) asks it in the root's own space. A root whose
// placement cannot be taken off (a flattened or broken one) has every leaf of its tree visited.
template <class Spaces, class InRoot, class Visit>
void EachRootTree(Spaces& spaces, InRoot&& inRoot, Visit& visit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (auto& space : spaces) {
    if (!space.root) continue;
    RootFrame frame(*space.root);
    if (!frame.usable) {
      space.tree.Query(Aabb{{-kInf, -kInf, -kInf}, {kInf, kInf, kInf}}, visit);
      continue;
    }
    inRoot(space.tree, frame);
  }
}

}  // namespace

template <class Limit, class Visit>
void Physics::CastRay(Vector3 origin, Vector3 dir, Limit&& limit, Visit&& visit) const {
  EachRootTree(
      spaces_,
      [&](auto& tree, const RootFrame& frame) {
        // The same distances hold in the root's space: the direction is carried in unnormalised.
        TreeRay ray(frame.Point(origin), frame.Direction(dir));
        ray.grow = frame.Grow(ray.origin);
        tree.CastRay(ray, limit(), kTreeSlack, visit);
      },
      visit);
}

template <class Visit>
void Physics::QueryBox(const OrientedBox& box, float grow, Visit&& visit) const {
  EachRootTree(
      spaces_,
      [&](auto& tree, const RootFrame& frame) {
        Aabb local = frame.Bounds(box);
        tree.Query(local.Grown(frame.Grow({}) + grow * frame.perWorldUnit), visit);
      },
      visit);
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
  CastRay(origin, dir, [&] { return maxDistance; }, visit);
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
  // Nothing entered beyond the best hit can come before it.
  auto limit = [&] { return found ? result.distance : maxDistance; };
  auto visit = [&](int slot) {
    consider(*slots_[static_cast<size_t>(slot)]);
    return limit();
  };
  CastRay(origin, dir, limit, visit);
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
  QueryBox(query, kTouchSlack, [&](int slot) { consider(*slots_[static_cast<size_t>(slot)]); });
  for (BoxCollider* c : unbounded_) consider(*c);
  std::sort(found.begin(), found.end(), EarlierCreated);
  return found;
}

void Physics::UpdateTriggers() {
  bool anyTrigger =
      std::any_of(triggers_.begin(), triggers_.end(), [](const BoxCollider* c) { return c->enabled; });
  if (!anyTrigger && pairs_.empty()) {
    // Nothing is tested: the next pass that has triggers tests them all.
    collidersChanged_ = true;
    setNodes_.clear();
    return;
  }
  if (!PairsMayHaveChanged()) return;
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
    QueryBox(tBox, 0, [&](int slot) { near.push_back(slots_[static_cast<size_t>(slot)]); });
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

  // Call-backs below may change what the pairs depend on; the next pass sees it.
  MarkPairsCurrent();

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

void Physics::NodeSet(const Transform& node, bool rigid) {
  // A float and a shadow or two set the same few nodes frame after frame; past this many
  // different ones a full pass is cheaper than the checks.
  constexpr size_t kMaxSetNodes = 64;
  if (tooManySet_) return;
  for (SetNode& s : setNodes_)
    if (s.node == &node) {
      s.rigid = s.rigid && rigid;
      return;
    }
  if (setNodes_.size() >= kMaxSetNodes) {
    tooManySet_ = true;
    setNodes_.clear();
    return;
  }
  setNodes_.push_back({&node, rigid});
}

void Physics::MarkPairsCurrent() {
  collidersChanged_ = false;
  tooManySet_ = false;
  setNodes_.clear();
  passHierarchyVersion_ = engine_.hierarchyVersion();
  passActivationVersion_ = engine_.activationVersion();
  for (const Registered& r : colliders_)
    if (r.collider) r.collider->passEnabled_ = r.collider->enabled;
}

const Transform* Physics::CommonAncestor() {
  if (commonKnown_ && commonHierarchyVersion_ == engine_.hierarchyVersion()) return common_;
  const Transform* common = nullptr;
  bool first = true;
  for (const Registered& r : colliders_) {
    if (!r.collider) continue;
    const Transform& t = r.collider->transform();
    if (first) {
      common = &t;
      first = false;
      continue;
    }
    while (common && !t.IsChildOf(*common)) common = common->parent();
    if (!common) break;
  }
  common_ = common;
  commonKnown_ = true;
  commonHierarchyVersion_ = engine_.hierarchyVersion();
  return common_;
}

bool Physics::PairsMayHaveChanged() {
  if (collidersChanged_ || tooManySet_) return true;
  if (engine_.hierarchyVersion() != passHierarchyVersion_ || engine_.activationVersion() != passActivationVersion_)
    return true;
  for (const Registered& r : colliders_)
    if (r.collider && r.collider->enabled != r.collider->passEnabled_) return true;
  if (setNodes_.empty()) return false;
  const Transform* common = nullptr;
  bool commonAsked = false;
  for (const SetNode& s : setNodes_) {
    if (s.rigid) {
      if (!commonAsked) common = CommonAncestor();
      commonAsked = true;
      if (common && common->IsChildOf(*s.node)) continue;
    }
    // A node with no collider below it places none; a large subtree is taken to hold one.
    constexpr int kMaxWalk = 64;
    int walked = 0;
    bool holds = false;
    std::vector<const Transform*> stack{s.node};
    while (!stack.empty() && !holds) {
      const Transform* t = stack.back();
      stack.pop_back();
      if (++walked > kMaxWalk || t->gameObject().GetComponent<BoxCollider>()) holds = true;
      for (const Transform* c : t->children()) stack.push_back(c);
    }
    if (holds) return true;
  }
  return false;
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
