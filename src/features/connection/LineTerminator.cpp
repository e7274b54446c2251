/*
 * Caches the terminator's sprite in Awake and makes it fully transparent in Start.
 */
#include "features/connection/LineTerminator.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

void LineTerminator::Awake() { spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>(); }

void LineTerminator::Start() {
  if (spriteRenderer) spriteRenderer->color.a = 0;
}
