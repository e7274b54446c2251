/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace test_support {

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the unique ending into the pattern itself, which then holds the real path.
  if (!::mkdtemp(pattern.data())) {
    std::perror(("cannot make a temporary folder " + pattern).c_str());
    std::abort();
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace test_support
