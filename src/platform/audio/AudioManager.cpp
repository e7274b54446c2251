/*
 * Turns play and stop requests made by group name into voices on the backend. PlaySound starts a
 * sound at once, parks it in pending_ for Update to start later, or, for a looping group without
 * clips, notes it in silentLoops_ for RegisterGroup to pick up. Start is the one place that makes
 * a voice and adds it to playing_; Update, StopAllOfSoundGroup and SetBackend take entries out.
 * While silenced_ is set, looping groups leave only notes in replayLoops_, which SetSilenced acts
 * on when silence ends.
 */
#include "platform/audio/AudioManager.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/Engine.h"

namespace engine {
namespace {
// Fixed, so that a run picks the same variations every time.
constexpr uint64_t kVariationSeed = 0x5eed5071d;
// Frames of 1/60 s add up to a delay only within rounding.
constexpr double kDelayEpsilon = 1e-6;
}  // namespace

AudioManager::AudioManager(Engine& engine) : engine_(engine), variationRandom_(kVariationSeed) {}

AudioManager::~AudioManager() = default;

float AudioManager::ClampGain(float gain) {
  // Written as a negation because a comparison with NaN is false: NaN lands here along with zero
  // and negative gains.
  if (!(gain > 0)) return 0;
  return std::min(gain, kMaxGain);
}

void AudioManager::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Voice ids mean something only to the backend that gave them out, so they go before it does.
  // Delayed sounds in pending_ stay and start on the new backend.
  playing_.clear();
  backend_ = std::move(backend);
  for (auto& c : controllers_) c->OnBackendChanged();
}

void AudioManager::RegisterGroup(const std::string& name, SoundGroupDef def) {
  for ([[maybe_unused]] const AudioClipPtr& clip : def.variations)
    assert(clip && "a sound group's variation is null: register the clip, or leave it out");
  auto waiting = silentLoops_.find(name);
  const bool resume = waiting != silentLoops_.end() && def.loop && !def.variations.empty();
  // Copied out because the erase below invalidates the iterator.
  const SilentLoop asked = resume ? waiting->second : SilentLoop{};
  if (waiting != silentLoops_.end()) silentLoops_.erase(waiting);
  groups_[name] = std::move(def);
  // An ambience asked for before its clips existed runs from when they arrive, as it would have.
  if (resume) {
    const SoundGroupDef& d = groups_[name];
    const int n = static_cast<int>(d.variations.size());
    const AudioClipPtr& clip = d.variations[static_cast<size_t>(n == 1 ? 0 : variationRandom_.Range(0, n))];
    // Goes straight to Start, since PlaySound would trace the same request a second time. The
    // stored pitch was already raised to kMinPitch, while the volume factor is raw and meets the
    // group's volume only here.
    Start(name, d.bus, clip, ClampGain(d.volume * asked.volumeFactor), asked.pitch, true);
  }
}

bool AudioManager::PlaySound(const std::string& group, float volumeFactor, float pitch, float delay) {
  // Checked before Emit, so a silenced request leaves no trace entry. The raw pitch can be noted
  // because the later PlaySound call raises it to the minimum.
  if (silenced_) {
    if (auto it = groups_.find(group); it != groups_.end() && it->second.loop)
      replayLoops_[group] = SilentLoop{volumeFactor, pitch};
    return false;
  }
  engine_.trace().Emit("sound", {{"group", group}, {"volume", volumeFactor}, {"pitch", pitch}, {"delay", delay}});
  auto it = groups_.find(group);
  if (it == groups_.end()) {
    WarnOnce("sound group", group);
    return false;
  }
  const SoundGroupDef& def = it->second;
  if (def.variations.empty()) {
    if (def.loop) silentLoops_[group] = {volumeFactor, pitch > kMinPitch ? pitch : kMinPitch};
    return false;
  }
  int n = static_cast<int>(def.variations.size());
  // A single variation takes no random draw, so only groups with several advance the sequence.
  const AudioClipPtr& clip = def.variations[static_cast<size_t>(n == 1 ? 0 : variationRandom_.Range(0, n))];
  // A group volume of 0.8 with a factor of 1.5 gives 1.2, which is clamped to 1.
  float gain = ClampGain(def.volume * volumeFactor);
  float safePitch = pitch > kMinPitch ? pitch : kMinPitch;
  if (delay > 0) {
    // Clip, gain and pitch are settled now, so registering the group again does not alter a
    // waiting sound. Bus muting is looked up only when it starts.
    pending_.push_back({group, def.bus, clip, gain, safePitch, def.loop, delay, engine_.time().frameCount()});
    return true;
  }
  Start(group, def.bus, clip, gain, safePitch, def.loop);
  return true;
}

