// 16-bit WAV output: header fields, sample conversion, files on disk, and the folder of all audio.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"
#include "content/sound/Synth.h"
#include "content/sound/WavWriter.h"
#include "platform/services_temp_dir.h"

namespace {

using namespace sound;

// Reads a little-endian value whatever the host's byte order. Each char goes through uint8_t first
// because char may be signed, and a byte of 0x80 or more would otherwise spread its sign over the
// upper bits. The bytes 44 AC 00 00 give 0x44 + (0xAC << 8) = 44100.
uint32_t U32(const std::string& bytes, std::size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}
uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
// The same 16 bits read as two's complement: 0xC000 is 49152 unsigned and -16384 here.
int16_t S16(const std::string& bytes, std::size_t at) { return static_cast<int16_t>(U16(bytes, at)); }

// What a reader of the file sees.
struct WavInfo {
  int channels, sampleRate, bits;
  std::size_t frames;
};

WavInfo CheckHeader(const std::string& bytes) {
  EXPECT_GE(bytes.size(), 44u);
  // EXPECT_GE does not stop the function, and substr throws when it starts past the end, so short
  // input leaves early with a zeroed result.
  if (bytes.size() < 44) return {};
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own tag and size field. Five mono frames make a file of 54 bytes,
  // with 46 here and 10 in the data chunk.
  EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  EXPECT_EQ(bytes.substr(12, 4), "fmt ");
  EXPECT_EQ(U32(bytes, 16), 16u);
  EXPECT_EQ(U16(bytes, 20), 1u);  // PCM
  const int channels = U16(bytes, 22);
  const int rate = static_cast<int>(U32(bytes, 24));
  const int bits = U16(bytes, 34);
  // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
  EXPECT_EQ(U32(bytes, 28), static_cast<uint32_t>(rate * channels * bits / 8));
  EXPECT_EQ(U16(bytes, 32), channels * bits / 8);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(U32(bytes, 40), bytes.size() - 44);
  return {channels, rate, bits, (bytes.size() - 44) / static_cast<std::size_t>(channels * bits / 8)};
}

TEST(SoundWav, HeaderDescribesTheSamples) {
  struct Case {
    int channels, rate, frames;
  };
  // The clip with no frames must still give a complete 44-byte header with a data size of 0.
  for (const Case c : {Case{1, 44100, 5}, Case{2, 44100, 3}, Case{2, 22050, 0}, Case{1, 8000, 1001}}) {
    engine::AudioClip clip;
    clip.channels = c.channels;
    clip.sampleRate = c.rate;
    clip.samples.assign(static_cast<std::size_t>(c.frames * c.channels), 0.1f);
    const std::vector<uint8_t> encoded = EncodeWav16(clip);
    const WavInfo info = CheckHeader(std::string(encoded.begin(), encoded.end()));
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.frames, static_cast<std::size_t>(c.frames));
  }
}

TEST(SoundWav, SamplesAreRoundedAndClampedInOrder) {
  engine::AudioClip clip;
  clip.channels = 2;
  clip.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 0.25f};
  // The scale is 32767 on both sides, with halves rounded away from zero: 0.5 gives 16383.5 and so
  // 16384, and 0.25 gives 8191.75 and so 8192. Values beyond full scale stop at 32767 or -32767,
  // so -32768 is not expected even for -2.
  const std::vector<int16_t> expected = {0, 16384, -16384, 32767, -32767, 32767, -32767, 8192};
  const std::vector<uint8_t> encoded = EncodeWav16(clip);
  const std::string bytes(encoded.begin(), encoded.end());
  // Must hold before the loop, which indexes the bytes without a bounds check.
  ASSERT_EQ(bytes.size(), 44 + expected.size() * 2);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(S16(bytes, 44 + 2 * i), expected[i]) << "sample " << i;
}

using SoundWavFileTest = TempDirTest;

TEST_F(SoundWavFileTest, WrittenFileReadsBackSampleForSample) {
  const SoundGroup group = RenderSoundGroup(*FindSoundGroupPlan("grab"));
  const engine::AudioClip& clip = group.variations[0];
  const std::string path = (dir_ / "grab.wav").string();
  std::string error;
  ASSERT_TRUE(WriteWav16(path, clip, &error)) << error;
  const std::string bytes = ReadFile(path);
  const WavInfo info = CheckHeader(bytes);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 44100);
  ASSERT_EQ(info.frames, static_cast<std::size_t>(clip.frames()));
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    // Rounding alone costs at most half a 16-bit step; the tolerance is one whole step.
    ASSERT_NEAR(S16(bytes, 44 + 2 * i) / 32767.0f, clip.samples[i], 1.0f / 32767) << "sample " << i;
  }
}

TEST_F(SoundWavFileTest, UnwritablePathFailsAndSaysWhere) {
  engine::AudioClip clip;
  clip.samples = {0.1f};
  // The parent folder "missing" is not created, which is what makes the write fail.
  const std::string path = (dir_ / "missing" / "x.wav").string();
  std::string error;
  EXPECT_FALSE(WriteWav16(path, clip, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(WriteWav16(path, clip, nullptr));  // no error text asked for: still false, no crash
}

TEST_F(SoundWavFileTest, FolderGetsOneFilePerGroupVariationAndPlaylist) {
  const std::filesystem::path out = dir_ / "audio" / "all";  // made on the way
  std::string error;
  // One chord per playlist keeps the render short; the music length expected further down follows
  // from it.
  ASSERT_TRUE(RenderAudioToDirectory(out.string(), &error, {.chords = 1})) << error;
  std::set<std::string> expected;
  for (const SoundGroupPlan& plan : SoundGroupPlans()) {
    expected.insert(std::string(plan.name) + ".wav");
    // The first variation has the bare group name and numbering starts at 2, so three variations
    // give "x.wav", "x 2.wav" and "x 3.wav".
    for (int v = 2; v <= plan.variations; ++v)
      expected.insert(std::string(plan.name) + " " + std::to_string(v) + ".wav");
  }
  expected.insert("new playlist.wav");
  expected.insert("finish.wav");
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(out)) written.insert(entry.path().filename().string());
  // Comparing whole sets catches surplus files as well as absent ones.
  EXPECT_EQ(written, expected);

  const WavInfo collapse = CheckHeader(ReadFile(out / "collapse multi.wav"));
  EXPECT_EQ(collapse.channels, 1);
  EXPECT_EQ(collapse.frames, static_cast<std::size_t>(FramesFor(FindSoundGroupPlan("collapse multi")->seconds, 44100)));
  const WavInfo music = CheckHeader(ReadFile(out / "new playlist.wav"));
  EXPECT_EQ(music.channels, 2);
  const PlaylistPlan& plan = PlaylistPlans()[0];
  // With one chord rendered, the length is the plan's duration divided by its number of chords.
  EXPECT_EQ(music.frames, static_cast<std::size_t>(FramesFor(plan.seconds / static_cast<float>(plan.chords), 44100)));
}

TEST_F(SoundWavFileTest, FolderThatIsAFileFails) {
  // A plain file already holds the name the output folder needs, so the folder cannot be made.
  WriteFile(dir_ / "taken", "x");
  std::string error;
  EXPECT_FALSE(RenderAudioToDirectory((dir_ / "taken").string(), &error, {.chords = 1}));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

}  // namespace
