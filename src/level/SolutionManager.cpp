#include "level/SolutionManager.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

SolutionManager* SolutionManager::Get() { return engine::Engine::Current().Singleton<SolutionManager>(); }
void SolutionManager::Awake() {}
void SolutionManager::Start() {}
bool SolutionManager::HandleGuzikClick(EFeatureType featureType) { return false; }
void SolutionManager::CheckSolutionsComplete() {}
void SolutionManager::SetFeatureSolved(EFeatureType featureType) {}
bool SolutionManager::IsFeatureSolved(EFeatureType featureType) { return false; }
void SolutionManager::BlinkCamera() {}
void SolutionManager::BlinkCameraError() {}
float SolutionManager::BlinkOutOnLevelFinish() { return 0; }
void SolutionManager::PlayNextLevelAnimation(float delay) {}
void SolutionManager::UpdateGuziksVisibility() {}
void SolutionManager::UpdateRotatorBeams() {}
void SolutionManager::UpdateRotatorBeamParents() {}
void SolutionManager::UpdateRotatorBeamsInUpdate(bool state) {}
void SolutionManager::UpdateEdgeDetectionNodes() {}
void SolutionManager::TryDetachInnerCubesFromParent() {}
void SolutionManager::RecalculateParsPosition() {}
void SolutionManager::NextLevel() {}
void SolutionManager::PreviousLevel() {}
bool SolutionManager::CheckLastFeatureIsTheSameAs(EFeatureType featureTypeIn) const { return false; }
void SolutionManager::PopBackFeaturesOfType(EFeatureType featureType) {}
void SolutionManager::CheckLevelComplete() {}
engine::Color SolutionManager::GetRandomColor() { return {}; }
void SolutionManager::BlinkCameraColorBack(engine::Color color, float time) {}
