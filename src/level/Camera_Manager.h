// The level's active camera and the assemblies of its worlds.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class Guzik;

class Camera_Manager : public engine::Component {
 public:
  // Weak: a portal may hand over a camera on another object.
  engine::Handle<engine::Camera> activeCamera;
  // Assembly roots of worlds 1 to 3 (level data; only portal levels set them).
  engine::Handle<engine::Transform> par1;
  engine::Handle<engine::Transform> par2;
  engine::Handle<engine::Transform> par3;

  // The scene's camera manager, or null in a scene without one.
  static Camera_Manager* Get();

  // The camera on this object becomes the active one.
  void Awake() override;

  // The camera every tap and visibility ray is cast through; null when it is gone.
  engine::Camera* GetActiveCamera() const { return activeCamera.get(); }
  void SetActiveCamera(engine::Camera* cam);
  // 1, 2 or 3 by the active camera's tag "Cam_1" ... "Cam_3"; 1 for any other tag.
  int GetCurrentWorld() const;
  // The assembly root of the shown world; null for a camera without a world tag.
  engine::Transform* GetCurrentPar() const;
  // The scene holds a portal button (searched on every call).
  bool IsPortalLevel() const;
  // Every button on the current assembly root and its active descendants.
  std::vector<Guzik*> GetGuzikiOnScreen() const;
};
