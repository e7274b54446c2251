/*
 * Fades a glow by tweening the main colour of the renderer's own material copy between two fixed
 * colours. Awake prepares that copy and starts it in the faded-out colour, so it has to run before
 * either fade. Without a renderer or a material on it, both fades do nothing.
 */
#include "features/connection/CylinderGlowScript.h"

#include "core/ColorHelper.h"
#include "platform/Engine.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

// The material this glow tweens: its own copy once Awake has run.
engine::Material* Own(engine::MeshRenderer* renderer) {
  return renderer ? renderer->sharedMaterial().get() : nullptr;
}

}  // namespace

void CylinderGlowScript::Awake() {
  renderer = gameObject().GetComponent<engine::MeshRenderer>();
  colorFadeIn = ColorHelper::hexToColor("EAD0627D");
  colorFadeOut = ColorHelper::hexToColor("EAE76200");
  auto& materials = engine().service<engine::MaterialLibrary>();
  basicMaterial = materials.Load(kBasicMaterial);
  fadeInMaterial = materials.Load(kFadeInMaterial);
  if (!renderer || !fadeInMaterial) return;
  // Set before material() is called, so that the renderer's own copy is made from the fade-in
  // material.
  renderer->SetSharedMaterial(fadeInMaterial);
  renderer->material()->SetColor(engine::Material::kMainColor, colorFadeOut);
}

void CylinderGlowScript::FadeIn() {
  if (!Own(renderer)) return;
  engine::TweenManager& tweens = engine().tweens();
  // Both fades drive the same colour, so the running one is stopped before the new one starts.
  tweens.KillTarget(Own(renderer));
  tweens.MaterialColor(renderer->sharedMaterial(), std::string(engine::Material::kMainColor), colorFadeIn, kFadeSeconds);
}

void CylinderGlowScript::FadeOut() {
  if (!Own(renderer)) return;
  engine::TweenManager& tweens = engine().tweens();
  tweens.KillTarget(Own(renderer));
  // The revert waits for the end of the tween; done at once, it would cut the fade short.
  tweens.MaterialColor(renderer->sharedMaterial(), std::string(engine::Material::kMainColor), colorFadeOut, kFadeSeconds)
      .SetLink(gameObject())
      .OnComplete([this] { RevertToBasicMaterial(); });
}
