#include "app/SynthesisWorker.h"

#include <memory>
#include <utility>

#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"

namespace app {

SynthesisWorker::SynthesisWorker() : thread_([this] { Run(); }) {}

SynthesisWorker::~SynthesisWorker() {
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

void SynthesisWorker::Run() {
  for (const sound::SoundGroupPlan& plan : sound::SoundGroupPlans()) {
    if (stop_) return;
    sound::SoundGroup rendered = sound::RenderSoundGroup(plan);
    ReadySound ready;
    ready.kind = ReadySound::Kind::Group;
    ready.name = rendered.name;
    ready.group.volume = rendered.volume;
    ready.group.bus = "sfx";
    ready.group.loop = rendered.loop;
    for (engine::AudioClip& clip : rendered.variations)
      ready.group.variations.push_back(std::make_shared<const engine::AudioClip>(engine::ToPcm16(std::move(clip))));
    Hand(std::move(ready));
  }
  // Music last: a missing tune is less noticed than a silent press.
  for (const sound::PlaylistPlan& plan : sound::PlaylistPlans()) {
    if (stop_) return;
    ReadySound ready;
    ready.kind = ReadySound::Kind::Playlist;
    ready.name = plan.name;
    ready.clips.push_back(std::make_shared<const engine::AudioClip>(engine::ToPcm16(sound::RenderPlaylist(plan))));
    Hand(std::move(ready));
  }
}

}  // namespace app
