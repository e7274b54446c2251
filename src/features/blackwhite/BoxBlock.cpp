/*
 * Switches off the mesh renderer once, in Awake, so changing hideMe afterwards has no effect here.
 */
#include "features/blackwhite/BoxBlock.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

void BoxBlock::Awake() {
  if (!hideMe) return;
  if (auto* mesh = gameObject().GetComponent<engine::MeshRenderer>()) mesh->enabled = false;
}
