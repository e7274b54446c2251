/*
 * Two strict comparisons order hits by distance; a NaN distance fails both and gives 0.
 */
#include "features/arrow/RaycastResult.h"

int RaycastResult::CompareTo(const RaycastResult& other) const {
  if (distance < other.distance) return -1;
  if (distance > other.distance) return 1;
  return 0;
}
