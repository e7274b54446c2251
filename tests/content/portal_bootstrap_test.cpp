// The portal build's scene 0 plays its video in place of the desktop's bootstrap, but its players
// need the same overlay (menu, sound toggles, level buttons): a copy that drifts from the
// desktop's, or is missing, leaves the browser game without a way to mute it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/ContentLoader.h"

namespace {

nlohmann::json Overlay(const std::string& scene) {
  std::ifstream in(std::string(CUBEPRESS_SOURCE_DIR) + "/levels/" + scene);
  const nlohmann::json doc = nlohmann::json::parse(in);
  for (const nlohmann::json& object : doc.at("objects"))
    if (object.value("name", "") == "UI") return object;
  return nullptr;
}

TEST(PortalBootstrap, CarriesTheDesktopOverlayObjectForObject) {
  const nlohmann::json desktop = Overlay("bootstrap.json");
  ASSERT_FALSE(desktop.is_null());
  EXPECT_EQ(Overlay("bootstrap-portal.json"), desktop);
}

TEST(PortalBootstrap, LoadsAsTheBootstrapScene) {
  std::string error;
  EXPECT_TRUE(content::CheckLevelFile(std::string(CUBEPRESS_SOURCE_DIR) + "/levels/bootstrap-portal.json", &error))
      << error;
}

}  // namespace
