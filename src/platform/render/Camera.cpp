/*
 * Maps between pixels and the world for an orthographic view that reaches orthographicSize up and
 * down from its centre, and that times the screen's aspect to each side. These extents are worked
 * out anew in each call that needs them, so a resized screen counts from the next call on.
 */
#include "platform/render/Camera.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
  const Screen& screen = engine().screen();
  float halfH = orthographicSize;
  float halfW = orthographicSize * screen.aspect();
  // Pixel 200 of 800 gives 200 / 800 * 2 - 1 = -0.5; a screen with no width gives 0, the view's
  // middle.
  float u = screen.width > 0 ? pixel.x / static_cast<float>(screen.width) * 2 - 1 : 0;
  float v = screen.height > 0 ? pixel.y / static_cast<float>(screen.height) * 2 - 1 : 0;
  const Transform& t = transform();
  Vector3 origin = t.position() + t.right() * (u * halfW) + t.up() * (v * halfH) + t.forward() * nearClipPlane;
  return {origin, t.forward().Normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Screen& screen = engine().screen();
  const Transform& t = transform();
  Vector3 d = world - t.position();
  float halfH = orthographicSize;
  float halfW = orthographicSize * screen.aspect();
  float u = Vector3::Dot(d, t.right()) / halfW;
  float v = Vector3::Dot(d, t.up()) / halfH;
  return {(u + 1) * 0.5f * static_cast<float>(screen.width), (v + 1) * 0.5f * static_cast<float>(screen.height),
          Vector3::Dot(d, t.forward())};
}

Matrix4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // A scale of one replaces the transform's own, so scaling the camera's object does not zoom the
  // view.
  return Matrix4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

Matrix4 Camera::ProjectionMatrix() const {
  float halfH = orthographicSize;
  float halfW = orthographicSize * engine().screen().aspect();
  return Matrix4::Ortho(-halfW, halfW, -halfH, halfH, nearClipPlane, farClipPlane);
}

}  // namespace engine
