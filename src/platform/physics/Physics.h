// PLACEHOLDER until the physics queries land: the frame loop's hooks only.
#pragma once

namespace engine {

class Engine;
class GameObject;

class Physics {
 public:
  explicit Physics(Engine& engine) : engine_(engine) {}
  // Trigger enter and leave (step 6 of the frame).
  void UpdateTriggers() {}
  // Called at the end of the frame for each object about to disappear.
  void OnObjectDestroyed(GameObject& object) {}

 private:
  Engine& engine_;
};

}  // namespace engine
