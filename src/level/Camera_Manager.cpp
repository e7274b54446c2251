#include "level/Camera_Manager.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

Camera_Manager* Camera_Manager::Get() { return engine::Engine::Current().Singleton<Camera_Manager>(); }
void Camera_Manager::Awake() {}
int Camera_Manager::GetCurrentWorld() const { return 0; }
engine::Transform* Camera_Manager::GetCurrentPar() const { return nullptr; }
bool Camera_Manager::IsPortalLevel() const { return false; }
std::vector<Guzik*> Camera_Manager::GetGuzikiOnScreen() const { return {}; }
