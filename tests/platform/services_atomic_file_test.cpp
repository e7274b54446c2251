/*
 * Checks the file helpers that settings are stored with: whole-file replacement through a
 * temporary file and a rename, reads that tell the kinds of failure apart, and moving a bad file
 * aside under a free name. Each test works in its own temporary folder. One test stops a write
 * halfway through a hook, which is shared by later writes until it is cleared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/services/AtomicFile.h"
#include "platform/services_temp_dir.h"

namespace {

using AtomicFileTest = TempDirTest;

// The hook is a plain function without captures, so it passes the temporary path to the test
// through this global.
std::filesystem::path gStoppedTemp;
bool StopAndRemember(const std::filesystem::path& temp) {
  gStoppedTemp = temp;
  // False stops the write just before the rename.
  return false;
}

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingElse) {
  std::string error;
  ASSERT_TRUE(engine::WriteFileAtomically(dir_ / "f", "one", &error)) << error;
  ASSERT_TRUE(engine::WriteFileAtomically(dir_ / "f", "two", &error)) << error;
  EXPECT_EQ(ReadFile(dir_ / "f"), "two");
  // A leftover temporary file would show as a second entry.
  EXPECT_EQ(Entries(), std::vector<std::string>{"f"});
}

TEST_F(AtomicFileTest, StopBeforeRenameKeepsTheOldContents) {
  ASSERT_TRUE(engine::WriteFileAtomically(dir_ / "f", "old", nullptr));
  engine::SetAtomicWriteHookForTesting(&StopAndRemember);
  std::string error;
  bool ok = engine::WriteFileAtomically(dir_ / "f", "new", &error);
  // Cleared before the checks, so that a failing one cannot leave later writes stopped.
  engine::SetAtomicWriteHookForTesting(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadFile(dir_ / "f"), "old");
  // The temporary file was complete and in the same folder, so the rename would have been atomic.
  EXPECT_EQ(gStoppedTemp.parent_path(), dir_);
  EXPECT_EQ(ReadFile(gStoppedTemp), "new");
}

TEST_F(AtomicFileTest, MissingFolderFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(engine::WriteFileAtomically(dir_ / "no" / "f", "x", &error));
  EXPECT_NE(error.find("no/f"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, ReadTellsMissingFromUnreadable) {
  std::string contents, error;
  bool missing = false;
  EXPECT_FALSE(engine::ReadWholeFile(dir_ / "none", &contents, &missing, &error));
  EXPECT_TRUE(missing);
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_FALSE(engine::ReadWholeFile(dir_ / "folder", &contents, &missing, &error));
  // The folder exists, so the read fails without reporting it as missing.
  EXPECT_FALSE(missing);
  // A FIFO in a settings file's place must not hang the start.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(engine::ReadWholeFile(dir_ / "fifo", &contents, &missing, &error));
  EXPECT_EQ(error, (dir_ / "fifo").string() + ": not a regular file");
}

TEST_F(AtomicFileTest, ReadRefusesFilesPastTheLimit) {
  WriteFile(dir_ / "f", "12345");
  std::string contents, error;
  // The limit is inclusive: five bytes pass a limit of 5 and fail a limit of 4.
  EXPECT_TRUE(engine::ReadWholeFile(dir_ / "f", &contents, nullptr, &error, 5));
  EXPECT_EQ(contents, "12345");
  EXPECT_FALSE(engine::ReadWholeFile(dir_ / "f", &contents, nullptr, &error, 4));
  EXPECT_EQ(error, (dir_ / "f").string() + ": larger than 4 bytes");
}

TEST_F(AtomicFileTest, MoveAsideTakesTheNextFreeNameAndNeverReplaces) {
  // The contents differ so that an overwritten copy would show. Names 1 and 2 are taken, which
  // leaves 3.
  WriteFile(dir_ / "f", "third");
  WriteFile(dir_ / "f.corrupt-1", "first");
  WriteFile(dir_ / "f.corrupt-2", "second");
  std::string error;
  EXPECT_EQ(engine::MoveFileAside(dir_ / "f", "corrupt", &error), dir_ / "f.corrupt-3") << error;
  EXPECT_EQ(ReadFile(dir_ / "f.corrupt-1"), "first");
  EXPECT_EQ(ReadFile(dir_ / "f.corrupt-3"), "third");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "f"));
}

}  // namespace
