#include "input/PressedCubeSpriteScript.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

void PressedCubeSpriteScript::Awake() {}
void PressedCubeSpriteScript::FadeIn() {}
void PressedCubeSpriteScript::FadeOut() {}
void PressedCubeSpriteScript::Blink(float delay) {}
void PressedCubeSpriteScript::ChangeColor(float delay, engine::Color color, bool withSound) {}
void PressedCubeSpriteScript::AnimateArrow() {}
void PressedCubeSpriteScript::KillAnimation() {}
void PressedCubeSpriteScript::UpdateWallColor() {}
void PressedCubeSpriteScript::UpdateWallColorOnRotation(engine::Vector3 newForwardFromTester, engine::Vector3 lastForwardFromTester) {}
void PressedCubeSpriteScript::UpdateLastForwardPosition() {}
void PressedCubeSpriteScript::UpdateWallColorOnRotation() {}
void PressedCubeSpriteScript::ChangeToRed() {}
