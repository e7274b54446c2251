#include "features/math/FeatureMathManager.h"

#include "level/SolutionManager.h"
#include "platform/Engine.h"

FeatureMathManager* FeatureMathManager::Get() { return engine::Engine::Current().Singleton<FeatureMathManager>(); }

// PLACEHOLDER: the rules of this feature are not built yet; nothing to pop back.
void FeatureMathManager::PopBackLastGuziks() {}

// PLACEHOLDER: the rules of this feature are not built yet. No button of the feature can exist
// yet, so the feature is solved at the first check, as a feature without buttons is.
void FeatureMathManager::Check() {
  if (auto* sm = SolutionManager::Get()) sm->SetFeatureSolved(EFeatureType::MATH);
}
