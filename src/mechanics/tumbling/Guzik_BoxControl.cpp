/*
 * Answers an accepted press by sending each live cube on a one-cell roll, or the rock when its way
 * is blocked, and then squashing the button; the cubes are gathered in Awake as handles, so one
 * destroyed since is skipped.
 */
#include "mechanics/tumbling/Guzik_BoxControl.h"

#include "input/TouchDetector.h"
#include "mechanics/tumbling/TumblingControls.h"
#include "mechanics/tumbling/TumblingCube.h"

void Guzik_BoxControl::Awake() { tumblingCubes = tumbling::CollectCubes(gameObject()); }

void Guzik_BoxControl::Start() { tumbling::MakeTouchDetector(gameObject(), {0.5f, 1.5f, 1.5f}); }

void Guzik_BoxControl::OnClick() {
  // 1.
  if (!tumbling::AcceptPress(gameObject(), tumblingCubes)) return;
  // 2.
  for (const auto& h : tumblingCubes)
    if (TumblingCube* c = h.get()) c->GoDirection();
  // 3.
  tumbling::Squash(gameObject());
}

engine::Transform& Guzik_BoxControl::GetTransform() { return transform(); }

void Guzik_BoxControl::SetTouchDetector(TouchDetector* touchDetectorIn) { touchDetector = engine::HandleOf(touchDetectorIn); }

bool Guzik_BoxControl::AreTumbling() const { return tumbling::AnyTumbling(tumblingCubes); }
