// Compiled as an engine file is: it must compile, so that its twin's failure says only that the
// game's header cannot be found.
#include "platform/Engine.h"
#include "platform/render/RenderAssets.h"

int main() { return engine::Engine::HasCurrent() ? 1 : 0; }
