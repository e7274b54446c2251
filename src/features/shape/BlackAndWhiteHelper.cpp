/*
 * Turns button colours into the codes a run asks for, and tests buttons against them.
 */
#include "features/shape/BlackAndWhiteHelper.h"

#include "input/Guzik.h"

int BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(const Guzik* guzik, bool reverse) {
  if (reverse) return guzik->isBlack ? 1 : 0;
  return guzik->isBlack ? 0 : 1;
}

// Only buttons marked as two-coloured can fail, and only against 0 or 1.
bool BlackAndWhiteHelper::IsBlackAndWhiteOk(const Guzik* guzik, int blackOrWhite) {
  if (guzik == nullptr || !guzik->isFeatureBlackAndWhite) return true;
  if (blackOrWhite != 0 && blackOrWhite != 1) return true;
  return (!guzik->isBlack && blackOrWhite == 0) || (guzik->isBlack && blackOrWhite == 1);
}
