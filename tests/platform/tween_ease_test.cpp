// Eases against values worked out from Penner's (t, b, c, d) equations with b = 0, c = d = 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

// The values in `at` pair up with kTimes by index, so the two must keep the same length and order.
struct Row {
  Ease ease;
  const char* name;
  std::array<float, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// Quarters are exact in binary floating point, so the input adds no rounding of its own to the
// comparison.
constexpr std::array<float, 5> kTimes = {0, 0.25f, 0.5f, 0.75f, 1};

// clang-format off
const Row kPenner[] = {
    {Ease::Linear,       "Linear",       {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InSine,       "InSine",       {0, 0.0761204675f, 0.292893219f, 0.617316568f, 1}},
    {Ease::OutSine,      "OutSine",      {0, 0.382683432f, 0.707106781f, 0.923879533f, 1}},
    {Ease::InOutSine,    "InOutSine",    {0, 0.146446609f, 0.5f, 0.853553391f, 1}},
    {Ease::InQuad,       "InQuad",       {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad,      "OutQuad",      {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad,    "InOutQuad",    {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic,      "InCubic",      {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic,     "OutCubic",     {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic,   "InOutCubic",   {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InQuart,      "InQuart",      {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
    {Ease::OutQuart,     "OutQuart",     {0, 0.68359375f, 0.9375f, 0.99609375f, 1}},
    {Ease::InOutQuart,   "InOutQuart",   {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {Ease::InQuint,      "InQuint",      {0, 0.0009765625f, 0.03125f, 0.237304688f, 1}},
    {Ease::OutQuint,     "OutQuint",     {0, 0.762695312f, 0.96875f, 0.999023438f, 1}},
    {Ease::InOutQuint,   "InOutQuint",   {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InExpo,       "InExpo",       {0, 0.00552427173f, 0.03125f, 0.176776695f, 1}},
    {Ease::OutExpo,      "OutExpo",      {0, 0.823223305f, 0.96875f, 0.994475728f, 1}},
    {Ease::InOutExpo,    "InOutExpo",    {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InCirc,       "InCirc",       {0, 0.0317541634f, 0.133974596f, 0.338562172f, 1}},
    {Ease::OutCirc,      "OutCirc",      {0, 0.661437828f, 0.866025404f, 0.968245837f, 1}},
    {Ease::InOutCirc,    "InOutCirc",    {0, 0.0669872981f, 0.5f, 0.933012702f, 1}},
    {Ease::InElastic,    "InElastic",    {0, -0.00552427173f, -0.015625f, 0.0883883476f, 1}},
    {Ease::OutElastic,   "OutElastic",   {0, 0.911611652f, 1.015625f, 1.00552427f, 1}},
    {Ease::InOutElastic, "InOutElastic", {0, 0.0119694444f, 0.5f, 0.988030556f, 1}},
    {Ease::InBack,       "InBack",       {0, -0.0641365625f, -0.0876975f, 0.182590312f, 1}},
    {Ease::OutBack,      "OutBack",      {0, 0.817409688f, 1.0876975f, 1.06413656f, 1}},
    {Ease::InOutBack,    "InOutBack",    {0, -0.0996818437f, 0.5f, 1.09968184f, 1}},
    {Ease::InBounce,     "InBounce",     {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
    {Ease::OutBounce,    "OutBounce",    {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {Ease::InOutBounce,  "InOutBounce",  {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
};

// Holds no name, since messages take it from EaseName.
struct BackRow {
  Ease ease;
  float overshoot;
  std::array<float, 5> at;
};
// The In rows follow t^2((s + 1)t - s): for s = 0.9 at t = 0.25 that is 0.0625 * (0.475 - 0.9) =
// -0.0265625. The Out rows mirror them, 1 - In(1 - t), so 1 - 0.2953125 = 0.7046875. InOut first
// multiplies s by 1.525, which is why s = 0.6 stays just above 0 at its first quarter.
const BackRow kBack[] = {
    {Ease::InBack,    0.9f, {0, -0.0265625f, 0.0125f, 0.2953125f, 1}},
    {Ease::OutBack,   0.9f, {0, 0.7046875f, 0.9875f, 1.0265625f, 1}},
    {Ease::InOutBack, 0.9f, {0, -0.02328125f, 0.5f, 1.02328125f, 1}},
    {Ease::InBack,    0.6f, {0, -0.0125f, 0.05f, 0.3375f, 1}},
    {Ease::OutBack,   0.6f, {0, 0.6625f, 0.95f, 1.0125f, 1}},
    {Ease::InOutBack, 0.6f, {0, 0.0053125f, 0.5f, 0.9946875f, 1}},
};
// clang-format on

TEST(TweenEase, MatchesPennerAtQuarters) {
  // Counts on InOutBounce being the last enumerator. An ease added after it would escape this
  // check unless the line moves along with it.
  EXPECT_EQ(std::size(kPenner), static_cast<size_t>(Ease::InOutBounce) + 1) << "every ease has a row";
  for (const Row& row : kPenner) {
    // No overshoot is passed, so the Back rows hold the default to 1.70158. The tolerance of 2e-6
    // is about 17 float steps just above 1, enough for rounding in powers and sines.
    for (size_t i = 0; i < kTimes.size(); ++i)
      EXPECT_NEAR(EaseValue(row.ease, kTimes[i]), row.at[i], 2e-6f) << row.name << " at t = " << kTimes[i];
  }
}

TEST(TweenEase, NamesRoundTrip) {
  for (const Row& row : kPenner) {
    // Turned into a string so that the text is compared and not the pointers.
    EXPECT_EQ(std::string(engine::EaseName(row.ease)), row.name);
    // Reset for each row, so a parse that reports success without writing cannot pass on the value
    // of the row before.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(engine::ParseEase(row.name, parsed)) << row.name;
    EXPECT_EQ(parsed, row.ease) << row.name;
  }
  Ease untouched = Ease::OutQuad;
  // One letter too many: a match on the beginning of the name is not enough. On failure the output
  // argument must keep its value, and starting from OutQuad would also reveal a reset to Linear.
  EXPECT_FALSE(engine::ParseEase("InOutBackk", untouched));
  EXPECT_EQ(untouched, Ease::OutQuad);
}

TEST(TweenEase, BackTakesItsOvershoot) {
  // The same quarters as above, with the overshoot as third argument. Two different values make
  // sure it is really used and not replaced by the default.
  for (const BackRow& row : kBack) {
    for (size_t i = 0; i < kTimes.size(); ++i)
      EXPECT_NEAR(EaseValue(row.ease, kTimes[i], row.overshoot), row.at[i], 2e-6f)
          << engine::EaseName(row.ease) << " s = " << row.overshoot << " at t = " << kTimes[i];
  }
}

TEST(TweenEase, ElasticEndsExactlyAndRingsInBetween) {
  for (Ease e : {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}) {
    // Exact comparison, because a tween must start and land precisely on its end values. The
    // exponential factor 2^(10(t - 1)) is still about 0.001 at t = 0, so the ends cannot be left
    // to rounding.
    EXPECT_EQ(EaseValue(e, 0), 0.0f) << engine::EaseName(e);
    EXPECT_EQ(EaseValue(e, 1), 1.0f) << engine::EaseName(e);
  }
  // Out rings above 1 near the end; In dips below 0 near the start.
  float maxOut = 0, minIn = 0;
  // Steps of a hundredth, ends left out. The quarters are too coarse for the large swings: they
  // show Out no higher than 1.015625, while at t = 0.15 it reaches 1 + 2^-1.5, about 1.35.
  for (int i = 1; i < 100; ++i) {
    maxOut = std::max(maxOut, EaseValue(Ease::OutElastic, i / 100.0f));
    minIn = std::min(minIn, EaseValue(Ease::InElastic, i / 100.0f));
  }
  EXPECT_GT(maxOut, 1.3f);
  // In is Out mirrored, 1 - Out(1 - t), so its deepest dip is as large as the highest peak of Out
  // above 1.
  EXPECT_LT(minIn, -0.3f);
}

}  // namespace
