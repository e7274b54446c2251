/*
 * Plays a clip before sending the player to the resumed level. Start disables the menu button and
 * listens for the clip's end, Update drives the video while that listener is registered, and
 * OnVideoEnd hides the player object and hands over to VendraGamesStart.
 */
#include "level/BootstrapScriptVendra.h"

#include "core/PrefsConfig.h"
#include "level/BootstrapScript.h"
#include "platform/Engine.h"
#include "platform/services/VideoService.h"
#include "ui/UIScript.h"

namespace {
constexpr int kTargetFrameRate = 60;
}

BootstrapScriptVendra* BootstrapScriptVendra::Get() {
  return engine::Engine::Current().Singleton<BootstrapScriptVendra>();
}

void BootstrapScriptVendra::Start() {
  if (UIScript* ui = UIScript::Get()) ui->DisableMenuButton();
  auto& video = engine().service<engine::VideoService>();
  auto self = engine::HandleOf(this);
  // Captures a handle, so a call after this component is gone does nothing; ends of other clips
  // are ignored.
  endListener_ = video.AddEndListener([self](const std::string& ended) {
    BootstrapScriptVendra* b = self.get();
    if (b && ended == b->clip) b->OnVideoEnd();
  });
  video.Play(clip);
}

void BootstrapScriptVendra::Update() {
  // Unscaled time keeps the clip running whatever the game's time scale.
  if (endListener_ >= 0) engine().service<engine::VideoService>().Update(engine().time().unscaledDeltaTime());
}

void BootstrapScriptVendra::OnDestroy() { StopListening(); }

void BootstrapScriptVendra::StopListening() {
  // A negative id means not listening, so the call from OnDestroy after a finished clip has no
  // effect.
  if (endListener_ < 0) return;
  engine().service<engine::VideoService>().RemoveEndListener(endListener_);
  endListener_ = -1;
}

void BootstrapScriptVendra::OnVideoEnd() {
  if (engine::GameObject* player = vp.get()) player->SetActive(false);
  VendraGamesStart();
}

void BootstrapScriptVendra::VendraGamesStart() {
  engine::Engine& e = engine();
  e.time().SetTargetFrameRate(kTargetFrameRate);
  StopListening();
  if (UIScript* ui = UIScript::Get()) ui->EnableMenuButton();
  e.input().multiTouchEnabled = false;
  e.LoadScene(BootstrapScript::ResumeSceneIndex(e.prefs().GetInt(PrefsConfig::LAST_LEVEL), e.activeSceneBuildIndex(),
                                                e.sceneCountInBuildSettings()));
  e.DontDestroyOnLoad(gameObject());
}
