// The app's persistent data folder and its files: existence tests, size-capped whole-file reads,
// atomic whole-file writes and folder creation, plus StoredSettings, the small key/value store that
// survives restarts. Paths given to these functions are relative to the data folder unless absolute;
// nothing here decides which names are safe — callers check names that come from data (see
// IsSafeFileName).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/outcome.h"

namespace platform {

namespace fs = std::filesystem;

using WriteResult = Outcome<>;

class Storage {
public:
    // The data folder: SDL's pref path unless overridden by --data-dir or HUEBLOOM_DATA_DIR. Setting it
    // creates it and removes temporary files left by writes that a crash interrupted.
    static void SetDataFolder(const fs::path& folder);
    static const fs::path& DataFolder();
    // Picks the folder from an explicit override, then the environment, then SDL's pref path.
    static fs::path DefaultDataFolder(const std::optional<fs::path>& override);

    static fs::path Resolve(const fs::path& path);  // relative paths are under the data folder
    static bool Exists(const fs::path& path);
    static bool IsFolder(const fs::path& path);
    static bool CreateFolder(const fs::path& path);  // with parents; true if it exists afterwards

    // Reads a whole file, refusing files larger than maxBytes. The file is opened without blocking
    // and without following a link in its last component, and must be a regular file: a named pipe
    // or a device planted in the data folder is refused instead of hanging the caller.
    static std::optional<std::string> ReadFile(const fs::path& path, uint64_t maxBytes = 64u << 20);

    // Writes a temporary file in the same folder, flushes and syncs it, renames it over the target
    // and syncs the folder: a crash leaves the old file or the new one, never a torn one. Success is
    // reported only after all of that worked; on failure the old file is untouched. Below the data
    // folder, every folder on the way is opened from the data folder's own, one at a time, and a
    // link among them is refused (ELOOP): no write lands outside the data folder.
    static WriteResult WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes);
    static WriteResult WriteFileAtomic(const fs::path& path, std::string_view text);

    static bool DeleteFile(const fs::path& path);

    // Removes "*.tmp-hb" leftovers of interrupted atomic writes below a folder.
    static void RemoveLeftoverTemporaryFiles(const fs::path& folder);

    // Letters, digits, '-', '_' and '.', not leading with '.', 1..128 characters.
    static bool IsSafeFileName(std::string_view name);

    // Test seam: make the next atomic write fail after this many bytes (before the rename), as the
    // system would with `errorCode` (EIO, ENOSPC for a full device, ...).
    static void FailNextWriteAfterBytesForTesting(std::optional<uint64_t> bytes, int errorCode = 5 /* EIO */);
    // Test seam: every fsync of a written file or of its folder calls this instead (it syncs and
    // answers as fsync does); an empty function gives fsync back.
    static void SetSyncForTesting(std::function<int(int fd)> sync);
};

// Texts and integers by key, kept in one small JSON file in the data folder ("settings.json") and
// rewritten atomically at every change. A damaged file is logged and read as empty.
class StoredSettings {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Re-reads the file of the current data folder (called when the data folder is set).
    static void Reload();
    // The result of the last write (for callers that want to report a failure).
    static const WriteResult& LastWrite();
};

}  // namespace platform
