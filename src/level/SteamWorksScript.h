// The storefront achievement call.
#pragma once

#include <string>

class SteamWorksScript {
 public:
  static constexpr const char* ACHIEVEMENT_1 = "VEVU_RUVA";
  static void UnlockAchievement(const std::string& name);
};
