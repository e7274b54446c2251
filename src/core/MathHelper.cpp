#include "core/MathHelper.h"

#include <cmath>

namespace {

// Half-to-even without depending on the floating-point rounding mode. The
// fraction is taken in double, where s - floor(s) is exact for every float s.
float RoundHalfToEven(float s) {
  double d = s;
  double lower = std::floor(d);
  double fraction = d - lower;
  if (fraction > 0.5) return static_cast<float>(lower + 1.0);
  if (fraction < 0.5) return static_cast<float>(lower);
  return static_cast<float>(std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0);
}

}  // namespace

float MathHelper::Round(float value, int digits) {
  // The product is rounded to a 32-bit float before the halfway test: 0.35f * 10 is exactly 3.5f.
  float m = static_cast<float>(std::pow(10.0, digits));
  float s = value * m;
  float r = RoundHalfToEven(s);
  return r / m;
}

float MathHelper::RoundToPointFive(float value, int /*digits*/) {
  float twice = value * 2.0f;
  return RoundHalfToEven(twice) * 0.5f;
}
