// The pressed-state sprite, the symbol that follows it, the arrow sprite marker and the level in/out animation.
#include "content/registry/RegisterAll.h"
#include "input/ArrowSpriteScript.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/PressedSymbolScript.h"
#include "level/FloatingAnimation.h"
#include "level/LevelAnimator.h"
#include "level/LevelAnimatorFinishPosition.h"
#include "level/LevelAnimatorStartingPosition.h"
#include "level/ShadowScaleTween.h"

namespace content {

// No header declares this function. RegisterAll.cpp carries its own declaration, so a change to
// the name or parameter here has to be made there as well, or the program no longer links.
void RegisterAnimationComponents(ComponentRegistry& registry) {
  using Axis = LevelAnimator::ERotationAxis;
  // One table serves four fields, the start and finish axes of both FloatingAnimation and
  // LevelAnimator, so "Y" gives Axis::Y in each of them. It is passed field by field and is not
  // registered for the type, so a further axis field has to be given it too.
  const std::vector<std::pair<std::string, Axis>> axes = {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}};

  // The key string and the member pointer are independent. Renaming the C++ member leaves level
  // files valid, while changing the string cuts off files that still use the old key.
  registry.Register<PressedCubeSpriteScript>("PressedCubeSpriteScript")
      .Field("rightWallX", &PressedCubeSpriteScript::rightWallX)
      .Field("rightWallY", &PressedCubeSpriteScript::rightWallY)
      .Field("rightWallZ", &PressedCubeSpriteScript::rightWallZ);
  registry.Register<ArrowSpriteScript>("ArrowSpriteScript");
  registry.Register<PressedSymbolScript>("PressedSymbolScript")
      .Field("pressedColor", &PressedSymbolScript::pressedColor)
      .Field("pressedScale", &PressedSymbolScript::pressedScale);

  // Start and finish have separate axes and amounts, so a file can pair "X" at the start with "Z"
  // at the finish.
  registry.Register<FloatingAnimation>("FloatingAnimation")
      .Field("rotationAxisStart", &FloatingAnimation::rotationAxisStart, axes)
      .Field("rotationAmountStart", &FloatingAnimation::rotationAmountStart)
      .Field("rotationAxisFinish", &FloatingAnimation::rotationAxisFinish, axes)
      .Field("rotationAmountFinish", &FloatingAnimation::rotationAmountFinish)
      .Field("overShootFinish", &FloatingAnimation::overShootFinish)
      .Field("animationTime", &FloatingAnimation::animationTime)
      .Field("disableFloat", &FloatingAnimation::disableFloat);
  // The flags and the values they appear to govern are registered as unrelated fields. Nothing
  // here checks that overrideAnimation accompanies an overriding value.
  registry.Register<LevelAnimator>("LevelAnimator")
      .Field("overrideAnimation", &LevelAnimator::overrideAnimation)
      .Field("overrideStartingPosition", &LevelAnimator::overrideStartingPosition)
      .Field("rotationAxisStartOverride", &LevelAnimator::rotationAxisStartOverride, axes)
      .Field("rotationAmountStartOverride", &LevelAnimator::rotationAmountStartOverride)
      .Field("rotationAxisFinishOverride", &LevelAnimator::rotationAxisFinishOverride, axes)
      .Field("rotationAmountFinishOverride", &LevelAnimator::rotationAmountFinishOverride)
      .Field("overShootFinishOverride", &LevelAnimator::overShootFinishOverride)
      .Field("overShootStartOverride", &LevelAnimator::overShootStartOverride)
      .Field("startDelay", &LevelAnimator::startDelay)
      .Field("finishDelay", &LevelAnimator::finishDelay);
  // Registered by type name alone, with no key for a level file to set.
  registry.Register<LevelAnimatorStartingPosition>("LevelAnimatorStartingPosition");
  registry.Register<LevelAnimatorFinishPosition>("LevelAnimatorFinishPosition");
  registry.Register<ShadowScaleTween>("ShadowScaleTween");
}

}  // namespace content
