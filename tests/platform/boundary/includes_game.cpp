// Compiled as an engine file is, this must fail: the engine cannot see the game's folders.
#include "platform/Engine.h"
#include "platform/render/RenderAssets.h"
#include "content/art/ArtLibrary.h"

int main() { return engine::Engine::HasCurrent() ? 1 : 0; }
