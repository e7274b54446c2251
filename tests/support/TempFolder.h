// A fresh folder under the system's temporary folder, removed with all it holds when this goes:
// tests never touch the player's own folders, and a failed test leaves nothing behind.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
 public:
  // Made as PREFIX-XXXXXX with a unique ending; a test cannot go on without it.
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
