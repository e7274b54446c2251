/*
 * Runs FilePrefsStore against real files in a temporary folder, then checks how the default data
 * folder is chosen. A store loads in its constructor, so the tests plant files first, build the
 * store, and look at its load status and the lines it printed. What reached the disk is judged by
 * parsing the file or by opening another store on the same path. The atomic-write hook, the data
 * folder override and the environment variables are process-wide, so a value left set in one test
 * would reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Engine.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/DataDirectory.h"
#include "platform/services_temp_dir.h"

using engine::FilePrefsStore;
using Status = engine::StoredDocument::Status;

namespace {

class PrefsFileTest : public TempDirTest {
 protected:
  std::filesystem::path file() const { return dir_ / "prefs.json"; }
  std::filesystem::path backup() const { return dir_ / "prefs.json.bak"; }
};

// Lines written to stderr while `f` runs.
template <class F>
std::vector<std::string> StderrLines(F&& f) {
  // The capture is process-wide and cannot be nested, so `f` must not call StderrLines itself. It
  // must also return normally, because an exception would skip the line that ends the capture.
  testing::internal::CaptureStderr();
  f();
  std::string all = testing::internal::GetCapturedStderr();
  std::vector<std::string> lines;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(PrefsFileTest, ValuesSurviveARestartWithoutAClose) {
  FilePrefsStore first(file());
  EXPECT_EQ(first.loadStatus(), Status::kFresh);
  first.SetInt("last_level", 7);
  first.SetInt("level_progress", 4);
  first.SetInt("last_level", 8);

  // The first store is still alive: what the second reads was written through, not flushed on close.
  FilePrefsStore second(file());
  // kLoaded here against kFresh above: the status tells a file that was read from a folder that
  // held nothing yet.
  EXPECT_EQ(second.loadStatus(), Status::kLoaded);
  EXPECT_EQ(second.GetInt("last_level"), 8);
  EXPECT_EQ(second.GetInt("level_progress"), 4);
  EXPECT_TRUE(second.HasKey("level_progress"));

  auto doc = nlohmann::json::parse(ReadFile(file()));
  EXPECT_EQ(doc["version"], FilePrefsStore::kFormatVersion);
  EXPECT_EQ(doc["ints"]["last_level"], 8);
  // No temporary files are left behind.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST_F(PrefsFileTest, MissingKeyReadsTheDefault) {
  FilePrefsStore store(file());
  store.SetInt("other", 3);
  EXPECT_FALSE(store.HasKey("last_level"));
  EXPECT_EQ(store.GetInt("last_level"), 0);
  EXPECT_EQ(store.GetInt("last_level", 5), 5);
  // A stored zero counts as a value: the read below gives 0 and not the default 5, so presence
  // cannot be judged by comparing with zero.
  store.SetInt("zero", 0);
  EXPECT_EQ(store.GetInt("zero", 5), 0);
}

TEST_F(PrefsFileTest, BackupHoldsThePreviousGoodFile) {
  FilePrefsStore store(file());
  store.SetInt("last_level", 1);
  store.SetInt("last_level", 2);
  store.SetInt("last_level", 3);
  // Each write moves the backup one step on: after 1, 2 and 3 the file holds 3 and the backup 2,
  // while 1 is gone.
  auto backupDoc = nlohmann::json::parse(ReadFile(backup()));
  EXPECT_EQ(backupDoc["ints"]["last_level"], 2);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file()))["ints"]["last_level"], 3);
}

// Returning false from the hook makes the write fail after the temporary file is written but
// before it takes the real name, which stands in for a crash at that point.
bool CrashBeforeRename(const std::filesystem::path&) { return false; }

TEST_F(PrefsFileTest, CrashBetweenWriteAndRenameKeepsThePreviousValues) {
  {
    FilePrefsStore store(file());
    store.SetInt("last_level", 5);
    store.SetInt("level_progress", 6);
    engine::SetAtomicWriteHookForTesting(&CrashBeforeRename);
    std::vector<std::string> err = StderrLines([&] {
      store.SetInt("last_level", 99);
      store.SetInt("level_progress", 100);
    });
    // Cleared before the store goes out of scope, so if closing the store wrote its values, that
    // write would succeed and the 99 would show up in the reads below.
    engine::SetAtomicWriteHookForTesting(nullptr);
    // Reported once, not at every failed write; play goes on with the new values in memory.
    EXPECT_EQ(err.size(), 1u);
    EXPECT_EQ(store.GetInt("last_level"), 99);
  }
  FilePrefsStore after(file());
  EXPECT_EQ(after.loadStatus(), Status::kLoaded);
  EXPECT_EQ(after.GetInt("last_level"), 5);
  EXPECT_EQ(after.GetInt("level_progress"), 6);
}

// Both pointers are borrowed, so they must refer to literals or to namespace-scope strings that
// outlive the tests. The contents end at the first zero byte, so a case cannot contain one.
struct CorruptCase {
  const char* name;
  const char* contents;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the struct's raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// Valid JSON padded far past any real settings file: set aside rather than parsed.
const std::string kPaddedPastTheLimit = R"({"version":1,"ints":{"last_level":4}})" + std::string((1u << 20) + 1, ' ');

// The parameter interface is mixed in because PrefsFileTest already brings in testing::Test;
// deriving from TestWithParam as well would give the class a second Test base.
class PrefsCorruptTest : public PrefsFileTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, IsSetAsideReportedAndTheBackupUsed) {
  const std::string good = R"({"version":1,"ints":{"last_level":4}})";
  WriteFile(backup(), good);
  WriteFile(file(), GetParam().contents);

  // The optional lets the constructor run inside the captured lambda, where its message is
  // collected, while the store itself lives on for the checks below.
  std::optional<FilePrefsStore> store;
  std::vector<std::string> err = StderrLines([&] { store.emplace(file()); });

  ASSERT_EQ(err.size(), 1u);
  EXPECT_NE(err[0].find(file().string()), std::string::npos) << err[0];
  EXPECT_EQ(store->loadStatus(), Status::kFromBackup);
  EXPECT_EQ(store->GetInt("last_level"), 4);
  // The bad bytes are kept for a person to look at; the backup is untouched.
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-1"), GetParam().contents);
  EXPECT_EQ(ReadFile(backup()), good);
  // The bad file was moved, not copied, so its path stays empty until the next write.
  EXPECT_FALSE(std::filesystem::exists(file()));

  // The next write restores the file and leaves the good backup alone.
  store->SetInt("level_progress", 5);
  // With no main file in place there is nothing to rotate into the backup. The write puts 4, taken
  // from the backup, and the new 5 together into a fresh file.
  EXPECT_EQ(ReadFile(backup()), good);
  FilePrefsStore again(file());
  EXPECT_EQ(again.loadStatus(), Status::kLoaded);
  EXPECT_EQ(again.GetInt("last_level"), 4);
  EXPECT_EQ(again.GetInt("level_progress"), 5);
}

TEST_P(PrefsCorruptTest, WithoutABackupPlayStartsFromDefaults) {
  WriteFile(file(), GetParam().contents);
  std::optional<FilePrefsStore> store;
  std::vector<std::string> err = StderrLines([&] { store.emplace(file()); });
  EXPECT_EQ(err.size(), 1u);
  EXPECT_EQ(store->loadStatus(), Status::kDefaults);
  EXPECT_FALSE(store->HasKey("last_level"));
  // Starting from defaults still allows saving, because the bad file is out of the way; contrast
  // the newer-version case, where the store stays in memory.
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-1"), GetParam().contents);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. ValueTooLarge holds 2^32, one more than 32 unsigned bits can carry. The padded case
// is valid JSON, since trailing spaces are allowed, so size alone can make it fail.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsCorruptTest,
    testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"Garbage", "\x01\x02 not json"},
                    CorruptCase{"Truncated", R"({"version":1,"ints":{"last_level":)"},
                    CorruptCase{"NotAnObject", "[1,2,3]"},
                    CorruptCase{"IntsNotAnObject", R"({"version":1,"ints":[4]})"},
                    CorruptCase{"ValueNotAnInteger", R"({"version":1,"ints":{"last_level":"4"}})"},
                    CorruptCase{"ValueFractional", R"({"version":1,"ints":{"last_level":4.5}})"},
                    CorruptCase{"ValueTooLarge", R"({"version":1,"ints":{"last_level":4294967296}})"},
                    // Past a double's range: the parser throws another kind of error than for syntax.
                    CorruptCase{"NumberPastADouble", R"({"version":1,"ints":{"last_level":1e400}})"},
                    CorruptCase{"VersionNotANumber", R"({"version":"1","ints":{}})"},
                    CorruptCase{"VersionNegative", R"({"version":-1,"ints":{}})"},
                    CorruptCase{"LargerThanTheLimit", kPaddedPastTheLimit.c_str()}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return std::string(param.param.name); });

// A kill between writing the temporary file and renaming it leaves the file behind; the next
// start removes it, and only names the game itself makes.
TEST_F(PrefsFileTest, LeftoverTemporaryFilesOfAKilledSaveAreRemovedAtTheNextStart) {
  {
    FilePrefsStore store(file());
    store.SetInt("last_level", 5);
    engine::SetAtomicWriteHookForTesting(&CrashBeforeRename);
    // The capture just keeps the expected failure message out of the test output; the returned
    // lines are dropped.
    StderrLines([&] { store.SetInt("last_level", 6); });
    engine::SetAtomicWriteHookForTesting(nullptr);
  }
  // Each name misses the temporary form in one way: a suffix of three characters instead of six, a
  // character that is neither letter nor digit, another file's prefix, and extra text after the
  // suffix.
  for (const char* other : {"prefs.json.tmp-abc", "prefs.json.tmp-abc12!", "other.json.tmp-Ab12Cd", "prefs.json.tmp-Ab12Cd.x"})
    WriteFile(dir_ / other, "keep");
  std::vector<std::string> before = Entries();
  EXPECT_GE(std::count_if(before.begin(), before.end(),
                          [](const std::string& n) { return n.size() == 21 && n.rfind("prefs.json.tmp-", 0) == 0; }),
            1);
  FilePrefsStore after(file());
  EXPECT_EQ(after.GetInt("last_level"), 5);
  // No backup is listed: the first save had no earlier file to keep, and the second failed before
  // leaving one.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"other.json.tmp-Ab12Cd", "prefs.json", "prefs.json.tmp-Ab12Cd.x",
                                                 "prefs.json.tmp-abc", "prefs.json.tmp-abc12!"}));
}

TEST_F(PrefsFileTest, ASecondCorruptFileNeverReplacesTheFirstOrTheBackup) {
  WriteFile(file(), "first bad");
  // The store is built and dropped inside the lambda. Loading moves the bad file to corrupt-1,
  // which frees the path for the second bad file.
  StderrLines([&] { FilePrefsStore store(file()); });
  WriteFile(file(), "second bad");
  WriteFile(backup(), "bad backup");
  std::vector<std::string> err = StderrLines([&] {
    FilePrefsStore store(file());
    EXPECT_EQ(store.loadStatus(), Status::kDefaults);
  });
  // One line covers the whole load even though both the file and its backup were bad. Numbering is
  // kept per name, so the backup's copy starts at 1 while the main file's is already at 2.
  EXPECT_EQ(err.size(), 1u);
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-1"), "first bad");
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-2"), "second bad");
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.bak.corrupt-1"), "bad backup");
}

TEST_F(PrefsFileTest, UnreadableFileIsSetAside) {
  // Running as root defeats permission bits; a folder in the file's place cannot be read either.
  std::filesystem::create_directory(file());
  std::optional<FilePrefsStore> store;
  std::vector<std::string> err = StderrLines([&] { store.emplace(file()); });
  EXPECT_EQ(err.size(), 1u);
  EXPECT_EQ(store->loadStatus(), Status::kDefaults);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "prefs.json.corrupt-1"));
  // The folder was moved aside whole, so the path is free again and an ordinary save works, as a
  // new store then confirms.
  store->SetInt("last_level", 2);
  EXPECT_EQ(FilePrefsStore(file()).GetInt("last_level"), 2);
}

// A missing file counts as fresh only when there is no backup either. With one present, its values
// are used and the loss is reported.
TEST_F(PrefsFileTest, MissingFileWithABackupUsesTheBackup) {
  WriteFile(backup(), R"({"version":1,"ints":{"level_progress":9}})");
  std::optional<FilePrefsStore> store;
  std::vector<std::string> err = StderrLines([&] { store.emplace(file()); });
  EXPECT_EQ(err.size(), 1u);
  EXPECT_EQ(store->loadStatus(), Status::kFromBackup);
  EXPECT_EQ(store->GetInt("level_progress"), 9);
}

TEST_F(PrefsFileTest, NewerVersionIsRefusedAndNeverTouched) {
  const std::string newer = R"({"version":2,"ints":{"last_level":30},"floats":{"volume":0.5}})";
  WriteFile(file(), newer);
  std::optional<FilePrefsStore> store;
  std::vector<std::string> err = StderrLines([&] { store.emplace(file()); });
  ASSERT_EQ(err.size(), 1u);
  EXPECT_NE(err[0].find("newer"), std::string::npos) << err[0];
  EXPECT_EQ(store->loadStatus(), Status::kRefusedNewer);
  EXPECT_FALSE(store->persistent());
  // The file holds last_level 30, yet the read gives 0: nothing is taken from a newer layout, even
  // the parts that look familiar.
  EXPECT_EQ(store->GetInt("last_level"), 0);

  // Play goes on in memory; nothing on disk changes, not even a backup appears.
  store->SetInt("last_level", 3);
  EXPECT_EQ(store->GetInt("last_level"), 3);
  EXPECT_EQ(ReadFile(file()), newer);
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"});
}

// Without a version key the top-level entries are themselves the integers. Loading converts them
// in memory, and the first SetInt writes the versioned layout, carrying over level_progress, which
// was not set again.
TEST_F(PrefsFileTest, UnversionedLayoutIsMigrated) {
  const std::string old = R"({"last_level":3,"level_progress":5})";
  WriteFile(file(), old);
  FilePrefsStore store(file());
  EXPECT_EQ(store.loadStatus(), Status::kLoaded);
  EXPECT_EQ(store.GetInt("last_level"), 3);
  EXPECT_EQ(store.GetInt("level_progress"), 5);
  store.SetInt("last_level", 4);
  auto doc = nlohmann::json::parse(ReadFile(file()));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["ints"]["level_progress"], 5);
  EXPECT_EQ(doc["ints"]["last_level"], 4);
  // The old file is the backup, as it was.
  EXPECT_EQ(ReadFile(backup()), old);
}

TEST_F(PrefsFileTest, EngineTracesWritesThroughAFileStore) {
  engine::Engine e;
  e.trace().SetRecording(true);
  e.prefs().SetStore(std::make_unique<FilePrefsStore>(file()));
  e.prefs().SetInt("last_level", 7);
  // Installing the store after recording began added no entry, so the single record is the SetInt.
  // The assert guards the index below.
  ASSERT_EQ(e.trace().recorded().size(), 1u);
  EXPECT_EQ(e.trace().recorded()[0].type, "prefs");
  EXPECT_EQ(FilePrefsStore(file()).GetInt("last_level"), 7);
}

// --- Where the file goes by default ---

class DataDirectoryTest : public TempDirTest {
 protected:
  // The variables are saved before a test body can change them, so TearDown has the original
  // values to restore.
  void SetUp() override {
    TempDirTest::SetUp();
    Save("XDG_DATA_HOME");
    Save("HOME");
    // The test main turns the data folder off; these tests look at the default itself.
    engine::SetUserDataDirectoryOverride(std::nullopt);
  }
  void TearDown() override {
    engine::SetUserDataDirectoryOverride(std::filesystem::path());
    for (auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    engine::SetUserDataDirectoryOverride(std::nullopt);
    TempDirTest::TearDown();
  }
  // The value is copied because a later setenv may invalidate the pointer from getenv. An unset
  // variable is kept as nullopt, apart from an empty one, so that TearDown can unset it again
  // instead of leaving it empty.
  void Save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectoryTest, XdgDataHomeIsUsedAndTheFolderCreated) {
  ::setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(FilePrefsStore::DefaultPath(), dir_ / "xdg" / "cubepress" / "prefs.json");
  // Asking for the default path already creates the folder, before any store exists or saves.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "xdg" / "cubepress"));
}

TEST_F(DataDirectoryTest, UnsetOrRelativeXdgFallsBackToHome) {
  ::setenv("HOME", dir_.c_str(), 1);
  // The null entry stands for an unset variable. It needs the cast because a bare nullptr beside
  // string literals would leave the list without a single element type. HOME points into the
  // temporary folder, so the fallback does not create anything in the real home.
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/path", ""}) {
    if (xdg)
      ::setenv("XDG_DATA_HOME", xdg, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::UserDataDirectory(), dir_ / ".local" / "share" / "cubepress") << (xdg ? xdg : "unset");
  }
  // A relative value must be ignored outright, not resolved against the working directory and
  // created there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "relative"));
}

// The override has three states: nullopt leaves the environment in charge, a path replaces the
// folder and is created on request, and an empty path switches the folder off, which makes the
// default prefs path empty too.
TEST_F(DataDirectoryTest, OverrideReplacesOrDisablesTheFolder) {
  engine::SetUserDataDirectoryOverride(dir_ / "run");
  EXPECT_EQ(engine::UserDataDirectory(), dir_ / "run");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "run"));
  engine::SetUserDataDirectoryOverride(std::filesystem::path());
  EXPECT_TRUE(engine::UserDataDirectory().empty());
  EXPECT_TRUE(FilePrefsStore::DefaultPath().empty());
}

}  // namespace
