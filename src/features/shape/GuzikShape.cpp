#include "features/shape/GuzikShape.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

void GuzikShape::Awake() {}
void GuzikShape::OnClick() {}
