// The OpenAL backend on OpenAL Soft's null driver: every request is taken without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

#if CUBEPRESS_HAVE_OPENAL
#include "platform/backends/openal/OpenALAudioBackend.h"
#endif

namespace engine {
namespace {

#if CUBEPRESS_HAVE_OPENAL

AudioClipPtr Tone(const std::string& name, float seconds, int rate = 8000, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = rate;
  c->channels = channels;
  int frames = static_cast<int>(seconds * static_cast<float>(rate));
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch)
      c->samples.push_back(1.5f * std::sin(static_cast<float>(i) * 0.05f));  // overdriven on purpose
  return c;
}

// The null driver mixes into nothing, so the test needs no sound card.
std::unique_ptr<OpenALAudioBackend> OpenNull() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  return OpenALAudioBackend::Open();
}

#define SKIP_WITHOUT_DEVICE(b) \
  if (!(b)) GTEST_SKIP() << "no OpenAL device can be opened, not even the null one"

// With no device (ALSA asked for on a machine without a card), the libraries' own chatter stays
// out of the player's terminal: at most the game's one line. OpenAL Soft reads its driver list
// once per process, so this runs in a child of its own.
TEST(OpenALAudioBackendDeathTest, NoDeviceSaysOneLineOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "alsa", 1);
        unsetenv("CUBEPRESS_AUDIO_LOG");
        testing::internal::CaptureStderr();
        auto al = OpenALAudioBackend::Open();
        const std::string err = testing::internal::GetCapturedStderr();
        const bool quiet = err.find("ALSA lib") == std::string::npos && err.find("AL lib") == std::string::npos &&
                           std::count(err.begin(), err.end(), '\n') <= (al ? 0 : 1);
        std::fprintf(stderr, "%s", quiet ? "quiet" : err.c_str());
        std::_Exit(quiet ? 0 : 1);
      },
      testing::ExitedWithCode(0), "quiet");
}

TEST(OpenALAudioBackend, AFullPoolTakesTheOldestVoice) {
  auto al = OpenNull();
  SKIP_WITHOUT_DEVICE(al);
  ASSERT_EQ(al->voiceCount(), OpenALAudioBackend::kVoices);
  // Long enough that none ends by itself while the test runs.
  AudioClipPtr clip = Tone("long", 30);
  std::vector<VoiceId> ids;
  for (int i = 0; i < OpenALAudioBackend::kVoices + 8; ++i) {
    VoiceId v = al->PlayVoice(clip, 0.5f, 1, false);
    ASSERT_NE(v, 0u) << "voice " << i;
    ids.push_back(v);
  }
  EXPECT_EQ(al->uploadedClipCount(), 1);  // uploaded once, played forty times
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(al->VoiceFinished(ids[static_cast<size_t>(i)])) << i;
  for (size_t i = 8; i < ids.size(); ++i) EXPECT_FALSE(al->VoiceFinished(ids[i])) << i;
  EXPECT_EQ(al->errorCount(), 0);
}

TEST(OpenALAudioBackend, AmbienceLoopsOutliveShortSoundsInAFullPool) {
  auto al = OpenNull();
  SKIP_WITHOUT_DEVICE(al);
  VoiceId loop = al->PlayVoice(Tone("bg", 1), 0.45f, 1, true);
  AudioClipPtr oneShot = Tone("click", 30);
  for (int i = 0; i < OpenALAudioBackend::kVoices; ++i) ASSERT_NE(al->PlayVoice(oneShot, 1, 1, false), 0u);
  EXPECT_FALSE(al->VoiceFinished(loop));
  al->StopVoice(loop);
  EXPECT_TRUE(al->VoiceFinished(loop));
}

TEST(OpenALAudioBackend, AcceptsEveryKindOfRequest) {
  auto al = OpenNull();
  SKIP_WITHOUT_DEVICE(al);
  AudioClipPtr mono = Tone("mono", 0.2f), stereo = Tone("stereo", 0.2f, 22050, 2), wide = Tone("wide", 0.1f, 8000, 4);
  VoiceId down = al->PlayVoice(mono, 1, 0.5f, false);  // an octave down
  VoiceId up = al->PlayVoice(stereo, 0.3f, 2, false);
  VoiceId mixed = al->PlayVoice(wide, 1, 1, false);  // mixed down to mono
  EXPECT_NE(down, 0u);
  EXPECT_NE(up, 0u);
  EXPECT_NE(mixed, 0u);
  al->SetVoiceGain(down, 0);
  al->StopVoice(up);
  EXPECT_TRUE(al->VoiceFinished(up));
  EXPECT_EQ(al->PlayVoice(std::make_shared<AudioClip>(), 1, 1, false), 0u);  // nothing to play
  EXPECT_TRUE(al->VoiceFinished(0));

  // Music: short clips, so the stream has sent all of one at once and wants the next.
  al->StartMusic(0, mono, 0.8f);
  EXPECT_TRUE(al->MusicPlaying(0));
  EXPECT_TRUE(al->MusicWantsNext(0));
  al->QueueMusic(0, mono);  // taken at once into the free buffers
  EXPECT_TRUE(al->MusicPlaying(0));
  al->Update(1.0f / 60);
  al->QueueMusic(0, stereo);  // another format waits for the queue to drain
  EXPECT_TRUE(al->MusicPlaying(0));
  al->SetMusicGain(0, 0);
  al->StopMusic(0);
  EXPECT_FALSE(al->MusicPlaying(0));
  EXPECT_FALSE(al->MusicPlaying(3));  // never used
  al->Update(1.0f / 60);
  EXPECT_EQ(al->errorCount(), 0);
}

