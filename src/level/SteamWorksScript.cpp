/*
 * Hands an achievement to the storefront client; setting it comes before storing, so the store
 * request can carry it.
 */
#include "level/SteamWorksScript.h"

#include "platform/Engine.h"
#include "platform/services/Achievements.h"

void SteamWorksScript::UnlockAchievement(const std::string& name) {
  engine::Achievements& client = engine::Engine::Current().service<engine::Achievements>();
  if (!client.IsInitialized()) return;
  client.SetAchievement(name);
  client.StoreStats();
  client.RunCallbacks();
}
