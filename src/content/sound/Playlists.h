// The game's music: two playlists, each one calm ambient piece composed and rendered here (chord
// pads, a bass, a plucked arpeggio, bells and a light pulse) as a seamless stereo loop.
#pragma once

#include <span>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace sound {

struct PlaylistPlan {
  const char* name;  // the playlist name the game switches to
  float seconds;     // length of the loop
  int chords;        // chords in the whole piece
  float bpm;
};

// Both playlists, in a fixed order.
std::span<const PlaylistPlan> PlaylistPlans();
// The plan of a playlist, or nullptr for a name that has no music.
const PlaylistPlan* FindPlaylistPlan(std::string_view name);

struct PlaylistOptions {
  // Play only the first `chords` chords as the loop; 0 plays the whole piece. A short loop goes
  // through the same seam steps as the full one.
  int chords = 0;
};

// Renders the playlist's only clip whole: 44100 Hz stereo, a loop whose end joins its start.
engine::AudioClip RenderPlaylist(const PlaylistPlan& plan, const PlaylistOptions& options = {});

// The same clip streamed, as the game plays it: one pass over the piece here finds what its loop
// needs from far ahead (its peak, its quietest seam, its first seconds with the end's ringing
// folded in, kept as 16-bit), and every play renders the rest again as it is heard. It holds a
// few megabytes where the whole piece would take tens; its frames equal RenderPlaylist's as 16-bit.
engine::AudioClip StreamPlaylist(const PlaylistPlan& plan, const PlaylistOptions& options = {});

}  // namespace sound
