/*
 * Feeds one music stream with the clips of a named playlist, looked up in the manager whenever it
 * is needed. StartFirstClip hands over the first clip, and Update queues the following one once
 * the backend asks for it. playing_, index_ and lastQueued_ carry the position from call to call.
 */
#include "platform/audio/PlaylistController.h"

#include "platform/audio/AudioManager.h"

namespace engine {

PlaylistController::PlaylistController(AudioManager& manager, int stream, std::string name, PlaylistControllerDef def)
    : manager_(manager),
      stream_(stream),
      name_(std::move(name)),
      playlist_(std::move(def.playlist)),
      loop_(def.loop),
      startOnCreation_(def.startOnCreation),
      volume_(AudioManager::ClampGain(def.volume)) {}

// EmitPlaylist runs before the name is checked, so unknown names reach it too. playlist_ is
// touched only after the lookup succeeds, which leaves the current music alone otherwise.
void PlaylistController::ChangePlaylistByName(const std::string& playlist) {
  manager_.EmitPlaylist("change", &playlist);
  if (!manager_.FindPlaylist(playlist)) {
    manager_.WarnOnce("playlist", playlist);
    return;
  }
  // A playlist that has run out has playing_ false, so asking for it again restarts it.
  if (playlist == playlist_ && playing_) return;
  playlist_ = playlist;
  StartFirstClip();
}

void PlaylistController::SetLoopPlaylist(bool loop) {
  manager_.EmitPlaylist("loop", nullptr);
  loop_ = loop;
  // The last clip is still playing: with looping back on, the first clip follows it again.
  if (loop_) lastQueued_ = false;
}

// muted_ changes before Gain() is read, so 0 is sent. When nothing plays, the flag takes effect at
// the next StartMusic.
void PlaylistController::Mute() {
  manager_.EmitPlaylist("mute", nullptr);
  muted_ = true;
  if (AudioBackend* b = manager_.backend(); b && playing_) b->SetMusicGain(stream_, Gain());
}

void PlaylistController::Unmute() {
  manager_.EmitPlaylist("unmute", nullptr);
  muted_ = false;
  if (AudioBackend* b = manager_.backend(); b && playing_) b->SetMusicGain(stream_, Gain());
}

void PlaylistController::StartFirstClip() {
  const std::vector<AudioClipPtr>* clips = manager_.FindPlaylist(playlist_);
  AudioBackend* b = manager_.backend();
  lastQueued_ = false;
  // True only for a known playlist without clips, not for an unknown name.
  waitingForClips_ = clips && clips->empty();
  if (!clips || clips->empty()) {
    if (!playlist_.empty() && !clips) manager_.WarnOnce("playlist", playlist_);
    if (b && playing_) b->StopMusic(stream_);
    playing_ = false;
    index_ = -1;
    return;
  }
  playing_ = true;
  index_ = 0;
  if (b) b->StartMusic(stream_, (*clips)[0], Gain());
}

void PlaylistController::Update() {
  AudioBackend* b = manager_.backend();
  if (!playing_ || !b) return;
  if (!b->MusicPlaying(stream_)) {
    playing_ = false;
    return;
  }
  if (lastQueued_ || !b->MusicWantsNext(stream_)) return;
  const std::vector<AudioClipPtr>* clips = manager_.FindPlaylist(playlist_);
  if (!clips || clips->empty()) {
    lastQueued_ = true;
    return;
  }
  // With three clips and index_ 2, next is 3: looping wraps it to 0, otherwise lastQueued_ stops
  // further queueing and the clip plays out.
  int next = index_ + 1;
  if (next >= static_cast<int>(clips->size())) {
    if (!loop_) {
      lastQueued_ = true;
      return;
    }
    next = 0;
  }
  index_ = next;
  b->QueueMusic(stream_, (*clips)[static_cast<size_t>(next)]);
}

// Restarts the clip at index_ from its beginning on the new backend. Clearing lastQueued_ lets
// Update decide again what follows it.
void PlaylistController::OnBackendChanged() {
  if (!playing_) return;
  const std::vector<AudioClipPtr>* clips = manager_.FindPlaylist(playlist_);
  AudioBackend* b = manager_.backend();
  if (!b || !clips || index_ < 0 || index_ >= static_cast<int>(clips->size())) return;
  lastQueued_ = false;
  b->StartMusic(stream_, (*clips)[static_cast<size_t>(index_)], Gain());
}

}  // namespace engine
