/*
 * Drives a symbol's tint and size from the alpha of its button's pressed sprite. Start captures
 * the resting look and settles the scale factor, Update polls the sprite, and Apply writes the
 * blend and remembers its amount, which Update compares against.
 */
#include "input/PressedSymbolScript.h"

#include <algorithm>

#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void PressedSymbolScript::Start() {
  renderer_ = gameObject().GetComponent<engine::SpriteRenderer>();
  if (Guzik* guzik = gameObject().GetComponentInParent<Guzik>(true)) pressedSprite_ = engine::HandleOf(guzik->pressedSprite);
  if (renderer_ && renderer_->sharedMaterial()) restColor_ = renderer_->sharedMaterial()->color();
  restScale_ = transform().localScale();
  scale_ = pressedScale >= 0.0f ? pressedScale : restColor_ == pressedColor ? kOwnColoursScale : 1.0f;
}

void PressedSymbolScript::Update() {
  // A sprite that is gone or invisible counts as opacity 0, so the symbol goes back to rest.
  float amount = 0.0f;
  if (PressedCubeSpriteScript* s = pressedSprite_.get(); s && s->sprite && s->sprite->isVisible())
    amount = std::clamp(s->sprite->color.a, 0.0f, 1.0f);
  if (amount != applied_) Apply(amount);
}

void PressedSymbolScript::Apply(float amount) {
  applied_ = amount;
  // The private material is made only once the symbol first changes: a level that is never
  // pressed keeps sharing one.
  if (renderer_ && renderer_->sharedMaterial()) renderer_->material()->SetColor(engine::Color::Lerp(restColor_, pressedColor, amount));
  if (scale_ != 1.0f) {
    // With scale_ 0.78 and amount 0.5, k is 1 - 0.22 * 0.5 = 0.89.
    const float k = 1.0f + (scale_ - 1.0f) * amount;
    transform().SetLocalScale({restScale_.x * k, restScale_.y * k, restScale_.z});
  }
}
