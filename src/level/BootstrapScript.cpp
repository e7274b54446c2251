/*
 * Applies the global frame rate and touch settings, then picks the level to load from the stored
 * progress and the number of scenes.
 */
#include "level/BootstrapScript.h"

#include "core/PrefsConfig.h"
#include "platform/Engine.h"

namespace {
constexpr int kTargetFrameRate = 60;
}

BootstrapScript* BootstrapScript::Get() { return engine::Engine::Current().Singleton<BootstrapScript>(); }

void BootstrapScript::Start() {
  engine::Engine& e = engine();
  e.time().SetTargetFrameRate(kTargetFrameRate);
  e.input().multiTouchEnabled = false;
  StartNextLevel();
  e.DontDestroyOnLoad(gameObject());
}

// With 10 scenes and scene 0 active, a stored 9 gives 9, while a stored 0, -1 or 10 gives 1.
int BootstrapScript::ResumeSceneIndex(int storedLastLevel, int activeSceneIndex, int sceneCount) {
  if (storedLastLevel <= 0 || storedLastLevel >= sceneCount) return activeSceneIndex + 1;
  return storedLastLevel;
}

void BootstrapScript::StartNextLevel() {
  engine::Engine& e = engine();
  e.LoadScene(ResumeSceneIndex(e.prefs().GetInt(PrefsConfig::LAST_LEVEL), e.activeSceneBuildIndex(),
                               e.sceneCountInBuildSettings()));
}
