/*
 * Sets the engine's target frame rate when the component starts.
 */
#include "ui/FrameRate.h"

#include "platform/Engine.h"

void FrameRate::Start() { engine().time().SetTargetFrameRate(kTargetFrameRate); }
