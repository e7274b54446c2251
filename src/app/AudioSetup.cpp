#include "app/AudioSetup.h"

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

}  // namespace app
