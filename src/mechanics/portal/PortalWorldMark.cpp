/*
 * Each update reads the name of the disc's shared material, turns it into a sprite name, and shows
 * or hides the mark by whether that name is empty.
 */
#include "mechanics/portal/PortalWorldMark.h"

#include "mechanics/portal/Guzik_Portal.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

std::string PortalWorldMark::SpriteFor(const std::string& materialName) {
  const std::string prefix = kWorldMaterialPrefix;
  // Exactly one character may follow the prefix, so "Guzik_Teleport_12" gives an empty name, and
  // back() below is sure to be that one character.
  if (materialName.size() != prefix.size() + 1 || materialName.compare(0, prefix.size(), prefix) != 0) return {};
  const char world = materialName.back();
  if (world < '1' || world > '3') return {};
  return std::string(kSpritePrefix) + world;
}

void PortalWorldMark::Update() {
  engine::SpriteRenderer* mark = gameObject().GetComponent<engine::SpriteRenderer>();
  if (!mark) return;
  // The disc is the portal's "Outside" child, a sibling of the mark; found as the portal finds it.
  if (!disc_.get()) {
    engine::Transform* portal = transform().parent();
    engine::Transform* outside = portal ? portal->Find(Guzik_Portal::kOutsideName) : nullptr;
    if (outside) disc_ = engine::HandleOf(outside->gameObject().GetComponentInChildren<engine::Renderer>());
  }
  const engine::Renderer* disc = disc_.get();
  const std::string sprite =
      disc && disc->sharedMaterial() ? SpriteFor(disc->sharedMaterial()->name()) : std::string();
  mark->enabled = !sprite.empty();
  // A hidden mark keeps its last sprite name.
  if (!sprite.empty() && mark->sprite != sprite) mark->sprite = sprite;
}
