/*
 * Writes the files of a save one by one and holds, in one process-wide state, the bytes that did
 * not reach the disk. Save and Keep both hand a failure to KeepUnwritten, which puts the files in
 * the pending list, logs the error and may open the popup. RetryPending later empties that list
 * from the front, and PendingBytes lets a reader see the kept bytes before then. A path is in the
 * list at most once. Nothing here takes a lock, so calls must come from one thread at a time.
 */
#include "shell/SaveKeeper.h"

#include <algorithm>
#include <cerrno>

#include "platform/core/log.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

namespace {

struct KeeperState {
    std::vector<SaveFile> pending;  // in the order they must reach the disk
    bool told = false;              // the current run of failures has been told
    // Empty means there is no gate, and retries go ahead without asking.
    std::function<bool()> mayRetry;
};

// Built at the first call, so it does not depend on the order in which statics of other files are
// set up.
KeeperState& State() {
    static KeeperState state;
    return state;
}

// Paths are compared as spelled, not resolved on disk: one file must be named the same way in each
// call, or its older copy stays in the list.
void DropPending(const std::filesystem::path& path) {
    std::erase_if(State().pending, [&](const SaveFile& f) { return f.path == path; });
}

void Tell(SaveFailureCause cause, SaveFailurePart part) {
    KeeperState& state = State();
    if (state.told) return;
    state.told = true;
    // Set before the popup is opened, because OpenPopUp is given only the popup's name.
    GlobalVariables::popUpText = SaveKeeper::MessageFor(cause, part);
    if (GameController* controller = GameController::Instance.Get()) controller->OpenPopUp("SimpleTextPopUp");
    else platform::LogWarning("No popup can tell the user: " + GlobalVariables::popUpText);
}

// Writes one file; the folder is made first because a fresh data folder has none.
platform::WriteResult WriteOne(const SaveFile& file) {
    const std::filesystem::path folder = file.path.parent_path();
    // A bare file name has an empty parent and needs no folder. If the folder cannot be made, the
    // write below fails and reports the error.
    if (!folder.empty() && !platform::Storage::IsFolder(folder)) platform::Storage::CreateFolder(folder);
    return platform::Storage::WriteFileAtomic(file.path, file.bytes);
}

// Files `from` onwards of a failed save replace their earlier pending copies.
void KeepUnwritten(std::vector<SaveFile>& files, size_t from, const SaveOutcome& outcome, FailureNotice notice,
                   SaveFailurePart part) {
    for (size_t j = from; j < files.size(); ++j) {
        // The path is read here, before the move on the next line empties the entry.
        DropPending(files[j].path);
        State().pending.push_back(std::move(files[j]));
    }
    platform::LogError("A picture could not be saved; it is kept in memory and saved again later: " + outcome.error);
    if (notice == FailureNotice::Tell) Tell(outcome.cause, part);
}

}  // namespace

// Stops at the first failure, so a later file does not reach the disk ahead of an earlier one. The
// files are taken by value because their bytes may be moved into the pending list. An empty list
// succeeds with nothing written.
SaveOutcome SaveKeeper::Save(std::vector<SaveFile> files, FailureNotice notice) {
    SaveOutcome outcome;
    for (size_t i = 0; i < files.size(); ++i) {
        platform::WriteResult written = WriteOne(files[i]);
        if (written) {
            // An older kept copy must go now, or the next retry would write it over these newer
            // bytes.
            DropPending(files[i].path);
            ++outcome.filesWritten;
            continue;
        }
        outcome.error = written.error;
        outcome.cause = CauseOf(written.errorCode);
        // With a page and its icon, a failure at i = 1 means the page is already on disk, so the
        // gallery picture is blamed; at i = 0 it is the picture itself.
        KeepUnwritten(files, i, outcome, notice, i > 0 ? SaveFailurePart::GalleryPicture : SaveFailurePart::Picture);
        return outcome;
    }
    outcome.ok = true;
    // A success while other files still wait does not end the run of failures, so the user is not
    // told again yet.
    if (State().pending.empty()) State().told = false;
    return outcome;
}

void SaveKeeper::Keep(std::vector<SaveFile> files, int errorCode, std::string error, FailureNotice notice, SaveFailurePart part) {
    if (files.empty()) return;
    SaveOutcome outcome;
    outcome.cause = CauseOf(errorCode);
    outcome.error = std::move(error);
    KeepUnwritten(files, 0, outcome, notice, part);
}

void SaveKeeper::Written(const std::filesystem::path& path) {
    DropPending(path);
    if (State().pending.empty()) State().told = false;
}

void SaveKeeper::SetRetryGate(std::function<bool()> mayRetry) { State().mayRetry = std::move(mayRetry); }

bool SaveKeeper::RetryPending() {
    KeeperState& state = State();
    // The gate is asked only when something is pending; with an empty list the result is true
    // whatever the other writer is doing.
    if (!state.pending.empty() && state.mayRetry && !state.mayRetry()) {
        platform::LogInfo("Kept pictures wait: a page is still being written");
        return false;
    }
    // A file leaves the list only after its write succeeded. A failure therefore keeps it and the
    // files behind it for the next retry, and is logged without a popup.
    while (!state.pending.empty()) {
        platform::WriteResult written = WriteOne(state.pending.front());
        if (!written) {
            platform::LogError("A kept picture still could not be saved: " + written.error);
            return false;
        }
        platform::LogInfo("A kept picture was saved to " + state.pending.front().path.generic_string());
        state.pending.erase(state.pending.begin());
    }
    state.told = false;
    return true;
}

// The span looks into the kept entry itself and is valid only until that entry is written,
// replaced or dropped. A kept file of zero bytes gives an empty span, which differs from nullopt.
std::optional<std::span<const uint8_t>> SaveKeeper::PendingBytes(const std::filesystem::path& path) {
    for (const SaveFile& file : State().pending)
        if (file.path == path) return std::span<const uint8_t>(file.bytes);
    return std::nullopt;
}

bool SaveKeeper::HasPending() { return !State().pending.empty(); }

SaveFailureCause SaveKeeper::CauseOf(int errorCode) {
    switch (errorCode) {
        case ENOSPC:
        case EDQUOT: return SaveFailureCause::DeviceFull;
        case EROFS:
        case EACCES:
        case EPERM: return SaveFailureCause::NotAllowed;
        case ENOTDIR:
        case EISDIR:
        case EEXIST:
        case ELOOP: return SaveFailureCause::FolderBlocked;
        default: return SaveFailureCause::Other;
    }
}

std::string SaveKeeper::MessageFor(SaveFailureCause cause, SaveFailurePart part) {
    // Placed in the middle of the message, so each reason starts in lower case and brings its own
    // full stop.
    std::string reason;
    switch (cause) {
        case SaveFailureCause::DeviceFull: reason = "the device is full."; break;
        case SaveFailureCause::NotAllowed: reason = "the app may not write to its folder."; break;
        case SaveFailureCause::FolderBlocked: reason = "a file is in the way of its folder."; break;
        case SaveFailureCause::Other: reason = "the device reported an error."; break;
    }
    if (part == SaveFailurePart::GalleryPicture)
        return "Your picture is saved, but its gallery picture could not be saved: " + reason +
               " It is kept while the app is open and saved again later.";
    return "Your picture could not be saved: " + reason + " It is kept while the app is open and saved again later.";
}

// The retry gate outlives the reset, so a test that installs its own has to remove it again.
void SaveKeeper::ResetForTesting() {
    std::function<bool()> gate = std::move(State().mayRetry);  // installed once, with the brush library
    State() = {};
    State().mayRetry = std::move(gate);
}

}  // namespace huebloom
