/*
 * Compares directions after rounding each component to tenths, so small float drift from rotation
 * does not break the match.
 */
#include "core/VectorKeeper.h"

#include "core/MathHelper.h"

engine::Vector3 VectorKeeper::guzikVisibleUp1{0.7f, 0.5f, -0.5f};
engine::Vector3 VectorKeeper::guzikVisibleUp2{-0.7f, 0.5f, -0.5f};
engine::Vector3 VectorKeeper::guzikVisibleUp3{0.0f, -0.7f, -0.7f};

namespace {

engine::Vector3 RoundToTenths(engine::Vector3 v) {
  return {MathHelper::Round(v.x, 1), MathHelper::Round(v.y, 1), MathHelper::Round(v.z, 1)};
}

}  // namespace

bool VectorKeeper::IsSameRoundedVector(engine::Vector3 vectorIn1, engine::Vector3 vectorIn2) {
  return RoundToTenths(vectorIn1) == RoundToTenths(vectorIn2);
}

bool VectorKeeper::IsGuzikVisible(engine::Vector3 guzikRight) {
  // The stored directions pass through the same rounding, so both sides compare as like floats:
  // (0.7071, 0.5, -0.5) becomes (0.7, 0.5, -0.5) and matches the first.
  engine::Vector3 r = RoundToTenths(guzikRight);
  return r == RoundToTenths(guzikVisibleUp1) || r == RoundToTenths(guzikVisibleUp2) ||
         r == RoundToTenths(guzikVisibleUp3);
}
