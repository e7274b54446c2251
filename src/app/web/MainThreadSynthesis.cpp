#include "app/web/MainThreadSynthesis.h"

#include "app/SynthesisWorker.h"

namespace app {

std::vector<ReadySound> MainThreadSynthesis::TakeReady() {
  std::vector<ReadySound> ready;
  const auto groups = sound::SoundGroupPlans();
  const auto playlists = sound::PlaylistPlans();
  if (nextGroup_ < groups.size()) {
    ready.push_back(SynthesizeGroup(groups[nextGroup_++]));
  } else if (nextPlaylist_ < playlists.size()) {
    // Music last: a missing tune is less noticed than a silent press.
    ready.push_back(SynthesizePlaylist(playlists[nextPlaylist_++]));
  }
  return ready;
}

bool MainThreadSynthesis::done() const {
  return nextGroup_ >= sound::SoundGroupPlans().size() && nextPlaylist_ >= sound::PlaylistPlans().size();
}

}  // namespace app
