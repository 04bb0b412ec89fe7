/*
 * Turns a copy of a page's pixels into a page JPEG and a small icon, with an optional companion
 * file, and writes them without holding up the painting. Submit() fills one waiting slot; Run() on
 * a worker thread, or Advance() in slices on the caller's thread, takes the job from it, and
 * TakeResults() hands out what came of it. Both routes end in WriteEncoded(), which decides the
 * order of the files and what a failure reports. The waiting job, running flag, results and spare
 * buffer are shared under one mutex, which is released while encoding and writing.
 */
#include "platform/brushcanvas/pagesaver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "platform/media/jpegslices.h"

namespace platform {

namespace {

// A static inside a function is created on first use, and safely so from several threads, so
// savers need no set-up order between them.
std::mutex& WriterMutex() {
    static std::mutex mutex;
    return mutex;
}

// An empty writer means real storage. It is read and replaced under WriterMutex(), since worker
// threads may be writing while a test changes it.
PageSaver::FileWriter& TestWriter() {
    static PageSaver::FileWriter writer;
    return writer;
}

// The writer is copied under the lock and called outside it. A writer that blocks therefore does
// not hold up other savers, and replacing it cannot destroy the one being called.
WriteResult WriteOne(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    PageSaver::FileWriter writer;
    {
        std::lock_guard lock(WriterMutex());
        writer = TestWriter();
    }
    return writer ? writer(path, bytes) : Storage::WriteFileAtomic(path, bytes);
}

// A band of this many rows of a brush page takes well under a millisecond to encode or scale, in
// the browser too.
constexpr int kSliceRows = 16;

}  // namespace

// One write cut into steps: the page's encode a band at a time, the icon's scaling and encode the
// same way, then each file's write. The same work as Write(), giving the same files.
class PageSaver::Slices {
public:
    // The encoder is built on job_.pixels because the parameter has already been moved from. icon_
    // gets its full size here, since the scaling fills it band by band.
    explicit Slices(Job job) : job_(std::move(job)) {
        icon_.resize(static_cast<size_t>(kIconWidth) * kIconHeight * 4);
        encoder_.emplace(job_.pixels, job_.target.width, job_.target.height, PixelLayout::Rgba, RowOrder::BottomUp, kJpegQuality);
    }

    // One step; true once the result is ready.
    bool Step() {
        // Each call does one piece of the current stage and returns false until the files are
        // written. A page of 1448 rows takes 91 bands of 16, the last with only 8 rows, before the
        // icon is begun.
        switch (stage_) {
            case Stage::Page:
                if (encoder_->Encode(kSliceRows)) {
                    // An encode that failed leaves page_ empty. The stages still run to the end,
                    // where WriteEncoded() turns the empty page into an error result.
                    page_ = encoder_->Take();
                    encoder_.reset();
                    stage_ = Stage::IconScale;
                }
                return false;
            case Stage::IconScale: {
                // Stops at the last row when the icon height is not a multiple of the band;
                // iconRow_ is where the next step goes on.
                const int to = std::min(kIconHeight, iconRow_ + kSliceRows);
                ScaleRows(job_.pixels, job_.target.width, job_.target.height, icon_, kIconWidth, kIconHeight, iconRow_, to);
                iconRow_ = to;
                if (iconRow_ == kIconHeight) {
                    // The outline waits until all rows are scaled. Blended in earlier, it would be
                    // overwritten by the bands still to come.
                    AddOutline(icon_, job_.target);
                    encoder_.emplace(icon_, kIconWidth, kIconHeight, PixelLayout::Rgba, RowOrder::BottomUp, kJpegQuality);
                    stage_ = Stage::IconEncode;
                }
                return false;
            }
            case Stage::IconEncode:
                if (encoder_->Encode(kSliceRows)) {
                    // From here icon_ holds JPEG bytes instead of pixels. An empty result stands
                    // for a failed encode, and iconEncoded_ passes that on to the write.
                    icon_ = encoder_->Take().value_or(std::vector<uint8_t>{});
                    iconEncoded_ = !icon_.empty();
                    encoder_.reset();
                    stage_ = Stage::Companion;
                }
                return false;
            case Stage::Companion:
                // The companion's file is a write of its own, a slice apart from the page's.
                if (!job_.target.companion || !page_ || job_.target.companion->Step(*page_)) {
                    if (page_) companion_ = WriteCompanion(job_.target);
                    stage_ = Stage::Write;
                }
                return false;
            case Stage::Write: {
                std::optional<std::vector<uint8_t>> icon;
                if (iconEncoded_) icon = std::move(icon_);
                result_ = WriteEncoded(job_.target, std::move(page_), std::move(icon), std::move(companion_));
                // A further call finds Done and returns true again without writing the files
                // twice.
                stage_ = Stage::Done;
                return true;
            }
            case Stage::Done: return true;
        }
        return true;
    }

