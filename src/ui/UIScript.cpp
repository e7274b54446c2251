#include "ui/UIScript.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

UIScript* UIScript::Get() { return engine::Engine::Current().Singleton<UIScript>(); }
void UIScript::Awake() {}
void UIScript::ToggleMenu() {}
void UIScript::CallRefreshNextButtonState(int newLevelIndex) {}
void UIScript::CallRefreshPrevButtonState(int newLevelIndex) {}
void UIScript::DisableMenuButton() {}
void UIScript::EnableMenuButton() {}
