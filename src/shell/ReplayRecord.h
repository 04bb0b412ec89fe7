// How a saved picture was made, kept beside it as "Saves/<id>.replay": the steps that painted it
// (fills, cells, clears, undo and redo), each as the pixels it set, over a starting picture. The
// file is versioned binary with a checksum; it names the picture bytes it goes with at each save
// (a checkpoint), so a record is only ever replayed against a picture it made: after a crash
// between the picture's write and its record's, the older record names no picture on disk and is
// refused, and a record newer than its picture (a picture write that failed, or a crash between a
// record written first and its picture) still replays the picture it names as it stood. A damaged
// record is refused with a warning; the picture still opens. Relies on media/codecs.h and
// media/pngslices.h (the starting picture is a lossless PNG) and the log only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace platform {
class PngSliceEncoder;
}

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
    // `start` as the file holds it (a PNG), kept from the read or the fold that made it so that a
    // save need not encode it again; empty until then. Whoever changes `start` clears it.
    std::vector<uint8_t> startPng;
    std::vector<ReplayStep> steps;
    std::vector<ReplayCheckpoint> checkpoints;

    static constexpr uint64_t kHashStart = 1469598103934665603ull;
    // Goes on from `from` (another hash of the bytes before), so that long bytes hash in parts.
    static uint64_t Hash(std::span<const uint8_t> bytes, uint64_t from = kHashStart);

    std::vector<uint8_t> Encode() const;
    // Nothing, with a warning naming `name`, for a damaged, truncated or unknown file.
    static std::optional<ReplayRecord> Decode(std::span<const uint8_t> bytes, std::string_view name);
    // The record as it stood when `picture` was saved (later steps dropped); nothing, with a
    // warning naming `name`, when no checkpoint names those bytes.
    std::optional<ReplayRecord> AsOf(std::span<const uint8_t> picture, std::string_view name) const;

    // Notes that `picture` is saved after every step so far, or after the first `made` of them
    // when the picture was taken earlier (older checkpoints beyond the bound go).
    void Checkpoint(std::span<const uint8_t> picture, std::optional<size_t> made = std::nullopt);
    // The same for a picture of `bytes` bytes whose Hash() is `hash`.
    void Checkpoint(uint64_t bytes, uint64_t hash, std::optional<size_t> made);
    // Folds the oldest steps into the starting picture until the encoded record fits `maxBytes`.
    void Fold(size_t maxBytes = kMaxBytes);
    // How many oldest steps Fold() would fold, and the fold itself once `folds` (StartPixels() with
    // those steps applied) and its PNG are made (see ReplayRecordFolder).
    size_t StepsToFold(size_t maxBytes = kMaxBytes) const;
    void DropFolded(size_t folded, std::vector<uint8_t> folds, std::vector<uint8_t> png);
    // Drops the oldest `folded` steps, which `start` already holds (its PNG goes with them).
    void DropSteps(size_t folded);

    // The page before any step: the starting picture or blank white.
    std::vector<uint8_t> StartPixels() const;
    // Sets a step's pixels in `pixels` (RGBA, width * height * 4 bytes); runs outside are skipped.
    static void Apply(const ReplayStep& step, std::span<uint8_t> pixels);
    size_t EncodedSizeEstimate() const;
};

// Gets a record ready for its file a part at a time, for a caller that must return between parts:
// folds the oldest steps when the record has outgrown its bound, and makes the PNG of its starting
// picture when it has none. The steps are folded into the record's own starting picture, not a
// copy of it (a page's worth less memory at every fold), so until the folder is done the record
// holds its first Applied() steps twice: whoever reads it between parts drops them from a copy with
// DropSteps(), and whoever abandons the folder drops them from the record. Between parts the record
// may gain steps but must keep its others and its starting picture as they are.
class ReplayRecordFolder {
public:
    explicit ReplayRecordFolder(const ReplayRecord& record, size_t maxBytes = ReplayRecord::kMaxBytes);
    ~ReplayRecordFolder();
    // About `runs` more runs folded or `rows` more rows encoded; true once the record is ready.
    bool Step(ReplayRecord& record, size_t runs, int rows);
    // How many oldest steps went into the starting picture.
    size_t Folded() const { return folded_ == toFold_ && done_ ? toFold_ : 0; }
    // The oldest steps already in the starting picture and still in the record.
    size_t Applied() const { return done_ ? 0 : folded_; }

private:
    size_t toFold_ = 0;
    size_t folded_ = 0;
    bool done_ = false;
    std::unique_ptr<platform::PngSliceEncoder> png_;
};

// A record's file made a part at a time, for a caller that must return between parts (the
// browser's frame): the same bytes as ReplayRecord::Encode(). The record must outlive the encoder
// and keep its steps in place; steps added meanwhile are not in the file.
class ReplayRecordEncoder {
public:
    explicit ReplayRecordEncoder(const ReplayRecord& record);
    // Writes steps holding about `runs` more runs (the header with the first call); true once done.
    bool Encode(size_t runs);
    // The file once done.
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    const ReplayRecord& record_;
    std::vector<uint8_t> out_;
    size_t steps_ = 0;
    size_t next_ = 0;
    uint64_t hash_ = ReplayRecord::kHashStart;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace huebloom
