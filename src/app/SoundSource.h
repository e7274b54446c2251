// Where the window game's finished sounds come from while the level already runs: the main
// thread takes whatever is ready once a frame, and a sound asked for before then is skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioManager.h"

namespace app {

// One finished sound group (its clips in group.variations) or one finished playlist.
struct ReadySound {
  enum class Kind { Group, Playlist };
  Kind kind = Kind::Group;
  std::string name;
  engine::SoundGroupDef group;              // Kind::Group
  std::vector<engine::AudioClipPtr> clips;  // Kind::Playlist
};

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // Everything finished since the last call, in the order it was finished; never waits.
  virtual std::vector<ReadySound> TakeReady() = 0;
};

}  // namespace app
