// The game's sound effects, made by the synthesizer: one group for every sound-group name the game
// plays, each with its variations and a suggested group volume. Nothing is loaded from disk.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sound {

struct SoundGroupPlan {
  const char* name;  // the group name, exactly as the game asks the audio manager for it
  float seconds;     // length of every variation
  int variations;
  float volume;     // suggested group volume
  bool loop;        // a seamless loop: its end joins its start, the edges are not faded
  const char* use;  // what it accompanies in the game
};

struct SoundGroup {
  std::string name;
  float volume = 1;
  bool loop = false;
  std::vector<engine::AudioClip> variations;  // 44100 Hz mono
};

// Every planned group, in a fixed order.
std::span<const SoundGroupPlan> SoundGroupPlans();
// The plan of a group, or nullptr for a name the library does not make.
const SoundGroupPlan* FindSoundGroupPlan(std::string_view name);

// Renders one planned group.
SoundGroup RenderSoundGroup(const SoundGroupPlan& plan);
// Renders every planned group, in plan order.
std::vector<SoundGroup> RenderSoundGroups();

}  // namespace sound
