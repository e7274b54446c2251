// Base of every component: the three lifecycle steps and access to the owner.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/Handle.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class BoxCollider;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  // Creation step: runs when the object is built (whole scene first) or activated.
  virtual void Awake() {}
  // Before-first-frame step: runs at the start of the frame after creation.
  virtual void Start() {}
  // Per-frame step, for components of objects active in the hierarchy.
  virtual void Update() {}
  // Runs once, at the end of the frame in which the object was destroyed.
  virtual void OnDestroy() {}
  // Trigger volumes (this component's object or the other one holds the trigger).
  virtual void OnTriggerEnter(BoxCollider& other) {}
  virtual void OnTriggerExit(BoxCollider& other) {}

  // Runs right after the component is attached, before any lifecycle step.
  virtual void OnAttached() {}

  // Wait seconds of game time, then run the continuation, unless this object is destroyed first.
  void After(float seconds, std::function<void()> then);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  const std::shared_ptr<LifeToken>& token() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool hasFrameStep_ = false;  // the class overrides Update
};

// A weak handle to a component.
template <class T>
Handle<T> HandleOf(T* component) {
  if (component == nullptr) return {};
  return Handle<T>(component, static_cast<const Component*>(component)->token());
}

}  // namespace engine
