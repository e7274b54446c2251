#include "input/TouchDetector.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

void TouchDetector::Awake() {}
void TouchDetector::Start() {}
void TouchDetector::OnClickExternalCall() {}
void TouchDetector::Disable() {}
void TouchDetector::Enable() {}
