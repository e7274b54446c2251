#include "features/blackwhite/BoxScript.h"

#include "input/Guzik.h"
#include "platform/Engine.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

void BoxScript::Start() {
  auto& materials = engine().service<engine::MaterialLibrary>();
  materialBoxDark = materials.Load(kBlackMaterialPath);
  materialBoxWhite = materials.Load(kWhiteMaterialPath);
}

engine::Renderer* BoxScript::ColouredRenderer() const {
  // Only a direct child counts: an inner cube's boxes below have their own BoxScript.
  const engine::Transform& t = gameObject().transform();
  for (engine::Transform* child : t.children())
    if (child->gameObject().name() == kInsiderName) return child->gameObject().GetComponent<engine::MeshRenderer>();
  return gameObject().GetComponent<engine::MeshRenderer>();
}

void BoxScript::SwitchBlackAndWhite() {
  // 1. The new colour and its material.
  isBlack = !isBlack;
  const std::shared_ptr<engine::Material>& target = isBlack ? materialBoxDark : materialBoxWhite;

  // 2-3. Blend the four colours of this renderer's own copy, all at once.
  engine::Renderer* renderer = ColouredRenderer();
  if (renderer && target) {
    const std::shared_ptr<engine::Material>& own = renderer->material();
    engine::TweenManager& tweens = engine().tweens();
    for (const char* property : {FRONT_COLOR, TOP_COLOR, RIGHT_COLOR, RIM_COLOR})
      tweens.MaterialColor(own, property, target->GetColor(property), kSwitchSeconds).SetLink(gameObject());
  }

  // 4. Every button on the box reads the colour under it again.
  for (Guzik* g : gameObject().GetComponentsInChildren<Guzik>()) g->DetectAndSetBlackBox();
}

void BoxScript::CallToggleBlackBoxInEditor() {
  engine().trace().Emit("log", {{"message", std::string("toggle black box in editor")}});
}
