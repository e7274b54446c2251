// Video playback with an end-of-video event.
//
// No video clips ship with the game, so every clip plays as a generated title card of
// kTitleCardSeconds: this is the intended stand-in, not missing behaviour. Play, the end
// event, skipping and IsPlaying behave as they would for a real clip of that length; the
// renderer draws the card from CurrentTitle() and progress().
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;

class VideoService {
 public:
  static constexpr float kTitleCardSeconds = 2.5f;
  // Told the name of the clip that reached its end (or was skipped).
  using EndListener = std::function<void(const std::string& clip)>;

  explicit VideoService(Engine& engine) : engine_(engine) {}

  // Starts `clip` from its beginning. A clip that was playing is dropped without its end event.
  void Play(const std::string& clip);
  bool IsPlaying() const { return playing_; }
  // Ends the playing clip now; its end event fires once. Nothing when no clip plays.
  void Skip();
  // Advances the clip by real seconds (video does not stop for time scale 0), once per
  // frame, after input is sampled: a tap (pointer down) in a later frame than Play skips.
  // The end event fires in the call that reaches the clip's length.
  void Update(float realDelta);

  int AddEndListener(EndListener listener);
  void RemoveEndListener(int id);

  // The clip that is playing, and the title its card shows (the clip's file name without
  // folders or extension, '_' and '-' read as spaces).
  const std::string& currentClip() const { return clip_; }
  const std::string& CurrentTitle() const { return title_; }
  // Seconds played, and the fraction of the card's length, 0 to 1.
  double elapsed() const { return elapsed_; }
  float progress() const;

 private:
  void Finish();

  Engine& engine_;
  bool playing_ = false;
  std::string clip_, title_;
  double elapsed_ = 0;
  unsigned long long startFrame_ = 0;
  std::vector<std::pair<int, EndListener>> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine
