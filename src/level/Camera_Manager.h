// The level's active camera and the assemblies of its worlds.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace engine {
class Camera;
}
class Guzik;

class Camera_Manager : public engine::Component {
 public:
  engine::Camera* activeCamera = nullptr;
  engine::Transform* par1 = nullptr;  // level data
  engine::Transform* par2 = nullptr;
  engine::Transform* par3 = nullptr;

  static Camera_Manager* Get();

  void Awake() override;

  engine::Camera* GetActiveCamera() const { return activeCamera; }
  void SetActiveCamera(engine::Camera* cam) { activeCamera = cam; }
  int GetCurrentWorld() const;
  engine::Transform* GetCurrentPar() const;
  bool IsPortalLevel() const;
  std::vector<Guzik*> GetGuzikiOnScreen() const;
};
