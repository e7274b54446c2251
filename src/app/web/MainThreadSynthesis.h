// The browser's sound source: a page without shared memory has no threads, so the sounds are
// synthesised on the main thread, one group or one playlist per frame, groups first.
#pragma once

#include <cstddef>
#include <vector>

#include "app/SoundSource.h"

namespace app {

class MainThreadSynthesis final : public SoundSource {
 public:
  // Synthesises the next group or playlist (nothing once all are made) and hands it over.
  std::vector<ReadySound> TakeReady() override;
  bool done() const;

 private:
  std::size_t nextGroup_ = 0;
  std::size_t nextPlaylist_ = 0;
};

}  // namespace app
