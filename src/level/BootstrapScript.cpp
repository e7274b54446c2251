#include "level/BootstrapScript.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

BootstrapScript* BootstrapScript::Get() { return engine::Engine::Current().Singleton<BootstrapScript>(); }
void BootstrapScript::Start() {}
void BootstrapScript::StartNextLevel() {}
