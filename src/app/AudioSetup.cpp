/*
 * Fills the audio manager with the game's sound groups and playlists, either rendered at once or
 * as names with no samples, and creates the player named Music. Sounds that a SoundSource finishes
 * later are taken in by name, so the names registered here and those the source hands over have to
 * match.
 */
#include "app/AudioSetup.h"

#include "app/SoundSource.h"

#include "content/sound/GeneratedAudio.h"
#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

namespace app {

void InstallGameAudio(engine::Engine& engine, AudioContent content) {
  engine::AudioManager& audio = engine.audio();
  if (content == AudioContent::Rendered) {
    sound::RegisterGeneratedAudio(audio);
  } else {
    for (const sound::SoundGroupPlan& plan : sound::SoundGroupPlans()) {
      engine::SoundGroupDef def;
      def.volume = plan.volume;
      def.bus = "sfx";
      def.loop = plan.loop;
      audio.RegisterGroup(plan.name, std::move(def));
    }
    for (const sound::PlaylistPlan& plan : sound::PlaylistPlans()) audio.RegisterPlaylist(plan.name, {});
  }
  engine::PlaylistControllerDef music;
  music.loop = true;
  music.startOnCreation = false;
  audio.CreatePlaylistController("Music", music);
}

int ReceiveReadySounds(engine::Engine& engine, SoundSource& source) {
  engine::AudioManager& audio = engine.audio();
  std::vector<ReadySound> ready = source.TakeReady();
  for (ReadySound& sound : ready) {
    if (sound.kind == ReadySound::Kind::Group) {
      audio.RegisterGroup(sound.name, std::move(sound.group));
    } else {
      // The entries of ready are local, so their clips and groups can be moved out; only the count
      // is read afterwards.
      audio.RegisterPlaylist(sound.name, std::move(sound.clips));
    }
  }
  return static_cast<int>(ready.size());
}

}  // namespace app
