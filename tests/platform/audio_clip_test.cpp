// Clips kept as 16-bit: the conversion keeps length and shape, clamps and silences bad samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioClip.h"

namespace engine {
namespace {

TEST(AudioClip, ToPcm16KeepsLengthAndMapsEverySample) {
  struct Case {
    float in;
    int16_t out;
  };
  const std::vector<Case> cases = {
      {0.0f, 0},         {1.0f, 32767},    {-1.0f, -32767},
      {0.5f, 16384},     {-0.25f, -8192},  {1.5f, 32767},  // overdriven: clamped, not wrapped
      {-7.0f, -32767},   {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 32767},
  };
  AudioClip clip;
  clip.name = "c";
  clip.channels = 3;
  clip.sampleRate = 1000;
  for (const Case& c : cases) clip.samples.push_back(c.in);
  // Taken before converting: the result has no float samples, so its length must come from pcm16.
  const int frames = clip.frames();
  const float seconds = clip.seconds();

  AudioClip pcm = ToPcm16(clip);
  EXPECT_TRUE(pcm.samples.empty());
  ASSERT_EQ(pcm.pcm16.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(pcm.pcm16[i], cases[i].out) << "sample " << i;
  EXPECT_EQ(pcm.frames(), frames);
  EXPECT_FLOAT_EQ(pcm.seconds(), seconds);
  EXPECT_EQ(pcm.name, "c");
  EXPECT_EQ(pcm.channels, 3);
  EXPECT_EQ(pcm.sampleRate, 1000);
}

}  // namespace
}  // namespace engine
