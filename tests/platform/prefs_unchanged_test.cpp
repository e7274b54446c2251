// A stored setting set to the value the file holds already is not written again (the game sets
// the last level on every level start, and each write waits for the disk), but one the file does
// not hold is, whatever the store has in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/prefs/FilePrefsStore.h"
#include "platform/services_temp_dir.h"

namespace {

using engine::FilePrefsStore;
using Status = engine::StoredDocument::Status;

class PrefsWriteTest : public TempDirTest {
 protected:
  std::filesystem::path file() const { return dir_ / "prefs.json"; }
  // The file is replaced whole on every write, so a write shows as a new inode.
  ino_t Inode() const {
    struct stat st {};
    return ::stat(file().c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

TEST_F(PrefsWriteTest, AnUnchangedValueLeavesTheFileAlone) {
  {
    FilePrefsStore store(file());
    store.SetInt("last_level", 3);
    const ino_t written = Inode();
    ASSERT_NE(written, 0u);
    store.SetInt("last_level", 3);
    EXPECT_EQ(Inode(), written) << "the same value was written again";
    store.SetInt("last_level", 4);
    EXPECT_NE(Inode(), written);
  }
  // Read back by a later run: a held value is not written, a new one is.
  FilePrefsStore later(file());
  ASSERT_EQ(later.loadStatus(), Status::kLoaded);
  const ino_t loaded = Inode();
  later.SetInt("last_level", 4);
  EXPECT_EQ(Inode(), loaded);
  later.SetInt("level_progress", 5);
  EXPECT_NE(Inode(), loaded);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file()))["ints"]["level_progress"], 5);
}

TEST_F(PrefsWriteTest, AValueReadFromTheBackupIsWrittenToTheFile) {
  WriteFile(dir_ / "prefs.json.bak", R"({"version":1,"ints":{"last_level":6}})");
  WriteFile(file(), "not json");
  testing::internal::CaptureStderr();
  FilePrefsStore store(file());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(store.loadStatus(), Status::kFromBackup);
  store.SetInt("last_level", 6);
  ASSERT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file()))["ints"]["last_level"], 6);
}

}  // namespace
