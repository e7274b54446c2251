// Robert Penner's easing equations, on a normalised time: 0 at the start, 1 at the end.
#pragma once

#include <string_view>

namespace engine {

// Back eases overshoot by this much unless told otherwise (Penner's 10 % overshoot).
inline constexpr float kDefaultOvershoot = 1.70158f;

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased fraction at time fraction t (0..1). Only Back eases read the overshoot; InOutBack
// scales it by 1.525 as Penner does. Elastic eases use Penner's amplitude and period defaults.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The enumerator's name without the prefix ("InOutBack"); level data names eases this way.
std::string_view EaseName(Ease ease);
// The ease of that name; false (and out untouched) when there is none.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
