#include "level/LevelAnimator.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

void LevelAnimator::Awake() {}
void LevelAnimator::AnimateLevelStart(ERotationAxis rotationAxisStart, float rotationAmountStart, float animationTimeIn, bool isLast) {}
void LevelAnimator::AnimateLevelFinish(ERotationAxis rotationAxisFinish, float rotationAmountFinish, bool overShoot, bool isFirst) {}