    // Meant for after Step() has returned true; the result and the pixel buffer are moved out, so
    // each can be taken once.
    PageSaveResult TakeResult() { return std::move(result_); }
    std::vector<uint8_t> TakePixels() { return std::move(job_.pixels); }

private:
    enum class Stage { Page, IconScale, IconEncode, Companion, Write, Done };
    Job job_;
    Stage stage_ = Stage::Page;
    std::optional<JpegSliceEncoder> encoder_;
    std::optional<std::vector<uint8_t>> page_;
    std::vector<uint8_t> icon_;  // scaled, then encoded
    bool iconEncoded_ = false;
    int iconRow_ = 0;
    CompanionWritten companion_;
    PageSaveResult result_;
};

// The thread starts in the body, after every member is constructed, because Run() uses the mutex
// and the slots straight away. In Slices mode no thread exists and work moves on only when the
// owner calls Advance() or WaitIdle(), or destroys the saver.
PageSaver::PageSaver(Mode mode) : mode_(mode) {
    if (mode_ == Mode::Thread) worker_ = std::thread([this] { Run(); });
}

// Applies to every saver in the process, and an empty writer brings real storage back.
void PageSaver::SetFileWriterForTesting(FileWriter writer) {
    std::lock_guard lock(WriterMutex());
    TestWriter() = std::move(writer);
}

// A submitted page is not lost when the saver goes: Run() leaves its loop only once nothing is
// waiting, and Slices mode works the rest off here. The flag is set under the lock so the worker
// cannot miss it between its check and its sleep, and the lock is dropped before the join because
// the worker needs it to finish.
PageSaver::~PageSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    while (mode_ == Mode::Slices && !Idle()) Advance(std::chrono::microseconds::max());
}

// Runs steps until the budget is used up, going on to a job that waits behind the first. At least
// one step is done even with a budget of zero, and the last may overrun it. slicing_ is used
// without the lock, so calls must come from one thread. The elapsed time is cut to microseconds
// before comparing: the destructor passes the largest value, which would overflow if it were
// converted to a finer unit.
void PageSaver::Advance(std::chrono::microseconds budget) {
    if (mode_ != Mode::Slices) return;
    const auto start = std::chrono::steady_clock::now();
    do {
        if (!slicing_) {
            std::lock_guard lock(mutex_);
            if (!waiting_) return;
            slicing_ = std::make_unique<Slices>(std::move(*waiting_));
            waiting_.reset();
            // Set under the same lock that empties the waiting slot, so Idle() cannot catch a
            // moment when the job is in neither place.
            running_ = true;
        }
        if (slicing_->Step()) {
            std::lock_guard lock(mutex_);
            results_.push_back(slicing_->TakeResult());
            // The page buffer is kept for the next Submit(), which saves allocating a page-sized
            // block for each save.
            if (spare_.empty()) spare_.push_back(slicing_->TakePixels());
            slicing_.reset();
            running_ = false;
        }
    } while (std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) < budget);
}

// Copies the pixels, so the caller may paint on as soon as this returns. The newest page wins:
// with A being written and B waiting, submitting C overwrites B, and only A and C reach the disk.
void PageSaver::Submit(const PageSaveTarget& target, std::span<const uint8_t> composed) {
    {
        std::lock_guard lock(mutex_);
        // Only a newly made job takes the spare buffer; one that is already waiting has its own
        // and is simply filled again.
        if (!waiting_) {
            waiting_.emplace();
            if (!spare_.empty()) {
                waiting_->pixels = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        waiting_->target = target;
        // A reused buffer is already the right size: the copy touches no fresh pages.
        waiting_->pixels.resize(composed.size());
        std::memcpy(waiting_->pixels.data(), composed.data(), composed.size());
    }
    wake_.notify_one();
}

// Returns whether all submitted work is done within the limit. In Slices mode nothing else would
// move the work on, so waiting means doing it here, with the time left as the budget.
bool PageSaver::WaitIdle(std::chrono::milliseconds limit) {
    if (mode_ == Mode::Slices) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Idle() && std::chrono::steady_clock::now() < deadline)
            Advance(std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now()));
        return Idle();
    }
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return !waiting_ && !running_; });
}

