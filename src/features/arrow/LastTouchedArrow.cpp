/*
 * Looks up the pressed sprite once, in Awake, and from then on passes fade requests to it, while
 * colour requests run as tweens on this object's own sprite. Both colour setters share ColorTo and
 * differ only in the target colour, which Awake converts from the configuration, so they depend on
 * Awake having run. A missing ancestor, pressed sprite or own sprite turns the matching calls into
 * no-ops.
 */
#include "features/arrow/LastTouchedArrow.h"

#include <string>

#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "input/PressedCubeSpriteScript.h"
#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr float kColorSeconds = 0.1f;

}  // namespace

void LastTouchedArrow::Awake() {
  const engine::Transform* parent = transform().parent();
  const engine::Transform* button = parent ? parent->parent() : nullptr;
  if (button) pressedSprite = button->gameObject().GetComponentInChildren<PressedCubeSpriteScript>(true);
  colorLightWall = ColorHelper::hexToColor(ColorConfig::LAST_PRESSED_ARROW_LIGHT_WALL);
  colorNormalWall = ColorHelper::hexToColor(ColorConfig::LAST_PRESSED_ARROW_NORMAL_WALL);
  sprite = gameObject().GetComponent<engine::SpriteRenderer>();
  if (sprite) {
    // ColorTo tweens the material's colour and not this one, so the zero alpha set here outlasts
    // later colour changes.
    sprite->color.a = 0;
    // Its own material, so that its colour tweens touch no other sprite.
    sprite->material();
  }
}

void LastTouchedArrow::FadeIn() {
  if (pressedSprite) pressedSprite->AnimateArrow();
}

void LastTouchedArrow::FadeOut() {
  if (pressedSprite) pressedSprite->KillAnimation();
}

void LastTouchedArrow::SetColorToLightWall(float delay) { ColorTo(colorLightWall, delay); }

void LastTouchedArrow::SetColorToNormalWall(float delay) { ColorTo(colorNormalWall, delay); }

void LastTouchedArrow::ColorTo(engine::Color color, float delay) {
  if (!sprite) return;
  engine()
      .tweens()
      .MaterialColor(sprite->material(), std::string(engine::Material::kMainColor), color, kColorSeconds)
      .SetDelay(delay)
      .SetLink(gameObject());
}
