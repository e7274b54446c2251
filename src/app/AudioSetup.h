// Hands the game's sound groups and music to the audio manager at start-up.
#pragma once

namespace engine {
class Engine;
}

namespace app {
class SoundSource;
}

namespace app {

enum class AudioContent {
  // Every sound and both playlists rendered by the synthesizer (the window game).
  Rendered,
  // The same groups and playlists by name and volume, with no samples: a headless run
  // traces every request exactly as the game makes it, without minutes of synthesis.
  NamesOnly,
};

// Registers the groups and playlists and creates the game's music player, which the level
// start switches to its playlist (it does not start on its own).
void InstallGameAudio(engine::Engine& engine, AudioContent content);

// Once a frame on the main thread: registers every group and playlist the source finished
// (over the silent names-only ones). Music the level already switched to starts then.
// Returns how many arrived.
int ReceiveReadySounds(engine::Engine& engine, SoundSource& source);

}  // namespace app
