// A loaded scene owns its objects; roots are kept in creation order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }

  // A new root object, or a child of parent (which must belong to a loaded scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object in hierarchy order: depth first, parent before children. A copy, so the
  // hierarchy may change while it is walked.
  std::vector<GameObject*> ObjectsInHierarchyOrder() const { return HierarchyOrder(); }
  // The same, kept until the hierarchy changes: valid only while nothing is created, destroyed
  // or re-parented.
  const std::vector<GameObject*>& HierarchyOrder() const;
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class Transform;
  friend class GameObject;
  friend class Engine;
  void AddRoot(GameObject& o);
  void RemoveRoot(GameObject& o);
  int RootIndex(const GameObject& o) const;
  std::unique_ptr<GameObject> Release(GameObject& o);
  void Adopt(std::unique_ptr<GameObject> o) { objects_.push_back(std::move(o)); }
  void RemoveDestroyed();

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  mutable std::vector<GameObject*> order_;
  mutable uint64_t orderVersion_ = UINT64_MAX;  // the engine's hierarchy version order_ was made at
};

}  // namespace engine
