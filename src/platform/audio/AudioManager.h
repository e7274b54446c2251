// Named sound groups on buses, and playlist controllers for music. The engine owns one
// (engine.audio()); every request is traced, and the chosen backend plays it. With no
// backend the manager keeps all its state and plays nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/PlaylistController.h"
#include "platform/services/Random.h"

namespace engine {

class Engine;

struct SoundGroupDef {
  float volume = 1;                      // the group's own level, 0..1
  std::string bus = "sfx";               // every game sound is on "sfx"
  std::vector<AudioClipPtr> variations;  // one is picked per play; none means silent
  bool loop = false;                     // ambience: plays until the group is stopped
};

class AudioManager {
 public:
  // The device's maximum gain: louder requests are clamped to it.
  static constexpr float kMaxGain = 1.0f;
  // Pitch must stay positive for a device; smaller requests are raised to this.
  static constexpr float kMinPitch = 0.01f;

  explicit AudioManager(Engine& engine);
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Chosen once by the app (null = silent). Sounds playing on the old backend are dropped;
  // playing music starts its current clip again on the new one.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* backend() { return backend_.get(); }

  // --- Sound groups ---
  // Registering a name again replaces its definition; sounds already playing go on. A looping
  // group asked for while it had no clips (and not stopped since) starts once it has some.
  void RegisterGroup(const std::string& name, SoundGroupDef def);
  bool HasGroup(const std::string& name) const { return groups_.count(name) != 0; }
  // Plays one variation of `group` at group volume x volumeFactor (clamped to kMaxGain),
  // at `pitch` (1 = normal), after `delay` real seconds (time scale 0 does not hold it back;
  // counted from the end of this frame, as timed steps are). Every request is traced, known
  // group or not, so a run's trace does not depend on which sounds are configured. An unknown
  // group plays nothing and is logged once. Returns whether something was played or scheduled.
  bool PlaySound(const std::string& group, float volumeFactor = 1, float pitch = 1, float delay = 0);
  // Stops every playing instance of the group and drops every pending one.
  void StopAllOfSoundGroup(const std::string& group);
  // Instances of the group playing or waiting for their delay.
  int InstanceCount(const std::string& group) const;

  // --- Buses ---
  // A muted bus keeps playing its sounds at gain 0; unmuting gives them their gain back.
  void SetBusMuted(const std::string& bus, bool muted);
  bool IsBusMuted(const std::string& bus) const;
  // While silenced (a silent replay of a level) no sound starts and none is stopped: one-shots
  // are dropped, with the delayed ones still waiting from before; what is asked of a looping
  // group is only noted. Unsilencing then gives each loop the replay asked for or stopped what it
  // asked last, keeping a loop that plays already going rather than starting it again.
  void SetSilenced(bool on);

  // --- Music ---
  // Registering a name again replaces its clips; a controller playing it moves on at its next clip,
  // and one that switched to it while it had no clips starts it now.
  void RegisterPlaylist(const std::string& name, std::vector<AudioClipPtr> clips);
  const std::vector<AudioClipPtr>* FindPlaylist(const std::string& name) const;
  // Register the playlists first: a controller that starts on creation starts its playlist here.
  PlaylistController& CreatePlaylistController(std::string name, PlaylistControllerDef def = {});
  // The first controller made, or null when there is none.
  PlaylistController* FirstPlaylistController();
  PlaylistController* FindPlaylistController(const std::string& name);

  // Once a frame (step 5), with the frame's real seconds.
  void Update(float realDelta);

  // 0..kMaxGain; NaN reads as silence.
  static float ClampGain(float gain);

 private:
  friend class PlaylistController;
  struct Playing {
    std::string group, bus;
    VoiceId voice;
    float gain;  // unmuted gain
    float pitch = 1;
    uint64_t startFrame = 0;
  };
  struct Pending {
    std::string group, bus;
    AudioClipPtr clip;
    float gain, pitch;
    bool loop;
    double remaining;
    uint64_t requestFrame;
  };
  void Start(const std::string& group, const std::string& bus, const AudioClipPtr& clip, float gain, float pitch,
             bool loop);
  void EmitPlaylist(const char* op, const std::string* name);
  void WarnOnce(const char* what, const std::string& name);

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::map<std::string, SoundGroupDef> groups_;
  std::map<std::string, bool> busMuted_;
  bool silenced_ = false;
  std::map<std::string, std::vector<AudioClipPtr>> playlists_;
  std::vector<std::unique_ptr<PlaylistController>> controllers_;
  std::vector<Playing> playing_;
  std::vector<Pending> pending_;
  std::set<std::string> warned_;
  // Looping groups asked for while they had no clips and not stopped since.
  struct SilentLoop {
    float volumeFactor = 1, pitch = 1;
  };
  std::map<std::string, SilentLoop> silentLoops_;
  // While silenced: each looping group asked for (its request) or stopped (none), last one wins.
  std::map<std::string, std::optional<SilentLoop>> replayLoops_;
  // A voice, a delayed start or a clip-less request of the group is on.
  bool Sounding(const std::string& group) const;
  // Its own generator: picking a variation never moves the game's seeded random sequence.
  Random variationRandom_;
};

}  // namespace engine
