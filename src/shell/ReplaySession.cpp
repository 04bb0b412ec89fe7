/*
 * Ties a replay record to the picture file it sits beside. Open() takes up the saved record when
 * it names the picture's bytes and fits the page's size, and otherwise starts one from the pixels
 * on screen. Add() then appends to that same record, and each save checkpoints, folds and encodes
 * it. Open() has to come first: with no picture path, Add() and FileForSave() do nothing.
 */
#include "shell/ReplaySession.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/storage.h"

namespace huebloom {

namespace {

// A view, not a copy: the string must outlive the span.
std::span<const uint8_t> AsBytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Alpha counts too, so a transparent white pixel makes the page not white.
bool AllWhite(std::span<const uint8_t> pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 255; });
}

}  // namespace

std::filesystem::path ReplaySession::RecordPathFor(const std::filesystem::path& picturePath) {
    std::filesystem::path p = picturePath;
    p.replace_extension(ReplayRecord::kExtension);
    return p;
}

std::optional<std::string> ReplaySession::ReadSaved(const std::filesystem::path& path, uint64_t maxBytes) {
    if (std::optional<std::span<const uint8_t>> kept = SaveKeeper::PendingBytes(path))
        return std::string(kept->begin(), kept->end());
    if (!platform::Storage::Exists(path)) return std::nullopt;
    return platform::Storage::ReadFile(path, maxBytes);
}

std::optional<ReplayRecord> ReplaySession::LoadFor(const std::filesystem::path& picturePath) {
    const std::filesystem::path recordPath = RecordPathFor(picturePath);
    std::optional<std::string> bytes = ReadSaved(recordPath, kMaxReadBytes);
    // No record is an ordinary case, so it passes without a warning.
    if (!bytes) return std::nullopt;
    std::optional<std::string> picture = ReadSaved(picturePath, kMaxReadBytes * 4);
    if (!picture) {
        platform::LogWarning("The replay record '" + recordPath.generic_string() + "' has no picture beside it");
        return std::nullopt;
    }
    std::optional<ReplayRecord> record = ReplayRecord::Decode(AsBytes(*bytes), recordPath.generic_string());
    if (!record) return std::nullopt;
    return record->AsOf(AsBytes(*picture), recordPath.generic_string());
}

void ReplaySession::Open(const std::filesystem::path& picturePath, int width, int height, std::span<const uint8_t> pixels) {
    picturePath_ = picturePath;
    openedAt_ = platform::Time::time();
    std::optional<ReplayRecord> saved = LoadFor(picturePath);
    // Runs number pixels by the page's width, so a record of another size would paint the wrong
    // places.
    if (saved && saved->width == width && saved->height == height) {
        record_ = std::move(*saved);
        return;
    }
    Restart(width, height, pixels);
}

// Leaves the path and the opening time alone, so later steps are still timed from Open(). Pixels
// of the wrong size are ignored and the start stays empty, as it does for a white page.
void ReplaySession::Restart(int width, int height, std::span<const uint8_t> pixels) {
    record_ = ReplayRecord{};
    record_.width = width;
    record_.height = height;
    // A picture painted before it was recorded replays from the picture itself.
    if (pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4 && !AllWhite(pixels))
        record_.start.assign(pixels.begin(), pixels.end());
}

void ReplaySession::Add(ReplayStep step, std::optional<float> at) {
    if (!IsOpen() || step.runs.empty()) return;
    // Opened at 100 and made at 112.5 gives 12.5 seconds, even if the step is added later.
    step.seconds = (at ? *at : platform::Time::time()) - openedAt_;
    record_.steps.push_back(std::move(step));
}

std::optional<SaveFile> ReplaySession::FileForSave(std::span<const uint8_t> picture) {
    if (!IsOpen()) return std::nullopt;
    // The checkpoint goes in before folding, while the count covers every step; Fold() also
    // shortens the record kept in memory, so StepCount() can fall after a save.
    record_.Checkpoint(picture);
    record_.Fold();
    return SaveFile{RecordPathFor(picturePath_), record_.Encode()};
}

void ReplaySession::SaveAfter(std::span<const uint8_t> picture) {
    std::optional<SaveFile> file = FileForSave(picture);
    if (!file) return;
    SaveOutcome outcome = SaveKeeper::Save({std::move(*file)}, FailureNotice::LogOnly);
    if (!outcome) platform::LogWarning("The replay record could not be saved: " + outcome.error);
}

}  // namespace huebloom