// Idle says nothing about results: finished ones may still be waiting for TakeResults().
bool PageSaver::Idle() const {
    std::lock_guard lock(mutex_);
    return !waiting_ && !running_;
}

// Empties the list as it returns it, so each result is handed out once, in the order the writes
// ended.
std::vector<PageSaveResult> PageSaver::TakeResults() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

void PageSaver::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_; });
        if (!waiting_) return;  // stopping with nothing left to write
        // Moving the job out frees the slot, so a page submitted during this write waits its turn
        // instead of changing the pixels being encoded.
        Job job = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        // Encoding and writing take long; with the lock held, Submit() would stall the painting
        // thread for all of it.
        lock.unlock();
        PageSaveResult result = Write(job.target, job.pixels);
        lock.lock();
        running_ = false;
        results_.push_back(std::move(result));
        // One spare at most: with a write running and one waiting, two copies of the page are alive.
        if (spare_.empty()) spare_.push_back(std::move(job.pixels));
        // Waiters are woken only if nothing was submitted meanwhile; otherwise the loop takes that
        // job first.
        if (!waiting_) idle_.notify_all();
    }
}

std::vector<uint8_t> PageSaver::Scale(std::span<const uint8_t> rgba, int width, int height, int toWidth, int toHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(toWidth) * static_cast<size_t>(toHeight) * 4);
    ScaleRows(rgba, width, height, out, toWidth, toHeight, 0, toHeight);
    return out;
}

