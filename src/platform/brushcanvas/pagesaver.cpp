#include "platform/brushcanvas/pagesaver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/data/storage.h"
#include "platform/media/codecs.h"

namespace platform {

namespace {

std::mutex& WriterMutex() {
    static std::mutex mutex;
    return mutex;
}

PageSaver::FileWriter& TestWriter() {
    static PageSaver::FileWriter writer;
    return writer;
}

WriteResult WriteOne(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    PageSaver::FileWriter writer;
    {
        std::lock_guard lock(WriterMutex());
        writer = TestWriter();
    }
    return writer ? writer(path, bytes) : Storage::WriteFileAtomic(path, bytes);
}

}  // namespace

void PageSaver::SetFileWriterForTesting(FileWriter writer) {
    std::lock_guard lock(WriterMutex());
    TestWriter() = std::move(writer);
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads: each write runs at once on the calling thread.
PageSaver::PageSaver() = default;
#else
PageSaver::PageSaver() : worker_([this] { Run(); }) {}
#endif

PageSaver::~PageSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PageSaver::Submit(const PageSaveTarget& target, std::span<const uint8_t> composed) {
#ifdef __EMSCRIPTEN__
    PageSaveResult result = Write(target, composed);
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
    return;
#endif
    {
        std::lock_guard lock(mutex_);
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

bool PageSaver::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return !waiting_ && !running_; });
}

bool PageSaver::Idle() const {
    std::lock_guard lock(mutex_);
    return !waiting_ && !running_;
}

std::vector<PageSaveResult> PageSaver::TakeResults() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

void PageSaver::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_; });
        if (!waiting_) return;  // stopping with nothing left to write
        Job job = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        lock.unlock();
        PageSaveResult result = Write(job.target, job.pixels);
        lock.lock();
        running_ = false;
        results_.push_back(std::move(result));
        // One spare at most: with a write running and one waiting, two copies of the page are alive.
        if (spare_.empty()) spare_.push_back(std::move(job.pixels));
        if (!waiting_) idle_.notify_all();
    }
}

std::vector<uint8_t> PageSaver::Scale(std::span<const uint8_t> rgba, int width, int height, int toWidth, int toHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(toWidth) * static_cast<size_t>(toHeight) * 4);
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return out;
    for (int oy = 0; oy < toHeight; ++oy) {
        const int y0 = oy * height / toHeight, y1 = std::max(y0 + 1, (oy + 1) * height / toHeight);
        for (int ox = 0; ox < toWidth; ++ox) {
            const int x0 = ox * width / toWidth, x1 = std::max(x0 + 1, (ox + 1) * width / toWidth);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4;
                for (int x = x0; x < x1; ++x, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* o = out.data() + (static_cast<size_t>(oy) * static_cast<size_t>(toWidth) + static_cast<size_t>(ox)) * 4;
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

PageSaveResult PageSaver::Write(const PageSaveTarget& target, std::span<const uint8_t> composed) {
    PageSaveResult result;
    result.pageId = target.pageId;
    result.pagePath = target.pagePath;
    result.iconPath = target.iconPath;
    auto page = EncodeJpeg(composed, target.width, target.height, PixelLayout::Rgba, RowOrder::BottomUp, kJpegQuality);
    if (!page) {
        result.error = "the page could not be encoded";
        return result;
    }
    // The icon is made before anything is written, so a failed write can hand both files back.
    std::vector<uint8_t> icon = Scale(composed, target.width, target.height, kIconWidth, kIconHeight);
    if (target.iconOutline && target.iconOutline->size() == icon.size()) {
        const std::vector<uint8_t>& line = *target.iconOutline;
        for (size_t i = 0; i < icon.size(); i += 4) {
            const uint32_t a = line[i + 3];
            for (size_t c = 0; c < 3; ++c) icon[i + c] = static_cast<uint8_t>((line[i + c] * a + icon[i + c] * (255 - a) + 127) / 255);
        }
    }
    auto encodedIcon = EncodeJpeg(icon, kIconWidth, kIconHeight, PixelLayout::Rgba, RowOrder::BottomUp, kJpegQuality);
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
    if (WriteResult w = WriteOne(target.pagePath, *page); !w) {
        result.error = "writing " + target.pagePath.generic_string() + ": " + w.error;
        result.errorCode = w.errorCode;
        handBack(true);
        return result;
    }
    result.pageWritten = true;

    if (!encodedIcon) {
        result.error = "the gallery icon could not be encoded; the page itself was saved";
        return result;
    }
    if (!Storage::CreateFolder(target.iconPath.parent_path())) {
        result.error = "could not create the folder '" + target.iconPath.parent_path().generic_string() + "'; the page itself was saved";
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
