// Plays one playlist of the audio manager at a time, clip after clip, on its own music
// stream. Controllers belong to the audio manager, which the engine owns, so music goes on
// across scene loads.
#pragma once

#include <string>

namespace engine {

class AudioManager;

struct PlaylistControllerDef {
  std::string playlist;  // the playlist it starts with; may be empty
  bool loop = true;      // after the last clip, start again at the first
  bool startOnCreation = true;
  float volume = 1;  // 0..1
};

class PlaylistController {
 public:
  PlaylistController(AudioManager& manager, int stream, std::string name, PlaylistControllerDef def);
  PlaylistController(const PlaylistController&) = delete;
  PlaylistController& operator=(const PlaylistController&) = delete;

  const std::string& name() const { return name_; }

  // Switches to the playlist `name`, starting with its first clip. Asking for the playlist
  // that is already playing keeps it going (every level start asks for its music again).
  // An unknown name is logged once and changes nothing.
  void ChangePlaylistByName(const std::string& playlist);
  void SetLoopPlaylist(bool loop);
  bool loopPlaylist() const { return loop_; }
  // Read when the controller is made; later changes matter only to a controller made again.
  void SetStartPlaylistOnCreation(bool start) { startOnCreation_ = start; }
  bool startPlaylistOnCreation() const { return startOnCreation_; }
  // Muted music goes on silently; unmuting brings it back where it is by then.
  void Mute();
  void Unmute();
  bool IsMuted() const { return muted_; }

  const std::string& currentPlaylist() const { return playlist_; }
  // Index of the clip last handed to the device (it may still be waiting behind the one heard).
  int currentClipIndex() const { return index_; }
  // The playlist has clips left to play.
  bool IsPlaying() const { return playing_; }

 private:
  friend class AudioManager;
  void StartFirstClip();
  void Update();
  void OnBackendChanged();
  float Gain() const { return muted_ ? 0.0f : volume_; }

  AudioManager& manager_;
  int stream_;
  std::string name_;
  std::string playlist_;
  bool loop_;
  bool startOnCreation_;
  float volume_;
  bool muted_ = false;
  bool playing_ = false;
  bool lastQueued_ = false;  // the device has the last clip; nothing follows it
  bool waitingForClips_ = false;  // switched to a playlist that had no clips yet
  int index_ = -1;
};

}  // namespace engine
