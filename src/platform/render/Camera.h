// An orthographic camera: the view, its background colour and the screen mapping.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
};

class Camera : public Component {
 public:
  // Half the view's height in world units.
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool enabled = true;
  // Render order among cameras (lower first).
  float depth = 0;

  // The ray that starts on the near plane under the pixel (origin bottom-left) and runs along forward.
  Ray ScreenPointToRay(Vector2 pixel) const;
  // Pixels from the bottom-left; z is the distance along forward from the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;
};

}  // namespace engine
