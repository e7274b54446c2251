/*
 * Plays one clip, waits for its end through a listener and then loads scene 1. A listener id below
 * zero means the wait is over or not begun.
 */
#include "level/SplashVendra.h"

#include "platform/Engine.h"
#include "platform/services/VideoService.h"

void SplashVendra::Start() {
  auto& video = engine().service<engine::VideoService>();
  // The callback holds a weak handle, since this object may go before the clip ends.
  auto self = engine::HandleOf(this);
  endListener_ = video.AddEndListener([self](const std::string& ended) {
    SplashVendra* s = self.get();
    if (!s || ended != s->clip) return;
    s->StopListening();
    s->Load();
  });
  video.Play(clip);
}

void SplashVendra::Update() {
  if (endListener_ >= 0) engine().service<engine::VideoService>().Update(engine().time().unscaledDeltaTime());
}

void SplashVendra::OnDestroy() { StopListening(); }

void SplashVendra::StopListening() {
  if (endListener_ < 0) return;
  engine().service<engine::VideoService>().RemoveEndListener(endListener_);
  endListener_ = -1;
}

void SplashVendra::Load() { engine().LoadScene(1); }
