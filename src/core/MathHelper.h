// Rounding on 32-bit floats, halves to the even neighbour.
#pragma once

struct MathHelper {
  // value rounded to `digits` decimals: (value * 10^digits) rounded half-to-even, then divided back.
  static float Round(float value, int digits);
  // Nearest multiple of 0.5 (halves to even); `digits` is ignored.
  static float RoundToPointFive(float value, int digits);
};