TEST(OpenALAudioBackend, PlaysClipsHeldAs16Bit) {
  auto al = OpenNull();
  SKIP_WITHOUT_DEVICE(al);
  for (int channels : {1, 2, 4}) {
    auto clip = std::make_shared<const AudioClip>(ToPcm16(*Tone("pcm", 0.2f, 8000, channels)));
    EXPECT_NE(al->PlayVoice(clip, 1, 1, false), 0u) << channels << " channels";
    al->StartMusic(0, clip, 1);
    EXPECT_TRUE(al->MusicPlaying(0)) << channels << " channels";
    al->Update(1.0f / 60);
  }
  EXPECT_EQ(al->errorCount(), 0);
}

// A streamed clip whose reader gives `gives` frames of a ramp (maybe fewer than the clip claims),
// counting how often it is opened and how much is read.
struct CountingStream final : ClipStream {
  int gives = 0, channels = 1;
  mutable int opened = 0, framesRead = 0;
  struct Reader final : ClipReader {
    const CountingStream* stream;
    int next = 0;
    explicit Reader(const CountingStream* s) : stream(s) {}
    int Read(std::span<int16_t> out) override {
      const int n = std::min(static_cast<int>(out.size()) / stream->channels, stream->gives - next);
      for (int i = 0; i < n * stream->channels; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>(next + i);
      next += n;
      stream->framesRead += n;
      return n;
    }
  };
  std::unique_ptr<ClipReader> Open() const override {
    ++opened;
    return std::make_unique<Reader>(this);
  }
};

std::pair<AudioClipPtr, std::shared_ptr<CountingStream>> Streamed(int frames, int gives, int channels = 2) {
  auto stream = std::make_shared<CountingStream>();
  stream->gives = gives;
  stream->channels = channels;
  auto clip = std::make_shared<AudioClip>();
  clip->name = "streamed";
  clip->channels = channels;
  clip->sampleRate = 44100;
  clip->stream = stream;
  clip->streamFrames = frames;
  return {clip, stream};
}

// Music the device streams is read a few buffers ahead of what is heard, never whole, and every
// play reads it again from its start.
TEST(OpenALAudioBackend, ReadsAStreamedClipOnlyAFewBuffersAhead) {
  auto al = OpenNull();
  SKIP_WITHOUT_DEVICE(al);
  const int tenSeconds = 441000;
  auto [longClip, longStream] = Streamed(tenSeconds, tenSeconds);
  al->StartMusic(0, longClip, 1);
  EXPECT_TRUE(al->MusicPlaying(0));
  EXPECT_FALSE(al->MusicWantsNext(0));
  EXPECT_EQ(longStream->opened, 1);
  EXPECT_GT(longStream->framesRead, 0);
  EXPECT_LE(longStream->framesRead, 4 * 8192) << "read far ahead of the device";

  struct Case {
    const char* what;
    int frames, gives;
  };
  for (const Case& c : {Case{"whole", 3000, 3000}, Case{"ends early", 20000, 5000}}) {
    auto [clip, stream] = Streamed(c.frames, c.gives);
    al->StartMusic(0, clip, 1);
    EXPECT_EQ(stream->framesRead, c.gives) << c.what;
    EXPECT_TRUE(al->MusicWantsNext(0)) << c.what;
    al->QueueMusic(0, clip);  // the loop: a second reader from the first frame
    EXPECT_EQ(stream->opened, 2) << c.what;
    EXPECT_EQ(stream->framesRead, 2 * c.gives) << c.what;
    EXPECT_TRUE(al->MusicPlaying(0)) << c.what;
    EXPECT_NE(al->PlayVoice(clip, 1, 1, false), 0u) << c.what;  // a voice reads it whole
    EXPECT_EQ(stream->opened, 3) << c.what;
  }
  auto [wide, wideStream] = Streamed(3000, 3000, 4);
  al->StartMusic(1, wide, 1);
  EXPECT_FALSE(al->MusicPlaying(1)) << "only mono and stereo stream";
  EXPECT_EQ(al->PlayVoice(wide, 1, 1, false), 0u);
  EXPECT_EQ(wideStream->opened, 0);
  EXPECT_EQ(al->errorCount(), 0);
}

TEST(OpenALAudioBackend, DrivesTheAudioManager) {
  auto al = OpenNull();
  SKIP_WITHOUT_DEVICE(al);
  OpenALAudioBackend* raw = al.get();
  Engine e;
  e.audio().SetBackend(std::move(al));
  e.audio().RegisterGroup("grab", {0.8f, "sfx", {Tone("grab", 0.3f)}});
  e.audio().RegisterPlaylist("new playlist", {Tone("song", 1.5f, 22050, 2)});
  e.audio().CreatePlaylistController("music", {"new playlist"});
  e.audio().PlaySound("grab", 1.5f, 1.3f);
  e.audio().PlaySound("grab", 0.5f, 1, 0.1f);
  e.audio().SetBusMuted("sfx", true);
  e.audio().FirstPlaylistController()->Mute();
  for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
  e.audio().SetBusMuted("sfx", false);
  e.audio().FirstPlaylistController()->Unmute();
  e.audio().StopAllOfSoundGroup("grab");
  e.Frame(1.0f / 60);
  EXPECT_EQ(raw->errorCount(), 0);
  EXPECT_TRUE(e.audio().FirstPlaylistController()->IsPlaying());
}

#else

TEST(OpenALAudioBackend, NotBuilt) { GTEST_SKIP() << "built without OpenAL"; }

#endif

}  // namespace
}  // namespace engine
