/*
 * Binds an enlarged collider to a touchable and forwards clicks to it. Awake makes the link in
 * both directions, and Start then uses it to take up its place in the scene.
 */
#include "input/TouchDetector.h"

#include "core/LayersAndTags.h"
#include "input/ITouchable.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"

void TouchDetector::Awake() {
  collider = gameObject().GetComponent<engine::BoxCollider>();
  if (ITouchable* touchable = gameObject().GetComponentInParent<ITouchable>()) {
    // Every touchable is a component; its object's life bounds the handle.
    if (auto* c = dynamic_cast<engine::Component*>(touchable)) guzik = engine::Handle<ITouchable>(touchable, c->token());
    touchable->SetTouchDetector(this);
  }
  gameObject().SetTag(LayersAndTags::Tag::TOUCH_DETECTOR);
}

void TouchDetector::Start() {
  ITouchable* touchable = GetGuzik();
  if (!touchable) return;
  engine::Transform& t = transform();
  engine::Transform& owner = touchable->GetTransform();
  // Must come before the reparenting: the zero is relative to the present parent, and after
  // SetParent it would mean the centre of the owner's parent.
  t.SetLocalPosition(engine::Vector3::Zero());
  t.SetParent(owner.parent(), true);
}

void TouchDetector::OnClickExternalCall() {
  if (ITouchable* touchable = GetGuzik()) touchable->OnClick();
}

void TouchDetector::Disable() {
  if (collider) collider->enabled = false;
}

void TouchDetector::Enable() {
  if (collider) collider->enabled = true;
}
