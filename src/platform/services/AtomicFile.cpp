/*
 * Reads and replaces whole files with POSIX calls, so that the target path shows one complete
 * version at a time. A write goes to a temporary neighbour, which is synced and renamed over the
 * target before the folder is synced; that order is what lets the result survive a crash. The
 * other functions support this scheme: one deletes temporaries left by a killed run, another moves
 * a file to a free numbered name without overwriting. Where a function takes an error pointer, it
 * may be null.
 */
#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

AtomicWriteHook gHook = nullptr;

// mkostemp() replaces the six X's with letters and digits.
constexpr const char* kTemporarySuffix = ".tmp-";
constexpr size_t kTemporaryRandomChars = 6;

// Enough for every caller; a folder full of a thousand set-aside copies needs a person.
constexpr int kMaxAsideCopies = 1000;

void SetError(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
}

// A bare file name has an empty parent path, which open() and directory iteration cannot use, so
// it becomes the current folder.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}


// A rename is durable only once the folder entry itself is on disk.
bool SyncFolder(const std::filesystem::path& dir, std::string* error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, dir.string() + ": cannot open the folder to sync it", errno);
    return false;
  }
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; the rename is as durable as they allow.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) {
    SetError(error, dir.string() + ": cannot sync the folder", err);
    return false;
  }
  return true;
}

// rename() that fails with EEXIST rather than replace `to`.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These three codes mean that this kind of rename is unsupported, so the fallbacks below get a
  // try. Any other error, EEXIST included, is the final answer.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#endif
  // The file system (or the browser's libc) has no such rename: a hard link cannot replace either.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str());
  if (errno == EEXIST) return -1;
  // Not even hard links: check, then rename (not proof against a concurrent writer).
  struct stat st;
  // lstat does not follow links, so even a dangling symlink counts as an occupied name.
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

}  // namespace

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Only the accepted bytes are dropped: if write takes 4 of 10, the next round offers the
    // remaining 6. An interrupted call consumed nothing and is repeated unchanged.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SetAtomicWriteHookForTesting(AtomicWriteHook hook) { gHook = hook; }

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error) {
  const std::filesystem::path dir = FolderOf(path);
  // The temporary must share the target's folder because rename cannot cross file systems. For
  // save.json the template is save.json.tmp-XXXXXX, the form RemoveLeftoverTemporaryFiles looks
  // for.
  std::string temp = (dir / (path.filename().string() + kTemporarySuffix + "XXXXXX")).string();
  // mkostemp writes the chosen name back into its argument, so it needs a mutable, null-terminated
  // buffer.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  // The file is created with mode 0600, and the rename carries that mode over to the target.
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, path.string() + ": cannot create a temporary file", errno);
    return false;
  }
  const std::filesystem::path tempPath(name.data());
  // Shared cleanup for failures before the rename has taken effect. The error code arrives as an
  // argument, read before close and unlink can change errno.
  auto fail = [&](const std::string& what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempPath.c_str());
    SetError(error, path.string() + ": " + what, err);
    return false;
  };
  if (!WriteAll(fd, contents)) return fail("cannot write", errno);
  // The data must reach the disk before the rename does; otherwise a crash could leave the final
  // name pointing at incomplete contents.
  if (::fsync(fd) != 0) return fail("cannot sync", errno);
  int rc = ::close(fd);
  // Marks the descriptor as closed, so that fail() does not close it a second time.
  fd = -1;
  if (rc != 0) return fail("cannot close", errno);

  if (gHook && !gHook(tempPath)) {
    if (error) *error = path.string() + ": write stopped before the rename (test hook)";
    return false;
  }

  if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("cannot rename the temporary file into place", errno);
  return SyncFolder(dir, error);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* contents, bool* missing, std::string* error,
                   size_t maxBytes) {
  if (missing) *missing = false;
  // Non-blocking, so that a FIFO in the file's place cannot hang the open; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Only ENOENT counts as missing; a permission error, for instance, is reported as an existing
    // file that cannot be read.
    if (missing) *missing = errno == ENOENT;
    SetError(error, path.string() + ": cannot open", errno);
    return false;
  }
  struct stat st;
  // Checking the open descriptor rather than the path ensures that the file examined is the one
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = path.string() + ": not a regular file";
    return false;
  }
  auto tooLarge = [&] {
    ::close(fd);
    if (error) *error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  };
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  // Collected locally, so *contents stays unchanged on every failure.
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      SetError(error, path.string() + ": cannot read", err);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The file may have grown since fstat().
    if (out.size() > maxBytes) return tooLarge();
  }
  ::close(fd);
  *contents = std::move(out);
  return true;
}

int RemoveLeftoverTemporaryFiles(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + kTemporarySuffix;
  std::error_code ec;
  // Names are gathered first and unlinked afterwards, so the folder is not modified while it is
  // being iterated.
  std::vector<std::filesystem::path> leftovers;
  for (std::filesystem::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length must match exactly: for save.json, save.json.tmp-a1B2c3 passes and
    // save.json.tmp-a1 does not.
    if (name.size() != prefix.size() + kTemporaryRandomChars || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool random = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(name[i]));
    std::error_code kind;
    // is_regular_file follows symlinks, hence the separate check that leaves links alone.
    if (random && it->is_regular_file(kind) && !it->is_symlink(kind)) leftovers.push_back(it->path());
  }
  int removed = 0;
  for (const auto& file : leftovers)
    if (::unlink(file.c_str()) == 0) ++removed;
  return removed;
}

std::filesystem::path MoveFileAside(const std::filesystem::path& path, const std::string& tag, std::string* error) {
  // With the tag corrupt, save.json becomes save.json.corrupt-1, or save.json.corrupt-2 if the
  // first name is taken. Only EEXIST moves on to the next number.
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    std::filesystem::path target = path;
    target += "." + tag + "-" + std::to_string(n);
    if (RenameNoReplace(path, target) == 0) {
      // The move has already happened, so a failed folder sync is ignored and the new name is
      // still returned.
      SyncFolder(FolderOf(path), nullptr);
      return target;
    }
    if (errno != EEXIST) {
      SetError(error, path.string() + ": cannot move the file aside", errno);
      return {};
    }
  }
  if (error)
    *error = path.string() + ": cannot move the file aside: " + std::to_string(kMaxAsideCopies) +
             " set-aside copies already exist";
  return {};
}

}  // namespace engine
