// Whole-file writes that a crash or power cut cannot leave half done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes all of data to an open file descriptor, retrying short writes and interrupts.
bool WriteAll(int fd, std::string_view data);

// Replaces `path` with `contents`: a temporary file in the same folder is written and
// synced, renamed over `path`, then the folder is synced. At every moment `path` holds
// either the old or the new contents. On failure returns false with a one-line reason in
// *error (when given) and leaves the old file as it was.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error);

// Reads the whole file. False with a reason when it cannot be read, is not a regular file or
// holds more than maxBytes; *missing tells a file that does not exist from one that cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string* contents, bool* missing, std::string* error,
                   size_t maxBytes = SIZE_MAX);

// Removes the temporary files that WriteFileAtomically leaves beside `path` when the game is
// killed between writing one and renaming it. Only names of that exact form are touched.
// Returns how many were removed.
int RemoveLeftoverTemporaryFiles(const std::filesystem::path& path);

// Renames `path` to `<path>.<tag>-<n>` with the smallest n that is free, never replacing
// an existing file. Returns the new path, or an empty path with a reason.
std::filesystem::path MoveFileAside(const std::filesystem::path& path, const std::string& tag, std::string* error);

// Test hook: when set, WriteFileAtomically calls it once the temporary file is written
// and synced, just before the rename. Returning false stops the write there as a crash
// would (the temporary file stays behind, `path` is untouched) and the write reports failure.
using AtomicWriteHook = bool (*)(const std::filesystem::path& temporaryFile);
void SetAtomicWriteHookForTesting(AtomicWriteHook hook);

}  // namespace engine
