// Hands the generated sound groups and music to the audio manager, under the names the game plays.
#pragma once

#include "content/sound/Playlists.h"

namespace engine {
class AudioManager;
}

namespace sound {

// Registers every sound group (on the bus "sfx", with its suggested volume; the world ambiences
// loop) and both playlists. `music` can shorten the playlists (tests).
void RegisterGeneratedAudio(engine::AudioManager& audio, const PlaylistOptions& music = {});

}  // namespace sound
