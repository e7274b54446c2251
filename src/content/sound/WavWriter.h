// 16-bit PCM WAV output of rendered clips, and the tool step that writes all of the game's audio to
// a folder (for listening to it outside the game).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/sound/Playlists.h"
#include "platform/audio/AudioClip.h"

namespace sound {

// The whole file: a 44-byte RIFF header and the samples, clamped to -1..1 and rounded to 16 bits.
std::vector<uint8_t> EncodeWav16(const engine::AudioClip& clip);

// Writes the clip to `path`. On failure returns false and says why in `error` (if given).
bool WriteWav16(const std::string& path, const engine::AudioClip& clip, std::string* error);

// Renders every sound group and both playlists into `dir` (created if missing), one file each named
// after the group or playlist: "collapse multi.wav", "new playlist.wav", ...; a group with several
// variations writes "NAME.wav" for the first and "NAME 2.wav", "NAME 3.wav" for the others.
// `music` can shorten the playlists (tests).
bool RenderAudioToDirectory(const std::string& dir, std::string* error, const PlaylistOptions& music = {});

}  // namespace sound
