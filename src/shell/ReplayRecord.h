// How a saved picture was made, kept beside it as "Saves/<id>.replay": the steps that painted it
// (fills, cells, clears, undo and redo), each as the pixels it set, over a starting picture. The
// file is versioned binary with a checksum; it names the picture bytes it goes with at each save
// (a checkpoint), so a record is only ever replayed against a picture it made: after a crash
// between the picture's write and its record's, the older record names no picture on disk and is
// refused, and a record newer than its picture (a picture write that failed) still replays the
// picture it names as it stood. A damaged record is refused with a warning; the picture still opens. Relies on
// media/codecs.h (the starting picture is a lossless PNG) and the log only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace huebloom {

// `length` pixels from `firstPixel` (rows from the bottom, `width` pixels a row) become `color`.
struct PaintRun {
    uint32_t firstPixel = 0;
    uint32_t length = 0;
    platform::Color32 color;
    friend bool operator==(const PaintRun&, const PaintRun&) = default;
};

enum class ReplayStepKind : uint8_t { Fill = 1, Cells = 2, Clear = 3, Undo = 4, Redo = 5, Line = 6 };

struct ReplayStep {
    ReplayStepKind kind = ReplayStepKind::Fill;
    int32_t seedX = -1;  // where the tap was on the page, -1 when it was not a tap
    int32_t seedY = -1;
    float seconds = 0;   // into the painting session that made it
    std::string style;   // how a fill painted: empty is one solid colour
    std::string params;  // that style's parameters as JSON text, empty when none
    std::vector<PaintRun> runs;
    friend bool operator==(const ReplayStep&, const ReplayStep&) = default;
};

// The picture bytes a save wrote, and how many steps had made it.
struct ReplayCheckpoint {
    uint32_t steps = 0;
    uint64_t pictureBytes = 0;
    uint64_t pictureHash = 0;
    friend bool operator==(const ReplayCheckpoint&, const ReplayCheckpoint&) = default;
};

class ReplayRecord {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr const char* kExtension = ".replay";
    // Past this the oldest steps are folded into the starting picture.
    static constexpr size_t kMaxBytes = 5u << 20;
    static constexpr size_t kMaxCheckpoints = 8;
    static constexpr int kMaxSide = 8192;

    int width = 0;
    int height = 0;
    // RGBA rows from the bottom; empty means a blank white page.
    std::vector<uint8_t> start;
    std::vector<ReplayStep> steps;
    std::vector<ReplayCheckpoint> checkpoints;

    static uint64_t Hash(std::span<const uint8_t> bytes);

    std::vector<uint8_t> Encode() const;
    // Nothing, with a warning naming `name`, for a damaged, truncated or unknown file.
    static std::optional<ReplayRecord> Decode(std::span<const uint8_t> bytes, std::string_view name);
    // The record as it stood when `picture` was saved (later steps dropped); nothing, with a
    // warning naming `name`, when no checkpoint names those bytes.
    std::optional<ReplayRecord> AsOf(std::span<const uint8_t> picture, std::string_view name) const;

    // Notes that `picture` is saved after every step so far, or after the first `made` of them
    // when the picture was taken earlier (older checkpoints beyond the bound go).
    void Checkpoint(std::span<const uint8_t> picture, std::optional<size_t> made = std::nullopt);
    // Folds the oldest steps into the starting picture until the encoded record fits `maxBytes`.
    void Fold(size_t maxBytes = kMaxBytes);

    // The page before any step: the starting picture or blank white.
    std::vector<uint8_t> StartPixels() const;
    // Sets a step's pixels in `pixels` (RGBA, width * height * 4 bytes); runs outside are skipped.
    static void Apply(const ReplayStep& step, std::span<uint8_t> pixels);
    size_t EncodedSizeEstimate() const;
};

}  // namespace huebloom
