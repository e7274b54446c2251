#include "features/jigsaw/FeatureJigsawManager.h"

#include "level/SolutionManager.h"
#include "platform/Engine.h"

FeatureJigsawManager* FeatureJigsawManager::Get() { return engine::Engine::Current().Singleton<FeatureJigsawManager>(); }

// PLACEHOLDER: the rules of this feature are not built yet; nothing to pop back.
void FeatureJigsawManager::PopBackLastGuziks() {}

// PLACEHOLDER: the rules of this feature are not built yet. No button of the feature can exist
// yet, so the feature is solved at the first check, as a feature without buttons is.
void FeatureJigsawManager::Check() {
  if (auto* sm = SolutionManager::Get()) sm->SetFeatureSolved(EFeatureType::JIGSAW);
}
