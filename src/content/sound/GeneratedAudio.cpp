/*
 * Renders the sound effects in full as 16-bit clips and the music as streams, and registers both
 * with the audio manager.
 */
#include "content/sound/GeneratedAudio.h"

#include <memory>
#include <utility>

#include "content/sound/SoundLibrary.h"
#include "platform/audio/AudioManager.h"

namespace sound {

void RegisterGeneratedAudio(engine::AudioManager& audio, const PlaylistOptions& music) {
  for (SoundGroup& group : RenderSoundGroups()) {
    engine::SoundGroupDef def;
    def.volume = group.volume;
    def.bus = "sfx";
    def.loop = group.loop;
    for (engine::AudioClip& clip : group.variations) {
      def.variations.push_back(std::make_shared<const engine::AudioClip>(engine::ToPcm16(std::move(clip))));
    }
    audio.RegisterGroup(group.name, std::move(def));
  }
  for (const PlaylistPlan& plan : PlaylistPlans()) {
    // StreamPlaylist renders the piece through once to find its peak and seam, so registering
    // costs a full pass per playlist.
    audio.RegisterPlaylist(plan.name, {std::make_shared<const engine::AudioClip>(StreamPlaylist(plan, music))});
  }
}

}  // namespace sound
