/*
 * Turns float clips into 16-bit PCM WAV bytes in memory, then writes each one to disk in a single
 * call. RenderAudioToDirectory drives this for the sound groups first and the playlists after, and
 * stops at the first file that fails, leaving the earlier ones on disk. Failures travel up as
 * false plus a message that starts with the path or folder concerned.
 */
#include "content/sound/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"

namespace sound {

namespace {

constexpr uint32_t kHeaderBytes = 44;

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Low half first, and PutU16 puts the low byte first, so numbers come out little-endian as RIFF
// requires: 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

void SetError(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const engine::AudioClip& clip) {
  const auto channels = static_cast<uint32_t>(clip.channels);
  const auto rate = static_cast<uint32_t>(clip.sampleRate);
  const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out the tag and the size field themselves, 8 bytes: one second of mono at
  // 44100 Hz has 88200 data bytes, so this is 88236.
  PutU32(out, kHeaderBytes - 8 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);  // size of the PCM format block
  PutU16(out, 1);   // PCM
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * channels * 2);  // bytes per second
  PutU16(out, channels * 2);         // bytes per frame
  PutU16(out, 16);                   // bits per sample
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float v : clip.samples) {
    const float clamped = std::clamp(v, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends within int16_t: -1 gives -32767, and 0.5 gives 16383.5,
    // which lround takes away from zero to 16384.
    const auto sample = static_cast<int16_t>(std::lround(clamped * 32767.0f));
    PutU16(out, static_cast<uint16_t>(sample));
  }
  return out;
}

bool WriteWav16(const std::string& path, const engine::AudioClip& clip, std::string* error) {
  if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
    SetError(error, path + ": only mono or stereo clips with a sample rate are written");
    return false;
  }
  const std::vector<uint8_t> bytes = EncodeWav16(clip);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    SetError(error, path + ": cannot open for writing");
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a full disk may show up only here; the check has to
  // come after it.
  file.close();
  if (!file) {
    SetError(error, path + ": write failed");
    return false;
  }
  return true;
}

bool RenderAudioToDirectory(const std::string& dir, std::string* error, const PlaylistOptions& music) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overload reports failure instead of throwing; a folder that already exists is
  // no error.
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    SetError(error, dir + ": cannot create the folder (" + ec.message() + ")");
    return false;
  }
  const fs::path root(dir);
  for (const SoundGroupPlan& plan : SoundGroupPlans()) {
    const SoundGroup group = RenderSoundGroup(plan);
    for (std::size_t v = 0; v < group.variations.size(); ++v) {
      const std::string file = group.name + (v == 0 ? "" : " " + std::to_string(v + 1)) + ".wav";
      if (!WriteWav16((root / file).string(), group.variations[v], error)) return false;
    }
  }
  for (const PlaylistPlan& plan : PlaylistPlans()) {
    const engine::AudioClip clip = RenderPlaylist(plan, music);
    if (!WriteWav16((root / (std::string(plan.name) + ".wav")).string(), clip, error)) return false;
  }
  return true;
}

}  // namespace sound
