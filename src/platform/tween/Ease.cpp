/*
 * Maps a time fraction to an eased fraction with one closed formula per ease, and converts eases
 * to and from their names through a table indexed by the enum value. InOut eases other than
 * InOutSine split at half time: the first half runs the In curve at half height, the second the
 * Out curve from 0.5 up. Nothing is clamped: t must already lie in 0 to 1, and Back and Elastic
 * results may leave that range.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

#include "platform/math/Math.h"

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Penner's Elastic defaults: period 0.3 of the duration (0.45 for InOut), amplitude 1, so the
// phase shift is a quarter period.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. The second is centred on 1.5/2.75 and spans 0.5/2.75 either side: 7.5625 *
// (0.5/2.75)^2 = 0.25, plus 0.75 gives 1 at both ends and 0.75 at the lowest point.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// OutBounce turned half a circle, so the small bounces come first.
float InBounce(float t) { return 1 - OutBounce(1 - t); }

// Must follow the order of the enum. The assert below checks only the count, so two swapped names
// would compile and select the wrong eases.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",   "OutElastic",
    "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
};
static_assert(kNames.size() == static_cast<size_t>(Ease::InOutBounce) + 1, "one name per ease");

}  // namespace

float EaseValue(Ease ease, float t, float overshoot) {
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;

    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);

    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      t *= 2;
      if (t < 1) return 0.5f * t * t;
      // Restarts the second half at 0. For t = 0.75 the doubled time is 1.5, so t is 0.5 here and
      // the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
      t -= 1;
      return -0.5f * (t * (t - 2) - 1);

    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1;
      return t * t * t + 1;
    case Ease::InOutCubic:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t + 2);

    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1;
      // An even power loses the sign of t - 1, so it is subtracted from 1; the odd powers of Cubic
      // and Quint are added instead.
      return -(t * t * t * t - 1);
    case Ease::InOutQuart:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t * t;
      t -= 2;
      return -0.5f * (t * t * t * t - 2);

    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1;
      return t * t * t * t * t + 1;
    case Ease::InOutQuint:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t * t * t + 2);

    case Ease::InExpo:
      // The power is still 2^-10, about 0.001, at t = 0, so the start is set to exactly 0. OutExpo
      // needs the same at its end.
      return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0) return 0;
      if (t == 1) return 1;
      t *= 2;
      if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
      return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));

    case Ease::InCirc:
      // A t above 1 would take the root of a negative number and give NaN.
      return -(std::sqrt(1 - t * t) - 1);
    case Ease::OutCirc:
      t -= 1;
      return std::sqrt(1 - t * t);
    case Ease::InOutCirc:
      t *= 2;
      if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5f * (std::sqrt(1 - t * t) + 1);

    case Ease::InElastic: {
      if (t == 0) return 0;
      if (t == 1) return 1;
      // The quarter-period shift puts the sine at -1 where the power is 1, so the curve meets its
      // end value without a jump. The far end keeps a small residue, which the exact tests above
      // remove.
      const float p = kElasticPeriod, shift = p / 4;
      t -= 1;
      return -(std::pow(2.0f, 10 * t) * std::sin((t - shift) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      if (t == 0) return 0;
      if (t == 1) return 1;
      const float p = kElasticPeriod, shift = p / 4;
      return std::pow(2.0f, -10 * t) * std::sin((t - shift) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
      if (t == 0) return 0;
      t *= 2;
      if (t == 2) return 1;
      const float p = kElasticPeriodInOut, shift = p / 4;
      t -= 1;
      if (t < 0) return -0.5f * (std::pow(2.0f, 10 * t) * std::sin((t - shift) * kTwoPi / p));
      return std::pow(2.0f, -10 * t) * std::sin((t - shift) * kTwoPi / p) * 0.5f + 1;
    }

    case Ease::InBack:
      // Negative while t < s / (s + 1), about 0.63 for the default overshoot; at t = 1 the factor
      // is (s + 1) - s = 1.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack:
      t -= 1;
      return t * t * ((s + 1) * t + s) + 1;
    case Ease::InOutBack: {
      const float s2 = s * 1.525f;
      t *= 2;
      if (t < 1) return 0.5f * (t * t * ((s2 + 1) * t - s2));
      t -= 2;
      return 0.5f * (t * t * ((s2 + 1) * t + s2) + 2);
    }

    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return InBounce(t * 2) * 0.5f;
      return OutBounce(t * 2 - 1) * 0.5f + 0.5f;
  }
  // Reached only by a value that is no enumerator, which eases linearly.
  return t;
}

std::string_view EaseName(Ease ease) { return kNames[static_cast<size_t>(ease)]; }

bool ParseEase(std::string_view name, Ease& out) {
  // The match is exact, including case, and the index found is the enum value.
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
