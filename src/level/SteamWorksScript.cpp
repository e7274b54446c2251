#include "level/SteamWorksScript.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.
void SteamWorksScript::UnlockAchievement(const std::string&) {}
