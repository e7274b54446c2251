#include "app/GameProbe.h"

#include <sstream>
#include <vector>

#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "platform/render/Camera.h"
#include "platform/services/VideoService.h"
#include "platform/tween/TweenManager.h"

namespace app {
namespace {

std::vector<std::string> PathParts(const std::string& name) {
  std::vector<std::string> parts;
  std::stringstream ss(name);
  for (std::string part; std::getline(ss, part, '/');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The object's names from the root down to it end with `parts`.
bool PathEndsWith(engine::GameObject& o, const std::vector<std::string>& parts) {
  engine::Transform* t = &o.transform();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!t || t->gameObject().name() != *it) return false;
    t = t->parent();
  }
  return true;
}

engine::Camera* ActiveCamera(engine::Engine& e) {
  if (auto* cm = Camera_Manager::Get())
    if (auto* cam = cm->GetActiveCamera()) return cam;
  for (auto* cam : e.FindObjectsOfType<engine::Camera>())
    if (cam->enabled) return cam;
  return nullptr;
}

}  // namespace

engine::GameObject* FindObjectByPath(engine::Engine& engine, const std::string& name) {
  const std::vector<std::string> parts = PathParts(name);
  if (parts.empty()) return nullptr;
  for (engine::Scene* s : engine.LoadedScenes())
    for (engine::GameObject* o : s->ObjectsInHierarchyOrder())
      if (!o->IsDestroyed() && PathEndsWith(*o, parts)) return o;
  return nullptr;
}

std::optional<engine::Vector2> ObjectScreenPoint(engine::Engine& engine, const std::string& name, std::string* error) {
  engine::GameObject* o = FindObjectByPath(engine, name);
  if (!o) {
    if (error) *error = "no object \"" + name + "\" in the loaded scenes";
    return std::nullopt;
  }
  engine::Camera* cam = ActiveCamera(engine);
  if (!cam) {
    if (error) *error = "no active camera to tap \"" + name + "\" through";
    return std::nullopt;
  }
  engine::Vector3 p = cam->WorldToScreenPoint(o->transform().position());
  // No player can tap beyond the screen; an orthographic ray from there would reach objects
  // that the camera does not show (another world of a portal level).
  const float w = static_cast<float>(engine.screen().width), h = static_cast<float>(engine.screen().height);
  if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h || p.z < 0) {
    if (error) *error = "\"" + name + "\" is not on the screen of the active camera";
    return std::nullopt;
  }
  return engine::Vector2{p.x, p.y};
}

std::optional<engine::Rect> WidgetScreenRect(engine::Engine& engine, const std::string& name) {
  const std::vector<std::string> parts = PathParts(name);
  if (parts.empty()) return std::nullopt;
  for (engine::Scene* s : engine.LoadedScenes())
    for (engine::GameObject* o : s->ObjectsInHierarchyOrder())
      if (!o->IsDestroyed() && PathEndsWith(*o, parts))
        if (auto rect = engine.service<engine::UiSystem>().ScreenRect(*o)) return rect;
  return std::nullopt;
}

bool IsLevelSettled(engine::Engine& e) {
  if (e.IsLoadPending()) return false;
  // A level just loaded has not run its start steps: its in move has not begun yet.
  if (e.HasPendingStarts()) return false;
  if (auto* fa = FloatingAnimation::Get(); fa && fa->isAnimating) return false;
  if (e.tweens().HasPendingFinite()) return false;
  if (e.time().PendingWaits() > 0) return false;
  // The portal build's splash video holds the first level back until it ends.
  if (e.service<engine::VideoService>().IsPlaying()) return false;
  return true;
}

}  // namespace app
