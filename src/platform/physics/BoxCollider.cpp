#include "platform/physics/BoxCollider.h"

#include <cstring>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

BoxCollider::~BoxCollider() {
  if (physics_) physics_->Unregister(*this);
}

void BoxCollider::OnAttached() { engine().physics().Register(*this); }

OrientedBox BoxCollider::WorldBox() const {
  const Transform& t = transform();
  Vector3 scale = t.lossyScale();
  return OrientedBox::FromPlacement(t.TransformPoint(center), t.rotation(), Vector3::Scale(scale, size) * 0.5f);
}

bool BoxCollider::TryWorldBox(OrientedBox& out) const {
  // Computing a world placement walks the hierarchy once per level for each of position,
  // rotation and scale; with thousands of colliders per query that dominates. Most colliders
  // have not moved since the last query, and a bit-for-bit unchanged path to the root (same
  // nodes, same local values) gives the same box, so one walk comparing values decides.
  bool same = !cachedPath_.empty() && SameBits(center, cachedCenter_) && SameBits(size, cachedSize_);
  size_t depth = 0;
  for (const Transform* node = &transform(); node; node = node->parent(), ++depth) {
    if (!node->gameObject().activeSelf()) return false;
    if (same) {
      if (depth >= cachedPath_.size()) {
        same = false;
        continue;
      }
      const PlacementLink& link = cachedPath_[depth];
      same = link.node == node && SameBits(link.position, node->localPosition()) &&
             SameBits(link.rotation, node->localRotation()) && SameBits(link.scale, node->localScale());
    }
  }
  if (!same || depth != cachedPath_.size()) {
    cachedPath_.clear();
    for (const Transform* node = &transform(); node; node = node->parent())
      cachedPath_.push_back({node, node->localPosition(), node->localRotation(), node->localScale()});
    cachedCenter_ = center;
    cachedSize_ = size;
    cachedBox_ = WorldBox();
  }
  out = cachedBox_;
  return true;
}

}  // namespace engine
