// Widens the camera's view on screens narrower than 16:9, so the assembly never loses its sides;
// refitted whenever the screen changes size (a window made narrower in the middle of a level).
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
  // Scales the orthographic size of the camera on this object from the screen size.
  void Start() override;
  // After a size change, refits from the level's own size: the factor of the old size is taken
  // out and the new one put in, so that other changes to the size are kept.
  void Update() override;

  // The factor Start applies to the orthographic size for a screen of width x height.
  static float SizeFactor(int width, int height);

 private:
  int fittedWidth_ = 0, fittedHeight_ = 0;
  float fittedFactor_ = 1;
};