void AudioManager::Start(const std::string& group, const std::string& bus, const AudioClipPtr& clip, float gain,
                         float pitch, bool loop) {
  if (!backend_) return;
  // The same sound asked for twice in one frame (a pop-back releases several buttons at once)
  // would only play louder, and clip: one voice plays it.
  const uint64_t frame = engine_.time().frameCount();
  // The clip is not compared: a second request that drew another variation is merged too. Delayed
  // sounds falling due in this frame count as well, but a different gain or pitch gets its own
  // voice.
  for (const Playing& p : playing_)
    if (p.startFrame == frame && p.group == group && p.gain == gain && p.pitch == pitch) return;
  // The voice starts at 0 on a muted bus, yet playing_ records the full gain so that SetBusMuted
  // can restore it.
  VoiceId voice = backend_->PlayVoice(clip, IsBusMuted(bus) ? 0.0f : gain, pitch, loop);
  if (voice != 0) playing_.push_back({group, bus, voice, gain, pitch, frame});
}

void AudioManager::StopAllOfSoundGroup(const std::string& group) {
  engine_.trace().Emit("stop_sound", {{"group", group}});
  if (silenced_) {
    // An empty optional records a stop and overwrites an earlier play request; a later play
    // request overwrites it in turn.
    if (auto it = groups_.find(group); it != groups_.end() && it->second.loop) replayLoops_[group] = std::nullopt;
    return;
  }
  if (!groups_.count(group)) WarnOnce("sound group", group);
  std::erase_if(pending_, [&](const Pending& p) { return p.group == group; });
  silentLoops_.erase(group);
  // The voices must be stopped before the erase below, which discards their ids.
  for (const Playing& p : playing_)
    if (p.group == group && backend_) backend_->StopVoice(p.voice);
  std::erase_if(playing_, [&](const Playing& p) { return p.group == group; });
}

void AudioManager::SetSilenced(bool on) {
  if (on == silenced_) return;
  silenced_ = on;
  if (on) {
    replayLoops_.clear();
    // Their requests belong to the run that is replayed over.
    std::erase_if(pending_, [](const Pending& p) { return !p.loop; });
    return;
  }
  // silenced_ is already false here, so the calls below take their normal, traced route. Example:
  // a loop that was playing, then stopped and asked for again during the silence, ends with a
  // request while still sounding, so neither call is made and it plays on unbroken.
  std::map<std::string, std::optional<SilentLoop>> asked;
  asked.swap(replayLoops_);
  for (const auto& [group, request] : asked) {
    if (!request && Sounding(group)) StopAllOfSoundGroup(group);
    if (request && !Sounding(group)) PlaySound(group, request->volumeFactor, request->pitch);
  }
}

bool AudioManager::Sounding(const std::string& group) const {
  // A loop waiting for clips counts as sounding, so it is not asked for twice and a noted stop can
  // cancel it. InstanceCount leaves such loops out.
  if (silentLoops_.count(group)) return true;
  for (const Pending& p : pending_)
    if (p.group == group) return true;
  for (const Playing& p : playing_)
    if (p.group == group && backend_ && !backend_->VoiceFinished(p.voice)) return true;
  return false;
}

int AudioManager::InstanceCount(const std::string& group) const {
  int n = 0;
  for (const Pending& p : pending_) n += p.group == group;
  for (const Playing& p : playing_) n += p.group == group && backend_ && !backend_->VoiceFinished(p.voice);
  return n;
}

