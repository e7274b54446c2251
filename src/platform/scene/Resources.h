// Object templates by resource path ("Prefabs/TouchDetector"), filled by code or by
// the level loader, and instantiated into a scene.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/math/Math.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Scene;

class Resources {
 public:
  // Builds the template's objects under parent (or as a root of scene) and returns the top object.
  // It must only create objects and attach components: the creation steps run afterwards.
  using TemplateBuilder = std::function<GameObject*(Scene& scene, Transform* parent)>;

  explicit Resources(Engine& engine) : engine_(engine) {}
  void RegisterTemplate(const std::string& path, TemplateBuilder builder) { templates_[path] = std::move(builder); }
  bool HasTemplate(const std::string& path) const { return templates_.count(path) != 0; }
  // Instantiates a template: the copy's creation steps run before this returns, its
  // before-first-frame steps at the start of the next frame. nullptr for an unknown path.
  GameObject* Instantiate(const std::string& path, Transform* parent);
  GameObject* Instantiate(const std::string& path, Transform* parent, Vector3 worldPosition, Quaternion worldRotation);

 private:
  Engine& engine_;
  std::map<std::string, TemplateBuilder> templates_;
};

}  // namespace engine
