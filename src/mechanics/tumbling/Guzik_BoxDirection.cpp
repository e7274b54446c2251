/*
 * Answers an accepted press by turning each live cube a quarter on the spot, all to the side given
 * by `left`, then plays the sounds and squashes the button.
 */
#include "mechanics/tumbling/Guzik_BoxDirection.h"

#include "core/AudioConfig.h"
#include "input/TouchDetector.h"
#include "mechanics/tumbling/TumblingControls.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

void Guzik_BoxDirection::Awake() { tumblingCubes = tumbling::CollectCubes(gameObject()); }

void Guzik_BoxDirection::Start() { tumbling::MakeTouchDetector(gameObject(), {0.7f, 1.5f, 1.5f}); }

void Guzik_BoxDirection::OnClick() {
  // 1.
  if (!tumbling::AcceptPress(gameObject(), tumblingCubes)) return;
  // 2.
  for (const auto& h : tumblingCubes)
    if (TumblingCube* c = h.get()) c->Rotate(left);
  // Both sounds play here, once per press, because Rotate is silent; inside the loop they would
  // stack up with the number of cubes.
  engine().audio().PlaySound(AudioConfig::TUMBLING_ROTATE, 0.3f, 0.8f);
  engine().audio().PlaySound(AudioConfig::QEL_CLICK_3, 0.6f, 0.8f);
  // 3.
  tumbling::Squash(gameObject());
}

engine::Transform& Guzik_BoxDirection::GetTransform() { return transform(); }

void Guzik_BoxDirection::SetTouchDetector(TouchDetector* touchDetectorIn) { touchDetector = engine::HandleOf(touchDetectorIn); }

bool Guzik_BoxDirection::AreTumbling() const { return tumbling::AnyTumbling(tumblingCubes); }
