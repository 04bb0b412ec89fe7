/*
 * Keeps handed-over pictures in one process-wide queue, oldest taken first. A file that could not
 * be read goes through the same queue as an entry with `error` set and no bytes, so the taker can
 * tell the user. The queue has no lock, so pushes and takes must come from one thread.
 */
#include "platform/core/handedfiles.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"

namespace platform {

namespace {

std::deque<HandedFile>& Queue() {
    static std::deque<HandedFile> queue;
    return queue;
}

}  // namespace

void HandedFiles::Push(HandedFile file) {
    // Entries that carry an error count too: with eight waiting, the ninth is logged and dropped.
    if (Queue().size() >= kMaxWaiting) {
        LogWarning("The picture '" + file.name + "' is not taken: " + std::to_string(kMaxWaiting) + " are already waiting");
        return;
    }
    Queue().push_back(std::move(file));
}

void HandedFiles::PushPath(const std::string& path) {
    const std::filesystem::path file(path);
    HandedFile handed;
    handed.name = file.filename().string();
    std::error_code ec;
    // A folder, a device or a pipe is never read: only a plain file of a size that can be a picture.
    const bool plain = std::filesystem::is_regular_file(file, ec);
    const auto size = plain ? std::filesystem::file_size(file, ec) : 0;
    if (!plain || ec) {
        handed.error = "it is not a file that can be read";
    } else if (size > kMaxBytes) {
        handed.error = "it is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
    } else {
        std::ifstream in(file, std::ios::binary);
        handed.bytes.resize(static_cast<size_t>(size));
        // Fails when the file did not open or shrank after it was measured; the partial bytes are
        // then dropped. A zero-length file reads successfully and is queued with neither bytes nor
        // error.
        if (!in.read(handed.bytes.data(), static_cast<std::streamsize>(handed.bytes.size()))) {
            handed.bytes.clear();
            handed.error = "it could not be read";
        }
    }
    if (!handed.error.empty()) LogWarning("The picture '" + path + "' is not taken: " + handed.error);
    Push(std::move(handed));
}

std::optional<HandedFile> HandedFiles::Take() {
    if (Queue().empty()) return std::nullopt;
    HandedFile file = std::move(Queue().front());
    Queue().pop_front();
    return file;
}

bool HandedFiles::Waiting() { return !Queue().empty(); }

void HandedFiles::Clear() { Queue().clear(); }

}  // namespace platform
