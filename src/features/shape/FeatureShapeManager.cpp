#include "features/shape/FeatureShapeManager.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

FeatureShapeManager* FeatureShapeManager::Get() { return engine::Engine::Current().Singleton<FeatureShapeManager>(); }
void FeatureShapeManager::Start() {}
void FeatureShapeManager::HandleGuzikClick(EGuzikShapeType guzikType, Guzik* guzik) {}
bool FeatureShapeManager::IsGuzikTypeCompleted(EGuzikShapeType guzikType) const { return false; }
void FeatureShapeManager::SetLastTouchedGuzikType(EGuzikShapeType guzikType, Guzik* lastTouchedGuzikIn) {}
bool FeatureShapeManager::CheckLastGuzikIsTheSameAs(EGuzikShapeType guzikType) const { return false; }
bool FeatureShapeManager::CheckSolutionReadyOfGuziki(EGuzikShapeType guzikType) { return false; }
void FeatureShapeManager::BlinkOnCompleteOfType(EGuzikShapeType guzikType) {}
void FeatureShapeManager::PopBackGuziksOfType(EGuzikShapeType guzikType) {}
void FeatureShapeManager::PopBackLastGuziks() {}
void FeatureShapeManager::Check() {}
void FeatureShapeManager::UpdateIsBlackAndWhite() {}
void FeatureShapeManager::DetectFeatureBlackAndWhite(EGuzikShapeType featureTypeIn) {}
void FeatureShapeManager::SwitchBlackAndWhite() {}
