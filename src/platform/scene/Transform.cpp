/*
 * Keeps each node's world placement as a cache derived from its parent chain. Setters write local
 * values and pass through Set, which marks the subtree stale and tells watchers; nothing is
 * recomputed until a reader calls Refresh, which brings the ancestors up to date first. The world
 * linear part is held as a rotation times a 3x3 stretch, so shear from uneven scales survives.
 * Point conversions and matrices take a shorter path when there is no shear.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {
namespace {

// A flattened axis has no inverse, so zero scale yields 0 rather than infinity or NaN.
float SafeDivide(float v, float d) { return d == 0 ? 0.0f : v / d; }

// The node's local axes in its parent's frame. An axis within a rounding hair of a
// parent axis (a quarter turn, also after many turns summed up) is snapped onto it, so
// that quarter turns move scales between axes exactly and add no shear.
void TurnedAxes(Quaternion q, Vector3 (&axes)[3]) {
  // After a quarter turn an axis such as (0.0000001, 1, 0) snaps to (0, 1, 0); at 45 degrees the
  // other components sum to about 0.7 and the axis stays as it is.
  constexpr float kHair = 1e-5f;
  for (int i = 0; i < 3; ++i) {
    Vector3 unit;
    unit[i] = 1;
    Vector3 a = q * unit;
    for (int k = 0; k < 3; ++k) {
      float rest = std::fabs(a[(k + 1) % 3]) + std::fabs(a[(k + 2) % 3]);
      if (rest < kHair && std::fabs(a[k]) > 0.5f) {
        Vector3 snapped;
        snapped[k] = a[k] > 0 ? 1.0f : -1.0f;
        a = snapped;
        break;
      }
    }
    axes[i] = a;
  }
}

}  // namespace

// With parent scale (2, 1, 1), a quarter turn about z gives the diagonal (1, 2, 1) and no shear. A
// 45 degree turn gives 1.5 on the first two diagonal terms and a shear of size 0.5 between them.
Transform::Stretch Transform::TurnedStretch(const Stretch& parent, Quaternion localRotation) {
  Vector3 axes[3];
  TurnedAxes(localRotation, axes);
  const auto& k = parent.m;
  Stretch out;
  bool diagonal = k[0][1] == 0 && k[0][2] == 0 && k[1][0] == 0 && k[1][2] == 0 && k[2][0] == 0 && k[2][1] == 0;
  if (!diagonal) {
    // R^T K R, with R's columns the turned axes.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float sum = 0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) sum += k[a][b] * (axes[i][a] * axes[j][b]);
        out.m[i][j] = sum;
      }
    return out;
  }
  // A scale the turn sees the same on every axis it mixes makes no shear. The axes are
  // orthogonal, so each shear term may be taken relative to the middle scale: then axes
  // scaled alike add exact zeros, not rounding noise that would read as shear.
  float d[3] = {k[0][0], k[1][1], k[2][2]};
  // The median of the three: for (3, 1, 2) the inner results are 1 and 2, and the larger, 2, is
  // taken.
  float middle = std::max(std::min(d[0], d[1]), std::min(std::max(d[0], d[1]), d[2]));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float sum = 0;
      for (int a = 0; a < 3; ++a) sum += i == j ? d[a] * (axes[i][a] * axes[i][a]) : (d[a] - middle) * (axes[i][a] * axes[j][a]);
      out.m[i][j] = sum;
    }
  return out;
}

// Runs after the setter has stored the local value, and physics is told before the caches go
// stale.
void Transform::Set(bool rigid, bool withinRoot) {
  owner_.engine().physics().NodeSet(*this, rigid);
  Changed(withinRoot);
}

// Marking comes before the notices, so a watcher that reads the placement gets the new one.
// Watchers receive withinNews, not withinRoot: a second move within the root before
// WatchWithinRoot is not announced as one again. They must not add or remove watchers on this node
// during the call, since the list is being walked.
void Transform::Changed(bool withinRoot) {
  // A stale node has only stale descendants, and its watchers were told when it went stale; the
  // same holds for a move within the root.
  const bool worldNews = !stale_;
  const bool withinNews = withinRoot && !movedWithinRoot_;
  if (!worldNews && !withinNews) return;
  stale_ = true;
  if (withinRoot) movedWithinRoot_ = true;
  for (PlacementWatcher* w : watchers_) w->PlacementChanged(withinNews);
  for (Transform* c : children_) c->Changed(withinRoot);
}

// Ancestors are cleared too, because a marked node may have only marked descendants. The climb can
// stop at the first unmarked node, as everything above it is unmarked already.
void Transform::WatchWithinRoot() const {
  for (const Transform* t = this; t && t->movedWithinRoot_; t = t->parent_) t->movedWithinRoot_ = false;
}

void Transform::RemoveWatcher(PlacementWatcher& watcher) {
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &watcher), watchers_.end());
}

void Transform::Refresh() const {
  if (!stale_) return;
  Stretch s;
  if (parent_) {
    parent_->Refresh();
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    s = TurnedStretch(parent_->worldStretch_, localRotation_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
  }
  // Scaling column j applies the local scale first, along the node's own axes, before the parent's
  // stretch acts on the result.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s.m[i][j] *= localScale_[j];
  worldStretch_ = s;
  sheared_ = false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j && s.m[i][j] != 0) sheared_ = true;
  stale_ = false;
}

Vector3 Transform::position() const {
  Refresh();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  Refresh();
  return {worldStretch_.m[0][0], worldStretch_.m[1][1], worldStretch_.m[2][2]};
}

void Transform::SetPosition(Vector3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

void Transform::SetRotation(Quaternion world) {
  // Normalizing keeps rounding in the product from building up in the stored local rotation.
  SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world);
}

// Stretch, then turn, then move. Unturned at (10, 0, 0) with scale (2, 1, 1), the local point (3,
// 0, 0) lands at (16, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Refresh();
  const auto& m = worldStretch_.m;
  Vector3 stretched = sheared_ ? Vector3{m[0][0] * local.x + m[0][1] * local.y + m[0][2] * local.z,
                                         m[1][0] * local.x + m[1][1] * local.y + m[1][2] * local.z,
                                         m[2][0] * local.x + m[2][1] * local.y + m[2][2] * local.z}
                               : Vector3::Scale(lossyScale(), local);
  return worldPosition_ + worldRotation_ * stretched;
}

// Undoes TransformPoint in reverse order. Without shear, a zero scale on one axis gives 0 for that
// coordinate and leaves the others usable.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Refresh();
  Vector3 r = worldRotation_.Inverse() * (world - worldPosition_);
  const auto& m = worldStretch_.m;
  if (!sheared_) return {SafeDivide(r.x, m[0][0]), SafeDivide(r.y, m[1][1]), SafeDivide(r.z, m[2][2])};
  // Cramer's rule on the stretch; a flattened placement has no inverse and gives the origin.
  auto det3 = [](Vector3 c0, Vector3 c1, Vector3 c2) { return Vector3::Dot(c0, Vector3::Cross(c1, c2)); };
  Vector3 c0{m[0][0], m[1][0], m[2][0]}, c1{m[0][1], m[1][1], m[2][1]}, c2{m[0][2], m[1][2], m[2][2]};
  float det = det3(c0, c1, c2);
  if (det == 0) return {};
  return {det3(r, c1, c2) / det, det3(c0, r, c2) / det, det3(c0, c1, r) / det};
}

Matrix4 Transform::LocalToWorldMatrix() const {
  Refresh();
  if (!sheared_) return Matrix4::TRS(worldPosition_, worldRotation_, lossyScale());
  Matrix4 out;
  for (int j = 0; j < 3; ++j) {
    Vector3 column = worldRotation_ * Vector3{worldStretch_.m[0][j], worldStretch_.m[1][j], worldStretch_.m[2][j]};
    for (int i = 0; i < 3; ++i) out.m[j * 4 + i] = column[i];
  }
  // The matrix is stored column by column, so the translation fills elements 12 to 14.
  for (int i = 0; i < 3; ++i) out.m[12 + i] = worldPosition_[i];
  return out;
}

// The node is unlinked, linked and, if needed, moved to the new parent's scene before its local
// values are worked out again. A node made a root stays in its old scene.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  assert(newParent != this && !(newParent && newParent->IsChildOf(*this)) && "cannot parent a node under itself");
  if (newParent == parent_) return;
  // World values depend on the old parent chain, so they must be read before it is cut.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  Scene& oldScene = owner_.scene();
  oldScene.engine().HierarchyChanged();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    oldScene.RemoveRoot(owner_);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (&parent_->owner_.scene() != &oldScene) owner_.MoveToScene(parent_->owner_.scene());
  } else {
    oldScene.AddRoot(owner_);
  }
  // Needed even when the local values stay the same, because the cached placement was built from
  // the old parent.
  Changed(true);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = Vector3::One();
    if (parent_) {
      parent_->Refresh();
      // Uses the local rotation just set, so rotation must be restored before scale. With parent
      // scale (2, 1, 1), a quarter turn about z and a wanted world scale of (1, 1, 1), ps is (1,
      // 2, 1) and the local scale becomes (1, 0.5, 1). Only the diagonal is matched; shear
      // remains.
      Stretch turned = TurnedStretch(parent_->worldStretch_, localRotation_);
      ps = {turned.m[0][0], turned.m[1][1], turned.m[2][2]};
    }
    SetLocalScale({SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y), SafeDivide(worldScale.z, ps.z)});
  }
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_.scene().RootIndex(owner_);
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// The first child with a matching name is taken at each step, with no return to a later namesake
// if the rest of the path fails. "a/" finds the same node as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : node->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    // Without this stop, npos + 1 would wrap to 0 and the same part would be searched for again.
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  // Still at the start only when the path was empty, which counts as not found.
  return node == this ? nullptr : const_cast<Transform*>(node);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A node counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace engine
