#include <gtest/gtest.h>

#include <filesystem>

#include "platform/services/DataDirectory.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests never write into the player's data folder; a test that needs files sets its own.
  engine::SetUserDataDirectoryOverride(std::filesystem::path());
  return RUN_ALL_TESTS();
}
