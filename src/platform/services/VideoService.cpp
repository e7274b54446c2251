#include "platform/services/VideoService.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {
namespace {

// Frame deltas summed in float land a hair either side of the length.
constexpr double kEndTolerance = 1e-6;

std::string TitleOf(const std::string& clip) {
  std::string name = clip;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  std::replace(name.begin(), name.end(), '_', ' ');
  std::replace(name.begin(), name.end(), '-', ' ');
  return name;
}

}  // namespace

void VideoService::Play(const std::string& clip) {
  playing_ = true;
  clip_ = clip;
  title_ = TitleOf(clip);
  elapsed_ = 0;
  startFrame_ = engine_.time().frameCount();
}

void VideoService::Skip() {
  if (playing_) Finish();
}

void VideoService::Update(float realDelta) {
  if (!playing_) return;
  // The tap that started the clip must not also skip it.
  if (engine_.input().pointerDown && engine_.time().frameCount() != startFrame_) {
    Finish();
    return;
  }
  elapsed_ += realDelta;
  if (elapsed_ + kEndTolerance >= kTitleCardSeconds) Finish();
}

float VideoService::progress() const { return static_cast<float>(std::clamp(elapsed_ / kTitleCardSeconds, 0.0, 1.0)); }

void VideoService::Finish() {
  // Stopped before anyone hears of it, so a listener may start the next clip.
  playing_ = false;
  std::string clip = clip_;
  elapsed_ = kTitleCardSeconds;
  std::vector<int> ids;
  for (auto& [id, l] : listeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; });
    if (it == listeners_.end()) continue;
    EndListener l = it->second;
    l(clip);
  }
}

int VideoService::AddEndListener(EndListener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void VideoService::RemoveEndListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; }),
                   listeners_.end());
}

}  // namespace engine
