// The record a painting screen keeps while it is open: it picks up the record beside the opened
// picture (when that record names the picture) or starts one from the picture as it opened, adds
// each step the screen reports, and gives the record file each save writes right after its picture
// (see ReplayRecord for why a crash between the two is safe). It paints nothing and knows no mode; the screens
// report what their steps changed. Relies on ReplayRecord, SaveKeeper and storage.h.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "shell/ReplayRecord.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

class ReplaySession {
public:
    // A record is a few megabytes at most; nothing larger is read.
    static constexpr uint64_t kMaxReadBytes = ReplayRecord::kMaxBytes * 2;

    // "Saves/7.json" keeps its record in "Saves/7.replay".
    static std::filesystem::path RecordPathFor(const std::filesystem::path& picturePath);
    // The bytes at `path`: a pending copy of a failed write first, else the file.
    static std::optional<std::string> ReadSaved(const std::filesystem::path& path, uint64_t maxBytes);
    // The record that made the picture saved at `picturePath`, as of that picture; nothing (a
    // warning logged when a record is there but unusable) when it cannot be replayed.
    static std::optional<ReplayRecord> LoadFor(const std::filesystem::path& picturePath);

    // The screen opened `picturePath` and shows `pixels` (RGBA rows from the bottom) of a page
    // `width` x `height`.
    void Open(const std::filesystem::path& picturePath, int width, int height, std::span<const uint8_t> pixels);
    bool IsOpen() const { return !picturePath_.empty(); }
    // `at` is the clock's time when the step was made, for a step added later than that.
    void Add(ReplayStep step, std::optional<float> at = std::nullopt);
    // The page was replaced by another size or picture: the record starts again from `pixels`.
    void Restart(int width, int height, std::span<const uint8_t> pixels);

    // The record file that goes with a save of `picture`; nothing when no page is open.
    std::optional<SaveFile> FileForSave(std::span<const uint8_t> picture);
    // Writes that file through SaveKeeper once the picture's own save is done; a failure is kept
    // and logged, not told (the picture's save tells the user).
    void SaveAfter(std::span<const uint8_t> picture);

    const ReplayRecord& Record() const { return record_; }
    // For a screen that writes the record itself (the brush page, on its saver's worker).
    ReplayRecord& EditRecord() { return record_; }
    std::filesystem::path RecordPath() const { return RecordPathFor(picturePath_); }
    size_t StepCount() const { return record_.steps.size(); }

private:
    std::filesystem::path picturePath_;
    ReplayRecord record_;
    float openedAt_ = 0;
};

}  // namespace huebloom
