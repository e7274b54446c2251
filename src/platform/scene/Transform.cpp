#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {
namespace {

// The parent's per-axis scale as each of the child's own axes sees it once turned by
// the child's local rotation. A quarter turn swaps which parent axis a child axis lies
// on, so a parent scaled (2, 1, 1) stretches a child turned 90 degrees about Y along the
// child's Z. Exact for quarter turns; other turns under a non-uniform parent would shear,
// and the shear is dropped.
Vector3 ParentScaleAlongLocalAxes(Quaternion localRotation, Vector3 parentScale) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    Vector3 axis;
    axis[i] = 1;
    Vector3 a = localRotation * axis;
    Vector3 w{a.x * a.x, a.y * a.y, a.z * a.z};
    // Snap near-exact quarter turns so that scales stay exact.
    constexpr float kSnap = 1e-5f;
    if (w.x > 1 - kSnap) {
      w = {1, 0, 0};
    } else if (w.y > 1 - kSnap) {
      w = {0, 1, 0};
    } else if (w.z > 1 - kSnap) {
      w = {0, 0, 1};
    }
    out[i] = parentScale.x * w.x + parentScale.y * w.y + parentScale.z * w.z;
  }
  return out;
}

float SafeDivide(float v, float d) { return d == 0 ? 0.0f : v / d; }

}  // namespace

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  return parent_->rotation() * localRotation_;
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return Vector3::Scale(ParentScaleAlongLocalAxes(localRotation_, parent_->lossyScale()), localScale_);
}

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quaternion world) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 s = lossyScale();
  Vector3 r = rotation().Inverse() * (world - position());
  return {SafeDivide(r.x, s.x), SafeDivide(r.y, s.y), SafeDivide(r.z, s.z)};
}

Matrix4 Transform::LocalToWorldMatrix() const { return Matrix4::TRS(position(), rotation(), lossyScale()); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  assert(newParent != this && !(newParent && newParent->IsChildOf(*this)) && "cannot parent a node under itself");
  if (newParent == parent_) return;
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  Scene& oldScene = owner_.scene();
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

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? ParentScaleAlongLocalAxes(localRotation_, parent_->lossyScale()) : Vector3::One();
    localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y), SafeDivide(worldScale.z, ps.z)};
  }
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_.scene().RootIndex(owner_);
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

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
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return node == this ? nullptr : const_cast<Transform*>(node);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace engine
