/*
 * Passes touches on a jigsaw button to the scene's manager, dropping them when there is no manager
 * or the pair is complete.
 */
#include "features/jigsaw/GuzikJigsaw.h"

#include "features/jigsaw/FeatureJigsawManager.h"
#include "input/Guzik.h"
#include "platform/scene/GameObject.h"

void GuzikJigsaw::Awake() { guzik = gameObject().GetComponent<Guzik>(); }

void GuzikJigsaw::OnClick() {
  FeatureJigsawManager* manager = FeatureJigsawManager::Get();
  if (manager == nullptr || manager->IsGuzikTypeCompleted(type)) return;
  manager->HandleGuzikClick(type, this);
}
