// The storefront achievement call.
#pragma once

#include <string>

class SteamWorksScript {
 public:
  // Unlocked when the last level of the build is completed.
  static constexpr const char* ACHIEVEMENT_1 = "VEVU_RUVA";
  // Sets the achievement, stores the user's statistics and runs the client's pending
  // call-backs, when the storefront client is initialised; otherwise nothing.
  static void UnlockAchievement(const std::string& name);
};
