#include "input/TouchManager.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

void TouchManager::Update() {}
bool TouchManager::IsPointerOverUIObject() { return false; }
