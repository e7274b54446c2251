/*
 * Moves and edits of centre or size only mark the world box stale and notify physics_ if it is
 * set; the box is worked out when next asked for.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace engine {

BoxCollider::~BoxCollider() {
  // A collider that was never attached has no watcher or registration to give up.
  if (physics_) {
    transform().RemoveWatcher(*this);
    physics_->Unregister(*this);
  }
}

void BoxCollider::OnAttached() {
  transform().AddWatcher(*this);
  engine().physics().Register(*this);
}

void BoxCollider::SetCenter(Vector3 c) {
  center_ = c;
  if (physics_) physics_->collidersChanged_ = true;
  MarkMoved();
}

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  if (physics_) physics_->collidersChanged_ = true;
  MarkMoved();
}

void BoxCollider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (physics_) physics_->TriggerChanged(*this);
}

void BoxCollider::MarkMoved() {
  stale_ = true;
  if (physics_) physics_->Moved(*this);
}

OrientedBox BoxCollider::WorldBox() const {
  const Transform& t = transform();
  Vector3 scale = t.lossyScale();
  // Size is a full edge length and the box wants half: scale 2 with size 3 gives 3. FromPlacement
  // drops the sign, so a mirrored axis still gets a positive extent.
  return OrientedBox::FromPlacement(t.TransformPoint(center_), t.rotation(), Vector3::Scale(scale, size_) * 0.5f);
}

const OrientedBox& BoxCollider::CachedBox() const {
  if (stale_) {
    box_ = WorldBox();
    stale_ = false;
  }
  return box_;
}

bool BoxCollider::TryWorldBox(OrientedBox& out) const {
  if (!gameObject().activeInHierarchy()) return false;
  out = CachedBox();
  return true;
}

}  // namespace engine
