/*
 * Slides a cover on and off a button and plays a short refusal flash when the covered button is
 * tapped. A change of block mode starts the slide and its sound, then passes the new state to the
 * button found in Start(). The flash runs separately and leaves the block mode alone.
 */
#include "input/GuzikTouchBlock.h"

#include "core/AudioConfig.h"
#include "core/ColorHelper.h"
#include "input/Guzik.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenManager.h"

void GuzikTouchBlock::Awake() {
  engine::Transform& t = transform();
  engine::Vector3 p = t.localPosition();
  t.SetLocalPosition({kBlockPositionX, p.y, p.z});
  blockPositionX = kBlockPositionX;
  FrontColor = ColorHelper::hexToColor("CA4F4F00");
  FrontColorFlashed = ColorHelper::hexToColor("FFB6B600");
  auto& materials = engine().service<engine::MaterialLibrary>();
  basicMaterial = materials.Load("colorro");
  flashMaterial = materials.Load("colorro_flash");
}

void GuzikTouchBlock::Start() { guzik = gameObject().GetComponentInParent<Guzik>(); }

// The mode starts as true, so a first request to block returns early and tells the button nothing.
// Both slide ends are measured from blockPositionX, -0.04 covered and -0.54 uncovered, so repeated
// toggles cannot drift.
void GuzikTouchBlock::SetBlockModeTo(bool shouldBlock) {
  if (isBlockMode == shouldBlock) return;
  isBlockMode = shouldBlock;
  float x = isBlockMode ? blockPositionX : blockPositionX - kUncoverOffset;
  float seconds = isBlockMode ? kCoverSeconds : kUncoverSeconds;
  float pitch = isBlockMode ? 1.0f : 1.1f;
  engine().tweens().MoveLocalX(transform(), x, seconds);
  engine().audio().PlaySound(AudioConfig::GUZIK_TOUCH_BLOCK_ON, 1, pitch);
  if (guzik) guzik->SetTouchBlock(isBlockMode);
}

void GuzikTouchBlock::AnimateBlockedTouch() {
  // Held for the whole flash, 0.07 + 0.12 = 0.19 seconds, so quick taps neither stack sequences
  // nor repeat the click.
  if (isAnimatingBlockTouch) return;
  isAnimatingBlockTouch = true;
  engine::Renderer* renderer = gameObject().GetComponentInChildren<engine::Renderer>();
  if (renderer && flashMaterial) renderer->SetSharedMaterial(flashMaterial);
  engine().audio().PlaySound(AudioConfig::QEL_CLICK_1, 0.7f, 0.25f);

  engine::TweenManager& tweens = engine().tweens();
  engine::Sequence flash = tweens.Sequence(gameObject());
  if (flashMaterial) {
    flash.Append(tweens.MaterialColor(flashMaterial, kFrontColorProperty, FrontColorFlashed, kFlashInSeconds))
        .Append(tweens.MaterialColor(flashMaterial, kFrontColorProperty, FrontColor, kFlashOutSeconds));
  } else {
    // Without the material the refusal still lasts as long, so taps in between stay ignored.
    flash.AppendInterval(kFlashInSeconds).AppendInterval(kFlashOutSeconds);
  }
  // The renderer is looked up again through a handle because it may be gone by the time the flash
  // ends.
  engine::Handle<engine::Renderer> flashed = engine::HandleOf(renderer);
  flash.OnComplete([this, flashed] {
    if (engine::Renderer* r = flashed.get(); r && basicMaterial) r->SetSharedMaterial(basicMaterial);
    isAnimatingBlockTouch = false;
  });
}
