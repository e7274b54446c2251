/*
 * Casts a ray down from the beam, sets the beam's length from the nearest box and hands that box's
 * group to the rotator as the part to turn. UpdateBeam does this once with a tween, while Update
 * repeats it each frame as long as isUdpateMovingBeam is set. SetNewParent takes the beam off a
 * turning rotator, and RevertParent puts it back before the next tweened measurement.
 */
#include "mechanics/rotator/RotatorBeam.h"

#include "core/LayersAndTags.h"
#include "mechanics/rotator/Rotator.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Transform;
using engine::Vector3;

}  // namespace

void RotatorBeam::Start() {
  Transform* parent = transform().parent();
  Rotator* rotator = parent ? parent->gameObject().GetComponent<Rotator>() : nullptr;
  rotatorParent = engine::HandleOf(rotator);
  originalScaleXY = transform().localScale().x;
}

void RotatorBeam::Update() {
  if (isUdpateMovingBeam) UpdateBeamInUpdate();
}

float RotatorBeam::FindClosestBoxDistance() {
  Transform& t = transform();
  // 1.
  std::vector<engine::RaycastHit> hits = engine().physics().RaycastAll(t.position(), -t.up(), kRayLength);
  // 2.
  float best = kNothingBelow;
  Transform* group = nullptr;
  // The box the rotator is mounted on (the beam's parent's parent) is looked through.
  const Transform* ownBox = t.parent() ? t.parent()->parent() : nullptr;
  // 3. Equal distances keep the earlier hit.
  for (const engine::RaycastHit& hit : hits) {
    if (!hit.object->CompareTag(LayersAndTags::Tag::BOX)) continue;
    if (&hit.object->transform() == ownBox) continue;
    if (hit.distance < best) {
      best = hit.distance;
      group = hit.object->transform().parent();
      // A box under a GO_UP object belongs to the group one level higher.
      if (group && group->gameObject().CompareTag(LayersAndTags::Tag::GO_UP)) group = group->parent();
    }
  }
  // 4. With no group the rotator falls back to the part set in the level.
  if (Rotator* rotator = rotatorParent.get()) rotator->UpdateRotateTransParent(group);
  // 5.
  return best;
}

void RotatorBeam::UpdateBeam() {
  // Must come before measuring: the own box is found as the parent's parent, which is wrong while
  // the beam is detached.
  RevertParent();
  float d = FindClosestBoxDistance();
  Transform& t = transform();
  Vector3 s = t.localScale();
  engine().tweens().ScaleLocal(t, {s.x, d + kLengthSlack, s.z}, kGrowSeconds);
}

void RotatorBeam::UpdateBeamInUpdate() {
  float d = FindClosestBoxDistance();
  Transform& t = transform();
  Vector3 s = t.localScale();
  // Set directly, as a 0.3 s tween started anew each frame would lag behind the moving boxes.
  t.SetLocalScale({s.x, d + kLengthSlack, s.z});
}

void RotatorBeam::RevertParent() {
  if (Rotator* rotator = rotatorParent.get()) transform().SetParent(&rotator->transform(), true);
}

void RotatorBeam::SetNewParent() {
  Rotator* rotator = rotatorParent.get();
  // The rotator must set its block flag before this is called, or the beam stays attached.
  if (!rotator || !rotator->IsRotating()) return;
  Transform& t = transform();
  // 1.
  t.SetParent(rotator->transform().parent(), true);
  // 2.
  Vector3 s = t.localScale();
  engine::TweenManager& tweens = engine().tweens();
  tweens.Sequence(gameObject())
      .Append(tweens.ScaleLocal(t, {s.x - kPulseThinning, s.y, s.z - kPulseThinning}, kPulseHalfSeconds))
      .Append(tweens.ScaleLocal(t, {originalScaleXY, s.y, originalScaleXY}, kPulseHalfSeconds));
}
