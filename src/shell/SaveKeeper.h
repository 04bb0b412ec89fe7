// What every painting screen's save goes through, so that a failed save is told and nothing is lost
// while the app runs: the files of one save are written atomically in order (the page before its
// icon); when a write fails, the user is told by cause in the app's message popup and the files not
// written are kept in memory as a pending save, retried at the next chance and read back in place of
// the stale files when the page opens again. Relies on storage.h, the log, GameController's popups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/data/storage.h"

namespace huebloom {

// One file of a save: a path relative to the data folder and the bytes it should hold.
struct SaveFile {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
};

// Why a write failed, as the user is told it.
enum class SaveFailureCause { DeviceFull, NotAllowed, FolderBlocked, Other };

struct SaveOutcome {
    bool ok = false;
    size_t filesWritten = 0;  // how many of the save's files are on disk, from the first
    std::string error;        // empty when ok
    SaveFailureCause cause = SaveFailureCause::Other;
    explicit operator bool() const { return ok; }
};

// Which part of a save failed: the picture itself, or only its gallery picture (the page is on disk).
enum class SaveFailurePart { Picture, GalleryPicture };

// Whether a failure opens the message popup. Retries that the user did not ask for stay quiet.
enum class FailureNotice { Tell, LogOnly };

class SaveKeeper {
public:
    // Writes `files` in order, creating their folders. On a failure the unwritten files replace any
    // pending copies of the same paths, the failure is logged and, once until a save succeeds again,
    // told. Earlier pending copies of files now written are dropped. A save whose first file (the
    // picture) was written and a later one (its gallery picture) failed is told as such.
    static SaveOutcome Save(std::vector<SaveFile> files, FailureNotice notice = FailureNotice::Tell);
    // For a writer of its own (a worker thread) whose write of `files` failed with `errorCode`:
    // they are kept, logged and told exactly as a failed Save keeps them.
    static void Keep(std::vector<SaveFile> files, int errorCode, std::string error, FailureNotice notice = FailureNotice::Tell,
                     SaveFailurePart part = SaveFailurePart::Picture);
    // That writer has since put newer bytes at `path`: a kept copy would only overwrite them.
    static void Written(const std::filesystem::path& path);
    // Writes every pending file, in the order they were kept; true when none is left.
    static bool RetryPending();
    // Asked before every retry: a writer of its own whose writes are still going on answers false,
    // so that no kept older copy is written while newer bytes for the same path may be on the way.
    static void SetRetryGate(std::function<bool()> mayRetry);
    // The bytes a path should hold that are not on disk yet, or nothing.
    static std::optional<std::span<const uint8_t>> PendingBytes(const std::filesystem::path& path);
    static bool HasPending();

    static SaveFailureCause CauseOf(int errorCode);
    // "Your picture could not be saved: the device is full." and its siblings; for the gallery
    // picture alone, "Your picture is saved, but its gallery picture could not be saved: ...".
    static std::string MessageFor(SaveFailureCause cause, SaveFailurePart part = SaveFailurePart::Picture);

    static void ResetForTesting();
};

}  // namespace huebloom
