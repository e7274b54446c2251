/*
 * Packs a math button's level data into one value and sends it with each accepted touch to the
 * manager.
 */
#include "features/math/GuzikMath.h"

#include "features/math/FeatureMathManager.h"
#include "input/Guzik.h"
#include "platform/scene/GameObject.h"

void GuzikMath::Awake() { guzik = gameObject().GetComponent<Guzik>(); }

// Copied once: later changes to number or sign do not reach the equation.
void GuzikMath::Start() { mathObject = MathObject(number, sign); }

void GuzikMath::OnClick() {
  FeatureMathManager* manager = FeatureMathManager::Get();
  if (manager == nullptr || manager->IsGuzikTypeCompleted(this)) return;
  manager->HandleGuzikClick(mathObject, this);
}
