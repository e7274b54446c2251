/*
 * Finds the button beside the component and forwards its touches to the scene's manager; without a
 * manager a touch does nothing.
 */
#include "features/order/GuzikOrder.h"

#include "features/order/FratureOrderManager.h"
#include "input/Guzik.h"
#include "platform/scene/GameObject.h"

void GuzikOrder::Awake() { guzik = gameObject().GetComponent<Guzik>(); }

void GuzikOrder::OnClick() {
  FratureOrderManager* manager = FratureOrderManager::Get();
  if (manager == nullptr || manager->IsSolutionReady()) return;
  manager->HandleGuzikClick(this);
}
