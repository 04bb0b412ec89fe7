// Slow storage for tests of the brush page saver, without a real wait: every file the saver writes
// is held until the test releases it, then written (or failed with a chosen errno). It does not
// slow or fail any other writer. Relies on PageSaver's file-writer seam and storage.h.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <span>

#include "platform/brushcanvas/pagesaver.h"
#include "platform/data/storage.h"

namespace platform::testing {

class HeldPageStorage {
public:
    explicit HeldPageStorage(int failWith = 0) : failWith_(failWith) {
        PageSaver::SetFileWriterForTesting(
            [this](const std::filesystem::path& path, std::span<const uint8_t> bytes) { return Write(path, bytes); });
    }
    ~HeldPageStorage() {
        Release();
        PageSaver::SetFileWriterForTesting({});
    }
    // Until `n` writes have reached the storage (and are held there).
    void WaitForWrites(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ >= n; });
    }
    // Lets every held and later write through.
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    WriteResult Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
        {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        if (failWith_ != 0) return WriteResult::Failure("the held write failed", failWith_);
        return Storage::WriteFileAtomic(path, bytes);
    }

    int failWith_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = false;
};

}  // namespace platform::testing
