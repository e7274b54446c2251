/*
 * Renders the planned sounds one by one on a thread started by the constructor, and passes each
 * through a list that TakeReady empties. Rendering happens outside the lock, so a caller waits at
 * most for one push or swap, and early sounds can be used while later ones are still being made.
 */
#include "app/SynthesisWorker.h"

#include <memory>
#include <utility>

namespace app {

SynthesisWorker::SynthesisWorker() : thread_([this] { Run(); }) {}

SynthesisWorker::~SynthesisWorker() {
  // The flag is read only between items, so join can last as long as one rendering. The thread
  // must end before the list and the mutex it uses are destroyed.
  stop_ = true;
  thread_.join();
}

std::vector<ReadySound> SynthesisWorker::TakeReady() {
  std::lock_guard lock(mutex_);
  return std::exchange(ready_, {});
}

void SynthesisWorker::Hand(ReadySound sound) {
  std::lock_guard lock(mutex_);
  ready_.push_back(std::move(sound));
}

ReadySound SynthesizeGroup(const sound::SoundGroupPlan& plan) {
  sound::SoundGroup rendered = sound::RenderSoundGroup(plan);
  ReadySound ready;
  ready.kind = ReadySound::Kind::Group;
  ready.name = rendered.name;
  ready.group.volume = rendered.volume;
  ready.group.bus = "sfx";
  ready.group.loop = rendered.loop;
  for (engine::AudioClip& clip : rendered.variations)
    ready.group.variations.push_back(std::make_shared<const engine::AudioClip>(engine::ToPcm16(std::move(clip))));
  return ready;
}

ReadySound SynthesizePlaylist(const sound::PlaylistPlan& plan) {
  ReadySound ready;
  ready.kind = ReadySound::Kind::Playlist;
  ready.name = plan.name;
  ready.clips.push_back(std::make_shared<const engine::AudioClip>(sound::StreamPlaylist(plan)));
  return ready;
}

void SynthesisWorker::Run() {
  for (const sound::SoundGroupPlan& plan : sound::SoundGroupPlans()) {
    if (stop_) return;
    Hand(SynthesizeGroup(plan));
  }
  // Music last: a missing tune is less noticed than a silent press.
  for (const sound::PlaylistPlan& plan : sound::PlaylistPlans()) {
    if (stop_) return;
    Hand(SynthesizePlaylist(plan));
  }
}

}  // namespace app
