#include "level/FloatingAnimation.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

FloatingAnimation* FloatingAnimation::Get() { return engine::Engine::Current().Singleton<FloatingAnimation>(); }
void FloatingAnimation::Awake() {}
void FloatingAnimation::Start() {}
void FloatingAnimation::EndAnimation() {}
void FloatingAnimation::Float() {}
void FloatingAnimation::ToggleFloatPause() {}
void FloatingAnimation::UpdatePressedCubesWallColors() {}
void FloatingAnimation::UpdatePressedCubesLastForwardPositions() {}
void FloatingAnimation::StartLoopAnimations() {}
