/*
 * Enlarges an orthographic camera's size on screens narrower than the reference aspect. Start
 * applies the factor and remembers it with the screen size; Update compares that size and, when it
 * differs, exchanges the old factor for the new one.
 */
#include "level/CameraRatioScript.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"

engine::Handle<CameraRatioScript> CameraRatioScript::instance;

void CameraRatioScript::Awake() { instance = engine::HandleOf(this); }

float CameraRatioScript::SizeFactor(int width, int height) {
  if (height <= 0) return 1;
  float a = static_cast<float>(width) / static_cast<float>(height);
  if (a / kReferenceAspect < 1) return kReferenceAspect / a;
  return 1;
}

void CameraRatioScript::Start() {
  auto* cam = gameObject().GetComponent<engine::Camera>();
  if (!cam) return;
  const engine::Screen& screen = engine().screen();
  fittedWidth_ = screen.width;
  fittedHeight_ = screen.height;
  fittedFactor_ = SizeFactor(screen.width, screen.height);
  cam->orthographicSize *= fittedFactor_;
}

void CameraRatioScript::Update() {
  const engine::Screen& screen = engine().screen();
  if (screen.width == fittedWidth_ && screen.height == fittedHeight_) return;
  auto* cam = gameObject().GetComponent<engine::Camera>();
  // Nothing is remembered without a camera, so the fit is tried again on the next update.
  if (!cam) return;
  const float factor = SizeFactor(screen.width, screen.height);
  // From 4:3 (factor 1.333, a size of 6 shown as 8) to 16:9 (factor 1) this multiplies by 0.75 and
  // gives 6 again.
  cam->orthographicSize *= factor / fittedFactor_;
  fittedWidth_ = screen.width;
  fittedHeight_ = screen.height;
  fittedFactor_ = factor;
}
