// Synthesises every sound group, then the playlists, on its own thread, so that the level is
// drawn and played at once. Dropping the worker stops it after the item it is rendering.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/SoundSource.h"
#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"

namespace app {

// One sound group or one playlist, synthesised and made ready for the audio manager.
ReadySound SynthesizeGroup(const sound::SoundGroupPlan& plan);
ReadySound SynthesizePlaylist(const sound::PlaylistPlan& plan);

class SynthesisWorker final : public SoundSource {
 public:
  SynthesisWorker();
  ~SynthesisWorker() override;
  SynthesisWorker(const SynthesisWorker&) = delete;
  SynthesisWorker& operator=(const SynthesisWorker&) = delete;

  std::vector<ReadySound> TakeReady() override;

 private:
  void Run();
  void Hand(ReadySound sound);

  std::mutex mutex_;
  std::vector<ReadySound> ready_;  // guarded by mutex_
  std::atomic<bool> stop_{false};
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace app
