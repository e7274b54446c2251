/*
 * Holds the camera the level is seen through and derives the shown world from that camera's tag.
 * Awake takes the camera on its own object and SetActiveCamera replaces it. World number, assembly
 * root and button list are worked out afresh on each call, so a change of camera needs no further
 * update.
 */
#include "level/Camera_Manager.h"

#include <string>

#include "input/Guzik.h"
#include "mechanics/portal/Guzik_Portal.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace {

constexpr const char* kCamTags[] = {"Cam_1", "Cam_2", "Cam_3"};

// 1..3 for a world camera tag, 0 for anything else.
int WorldOfTag(const std::string& tag) {
  for (int i = 0; i < 3; ++i)
    if (tag == kCamTags[i]) return i + 1;
  return 0;
}

}  // namespace

Camera_Manager* Camera_Manager::Get() { return engine::Engine::Current().Singleton<Camera_Manager>(); }

void Camera_Manager::Awake() { SetActiveCamera(gameObject().GetComponent<engine::Camera>()); }

void Camera_Manager::SetActiveCamera(engine::Camera* cam) { activeCamera = engine::HandleOf(cam); }

int Camera_Manager::GetCurrentWorld() const {
  engine::Camera* cam = GetActiveCamera();
  int world = cam ? WorldOfTag(cam->gameObject().tag()) : 0;
  // "Cam_2" gives 2; a missing camera or another tag falls back to world 1, whereas GetCurrentPar
  // returns null in that case.
  return world == 0 ? 1 : world;
}

engine::Transform* Camera_Manager::GetCurrentPar() const {
  engine::Camera* cam = GetActiveCamera();
  switch (cam ? WorldOfTag(cam->gameObject().tag()) : 0) {
    case 1:
      return par1.get();
    case 2:
      return par2.get();
    case 3:
      return par3.get();
    default:
      return nullptr;
  }
}

bool Camera_Manager::IsPortalLevel() const {
  return engine::Engine::Current().FindObjectOfType<Guzik_Portal>() != nullptr;
}

std::vector<Guzik*> Camera_Manager::GetGuzikiOnScreen() const {
  engine::Transform* par = GetCurrentPar();
  if (!par) return {};
  return par->gameObject().GetComponentsInChildren<Guzik>();
}
