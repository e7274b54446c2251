/*
 * Shows or hides a line half's glow by fading the sprite's alpha between 0 and 1, while its tint
 * is set once on the material.
 */
#include "features/connection/LineHalfGlowScript.h"

#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"

void LineHalfGlowScript::Awake() { spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>(); }

void LineHalfGlowScript::Start() {
  if (!spriteRenderer) return;
  spriteRenderer->color.a = 0;
  spriteRenderer->material()->SetColor(ColorHelper::hexToColor(ColorConfig::CONNECTION_LINE_TOUCH_LOCK_GLOW));
}

void LineHalfGlowScript::FadeIn() {
  if (!spriteRenderer) return;
  // A fade still running on this sprite is stopped first; otherwise two fades would write the same
  // alpha.
  engine().tweens().KillTarget(spriteRenderer);
  engine().tweens().Fade(*spriteRenderer, 1, kFadeSeconds);
}

void LineHalfGlowScript::FadeOut() {
  if (!spriteRenderer) return;
  engine().tweens().KillTarget(spriteRenderer);
  engine().tweens().Fade(*spriteRenderer, 0, kFadeSeconds);
}