// Averages the block of source pixels behind each icon pixel, for rows fromRow up to but not
// including toRow. Rows are counted over the whole icon, so bands join up exactly as one pass
// would. An empty or too short source leaves `out` as it was. The caller must size `out` for the
// full icon.
void PageSaver::ScaleRows(std::span<const uint8_t> rgba, int width, int height, std::span<uint8_t> out, int toWidth, int toHeight,
                          int fromRow, int toRow) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
    for (int oy = fromRow; oy < toRow; ++oy) {
        // Scaling 10 rows to 4 gives the blocks 0-1, 2-4, 5-6 and 7-9: no row is skipped or used
        // twice. When enlarging, the two bounds can be equal, and max() then keeps one row in the
        // block, so the division below is never by zero.
        const int y0 = oy * height / toHeight, y1 = std::max(y0 + 1, (oy + 1) * height / toHeight);
        for (int ox = 0; ox < toWidth; ++ox) {
            const int x0 = ox * width / toWidth, x1 = std::max(x0 + 1, (ox + 1) * width / toWidth);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint8_t* p =
                    rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4;
                for (int x = x0; x < x1; ++x, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* o = out.data() + (static_cast<size_t>(oy) * static_cast<size_t>(toWidth) + static_cast<size_t>(ox)) * 4;
            // Adding half of n rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2,
            // where plain division would give 1.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
}

// Blends the line art over the icon by the line's alpha and keeps the icon's own alpha. A missing
// outline, or one of another size, leaves the icon plain. Black at alpha 128 over 200 gives (0 +
// 200 * 127 + 127) / 255 = 100.
void PageSaver::AddOutline(std::vector<uint8_t>& icon, const PageSaveTarget& target) {
    if (target.iconOutline && target.iconOutline->size() == icon.size()) {
        const std::vector<uint8_t>& line = *target.iconOutline;
        for (size_t i = 0; i < icon.size(); i += 4) {
            const uint32_t a = line[i + 3];
            for (size_t c = 0; c < 3; ++c)
                icon[i + c] = static_cast<uint8_t>((line[i + c] * a + icon[i + c] * (255 - a) + 127) / 255);
        }
    }
}

PageSaveResult PageSaver::Write(const PageSaveTarget& target, std::span<const uint8_t> composed) {
    auto page = EncodeJpeg(composed, target.width, target.height, PixelLayout::Rgba, RowOrder::BottomUp, kJpegQuality);
    // The icon is made before anything is written, so a failed write can hand both files back.
    std::vector<uint8_t> icon = Scale(composed, target.width, target.height, kIconWidth, kIconHeight);
    AddOutline(icon, target);
    auto encodedIcon = EncodeJpeg(icon, kIconWidth, kIconHeight, PixelLayout::Rgba, RowOrder::BottomUp, kJpegQuality);
    CompanionWritten companion;
    // The companion is worked out from the encoded page, so without one it is left alone. The loop
    // relies on its Step() returning true in the end.
    if (target.companion && page) {
        while (!target.companion->Step(*page)) {
        }
        companion = WriteCompanion(target);
    }
    return WriteEncoded(target, std::move(page), std::move(encodedIcon), std::move(companion));
}

// A companion that fails does not fail the page: the failure is logged and the file goes back in
// `unwritten`, to travel with the page's result. With no file to write, both fields stay empty.
PageSaver::CompanionWritten PageSaver::WriteCompanion(const PageSaveTarget& target) {
    CompanionWritten written;
    std::optional<UnwrittenFile> file = target.companion ? target.companion->TakeFile() : std::nullopt;
    if (!file) return written;
    written.path = file->path;
    // A folder that cannot be made is turned into a failed write, so one branch below deals with
    // both.
    WriteResult w = Storage::CreateFolder(file->path.parent_path())
                        ? WriteOne(file->path, file->bytes)
                        : WriteResult::Failure("could not create its folder", ENOTDIR);
    if (!w) {
        LogWarning("Could not write " + file->path.generic_string() + " with its page: " + w.error);
        written.unwritten = std::move(file);
    }
    return written;
}

PageSaveResult PageSaver::WriteEncoded(const PageSaveTarget& target, std::optional<std::vector<uint8_t>> page,
                                       std::optional<std::vector<uint8_t>> encodedIcon, CompanionWritten companion) {
    PageSaveResult result;
    // Filled in before the first return, so the companion's outcome is reported even when the page
    // fails.
    result.companionPath = std::move(companion.path);
    result.companionUnwritten = std::move(companion.unwritten);
    result.pageId = target.pageId;
    result.pagePath = target.pagePath;
    result.iconPath = target.iconPath;
    if (!page) {
        result.error = "the page could not be encoded";
        return result;
    }
    // Moves the bytes that did not reach the disk into the result, for the listener to keep. The
    // buffers are spent afterwards, so each use is followed by a return. Once the page is written
    // only the icon is handed back.
    auto handBack = [&](bool withPage) {
        if (withPage) result.unwritten.push_back({target.pagePath, std::move(*page)});
        if (encodedIcon) result.unwritten.push_back({target.iconPath, std::move(*encodedIcon)});
    };
    if (!Storage::CreateFolder(target.pagePath.parent_path())) {
        result.error = "could not create the folder '" + target.pagePath.parent_path().generic_string() + "'";
        result.errorCode = ENOTDIR;
        handBack(true);
        return result;
    }
    // The page comes first because it is the user's work; if it fails, the icon is not tried, so
    // the gallery does not show a picture the save lacks.
    if (WriteResult w = WriteOne(target.pagePath, *page); !w) {
        result.error = "writing " + target.pagePath.generic_string() + ": " + w.error;
        result.errorCode = w.errorCode;
        handBack(true);
        return result;
    }
    // Set before the icon is tried, so a caller can tell a lost icon from a lost page: `ok` needs
    // both files.
    result.pageWritten = true;

    if (!encodedIcon) {
        result.error = "the gallery icon could not be encoded; the page itself was saved";
        return result;
    }
    if (!Storage::CreateFolder(target.iconPath.parent_path())) {
        result.error =
            "could not create the folder '" + target.iconPath.parent_path().generic_string() + "'; the page itself was saved";
        result.errorCode = ENOTDIR;
        handBack(false);
        return result;
    }
    if (WriteResult w = WriteOne(target.iconPath, *encodedIcon); !w) {
        result.error = "writing " + target.iconPath.generic_string() + ": " + w.error + "; the page itself was saved";
        result.errorCode = w.errorCode;
        handBack(false);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace platform