void AudioManager::SetBusMuted(const std::string& bus, bool muted) {
  engine_.trace().Emit("bus", {{"bus", bus}, {"muted", muted}});
  // Stored even without a backend, because Start reads it for voices made later.
  busMuted_[bus] = muted;
  if (!backend_) return;
  for (const Playing& p : playing_)
    if (p.bus == bus) backend_->SetVoiceGain(p.voice, muted ? 0.0f : p.gain);
}

bool AudioManager::IsBusMuted(const std::string& bus) const {
  auto it = busMuted_.find(bus);
  return it != busMuted_.end() && it->second;
}

void AudioManager::RegisterPlaylist(const std::string& name, std::vector<AudioClipPtr> clips) {
  for ([[maybe_unused]] const AudioClipPtr& clip : clips)
    assert(clip && "a playlist clip is null: register the clip, or leave it out");
  playlists_[name] = std::move(clips);
  // Music made after the level switched to it starts as soon as it arrives.
  for (auto& c : controllers_)
    if (c->waitingForClips_ && c->currentPlaylist() == name && !playlists_[name].empty()) c->StartFirstClip();
}

// The pointer survives registrations of other names, as std::map entries do not move; registering
// the same name changes the list behind it.
const std::vector<AudioClipPtr>* AudioManager::FindPlaylist(const std::string& name) const {
  auto it = playlists_.find(name);
  return it == playlists_.end() ? nullptr : &it->second;
}

PlaylistController& AudioManager::CreatePlaylistController(std::string name, PlaylistControllerDef def) {
  // Controllers are only ever appended, so the index is a stream number no other controller has.
  int stream = static_cast<int>(controllers_.size());
  // Worked out before def is moved into the controller below.
  bool start = def.startOnCreation && !def.playlist.empty();
  controllers_.push_back(std::make_unique<PlaylistController>(*this, stream, std::move(name), std::move(def)));
  // The reference stays good when the vector grows, because each controller lives in its own
  // allocation.
  PlaylistController& c = *controllers_.back();
  if (start) c.StartFirstClip();
  return c;
}

PlaylistController* AudioManager::FirstPlaylistController() {
  return controllers_.empty() ? nullptr : controllers_.front().get();
}

PlaylistController* AudioManager::FindPlaylistController(const std::string& name) {
  for (auto& c : controllers_)
    if (c->name() == name) return c.get();
  return nullptr;
}

void AudioManager::Update(float realDelta) {
  // The device's time passes first, so what ended during this frame is known below.
  if (backend_) {
    backend_->Update(realDelta);
    std::erase_if(playing_, [&](const Playing& p) { return backend_->VoiceFinished(p.voice); });
  }

  // Delays run on real time and start counting after the frame of the request.
  uint64_t frame = engine_.time().frameCount();
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A delay of 0.05 asked for in frame 10 is untouched by that frame's Update, then loses 1/60
    // in frames 11, 12 and 13 and falls due in the last. The epsilon keeps a rounding remainder
    // from costing one more frame.
    if (it->requestFrame < frame) it->remaining -= realDelta;
    if (it->requestFrame < frame && it->remaining <= kDelayEpsilon) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& p : due) Start(p.group, p.bus, p.clip, p.gain, p.pitch, p.loop);

  for (auto& c : controllers_) c->Update();
}

void AudioManager::EmitPlaylist(const char* op, const std::string* name) {
  std::vector<std::pair<std::string, TraceValue>> fields{{"op", op}};
  if (name) fields.emplace_back("name", *name);
  engine_.trace().Emit("playlist", std::move(fields));
}

void AudioManager::WarnOnce(const char* what, const std::string& name) {
  // The newline keeps kind and name apart in the key, so a group and a playlist with the same name
  // would each get their own warning.
  if (!warned_.insert(std::string(what) + '\n' + name).second) return;
  std::fprintf(stderr, "cubepress: audio: no %s named \"%s\"\n", what, name.c_str());
}

}  // namespace engine
