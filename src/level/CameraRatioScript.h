// Widens the camera's view on screens narrower than 16:9, so the assembly never loses its sides.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class CameraRatioScript : public engine::Component {
 public:
  // The script of the loaded level; nothing reads it.
  static engine::Handle<CameraRatioScript> instance;

  // The aspect a level is authored for.
  static constexpr float kReferenceAspect = 1.7777778f;

  void Awake() override;
  // Scales the orthographic size of the camera on this object once, from the screen size.
  void Start() override;

  // The factor Start applies to the orthographic size for a screen of width x height.
  static float SizeFactor(int width, int height);
};
