// Writes brush pages off the frame: the caller hands over the composed page (paint over paper),
// which is copied into a reused buffer, and a worker thread encodes it as a quality-100 JPEG, makes
// the gallery icon (the page scaled to 440 x 330 with the outline over it) and writes both with
// atomic writes. A page handed over while another is being written replaces any page still waiting,
// so at most one more write follows the running one. Results are collected on the main thread.
// A save may carry a companion: more work done in the same place once the page is encoded, giving
// one more file that is written just before the page.
// The browser build has no threads: there the same work is cut into slices that Advance() runs
// between frames, a few milliseconds at a time, so that no frame carries a whole encode.
// Relies on codecs.h and storage.h; it knows nothing of scenes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/outcome.h"
#include "platform/data/storage.h"

namespace platform {

// One encoded file a failed write could not put on disk.
struct UnwrittenFile {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
};

// The companion's file is written before the page so that a crash between the two leaves the new
// companion beside the old page (which it can still name), never the old beside the new.
class SaveCompanion {
public:
    virtual ~SaveCompanion() = default;
    // One slice of the work, given the encoded page: a few milliseconds at most, so that the
    // browser's frame can carry it. True once TakeFile() is ready.
    virtual bool Step(std::span<const uint8_t> encodedPage) = 0;
    // The file to write; nothing when there is none (the companion logs why).
    virtual std::optional<UnwrittenFile> TakeFile() = 0;
};

struct PageSaved {
    std::string pageId;
    bool pageWritten = false;  // the page file is on disk (also when only its icon failed)
    std::filesystem::path pagePath;
    std::filesystem::path iconPath;
    // The encoded files not written, page before icon, so that they need not be lost.
    std::vector<UnwrittenFile> unwritten;
    // The companion's file (empty for none), and the file itself when its write failed (the page's
    // own outcome does not say so).
    std::filesystem::path companionPath;
    std::optional<UnwrittenFile> companionUnwritten;
};
using PageSaveResult = Outcome<PageSaved>;

// What one save writes: the file paths (relative to the data folder), the page's size, and the
// outline already scaled to the icon's size (RGBA, rows from the bottom; empty for no outline).
struct PageSaveTarget {
    std::string pageId;
    std::filesystem::path pagePath;
    std::filesystem::path iconPath;
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::vector<uint8_t>> iconOutline;
    std::shared_ptr<SaveCompanion> companion = nullptr;  // none for most saves
};

class PageSaver {
public:
    static constexpr int kIconWidth = 440;
    static constexpr int kIconHeight = 330;
    static constexpr int kJpegQuality = 100;

    // Where the writes run: on a worker thread, or in slices on the calling thread from Advance().
    enum class Mode { Thread, Slices };
    // A build without threads (the browser's) saves in slices between frames.
#if HUEBLOOM_THREADS
    static constexpr Mode kDefaultMode = Mode::Thread;
#else
    static constexpr Mode kDefaultMode = Mode::Slices;
#endif

    explicit PageSaver(Mode mode = kDefaultMode);
    ~PageSaver();  // finishes the running and waiting writes first
    PageSaver(const PageSaver&) = delete;
    PageSaver& operator=(const PageSaver&) = delete;

    // Queues a write of `composed` (width × height × 4 bytes, rows from the bottom).
    void Submit(const PageSaveTarget& target, std::span<const uint8_t> composed);
    // In Slices mode, works on the queued writes for about `budget` (at least one slice; a slice is
    // a band of rows or one file's write); nothing with a worker thread.
    void Advance(std::chrono::microseconds budget);
    // Waits at most `limit` for every queued write to finish; false when some are still running.
    bool WaitIdle(std::chrono::milliseconds limit);
    bool Idle() const;
    // The results of the writes finished since the last call, oldest first.
    std::vector<PageSaveResult> TakeResults();

    // The work of one write, on the calling thread.
    static PageSaveResult Write(const PageSaveTarget& target, std::span<const uint8_t> composed);
    // Test seam: every file of every write goes through `writer` (a storage that is slow or fails on
    // cue) in place of Storage::WriteFileAtomic; an empty function restores that.
    using FileWriter = std::function<WriteResult(const std::filesystem::path&, std::span<const uint8_t>)>;
    static void SetFileWriterForTesting(FileWriter writer);
    // A box-filtered copy of an RGBA picture (rows from the bottom) at another size.
    static std::vector<uint8_t> Scale(std::span<const uint8_t> rgba, int width, int height, int toWidth, int toHeight);

private:
    struct Job {
        PageSaveTarget target;
        std::vector<uint8_t> pixels;
    };
    class Slices;
    void Run();
    // Rows [fromRow, toRow) of Scale's result into `out` (toWidth × toHeight × 4 bytes).
    static void ScaleRows(std::span<const uint8_t> rgba, int width, int height, std::span<uint8_t> out, int toWidth, int toHeight,
                          int fromRow, int toRow);
    // The outline (icon-sized RGBA) laid over the scaled page.
    static void AddOutline(std::vector<uint8_t>& icon, const PageSaveTarget& target);
    // The companion's file written (before the page): its path, and the file when the write failed.
    struct CompanionWritten {
        std::filesystem::path path;
        std::optional<UnwrittenFile> unwritten;
    };
    static CompanionWritten WriteCompanion(const PageSaveTarget& target);
    // The writes of both encoded files, and the result.
    static PageSaveResult WriteEncoded(const PageSaveTarget& target, std::optional<std::vector<uint8_t>> page,
                                       std::optional<std::vector<uint8_t>> encodedIcon, CompanionWritten companion);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    std::vector<std::vector<uint8_t>> spare_;  // buffers kept for the next copy
    std::vector<PageSaveResult> results_;
    const Mode mode_;
    std::unique_ptr<Slices> slicing_;  // the write in progress in Slices mode
    std::thread worker_;
};

}  // namespace platform
