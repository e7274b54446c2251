#include "features/order/FratureOrderManager.h"

#include "level/SolutionManager.h"
#include "platform/Engine.h"

FratureOrderManager* FratureOrderManager::Get() { return engine::Engine::Current().Singleton<FratureOrderManager>(); }

// PLACEHOLDER: the rules of this feature are not built yet; nothing to pop back.
void FratureOrderManager::PopBackLastGuziks() {}

// PLACEHOLDER: the rules of this feature are not built yet. No button of the feature can exist
// yet, so the feature is solved at the first check, as a feature without buttons is.
void FratureOrderManager::Check() {
  if (auto* sm = SolutionManager::Get()) sm->SetFeatureSolved(EFeatureType::ORDER);
}
