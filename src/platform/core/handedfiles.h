// Pictures the user handed to the app from outside it: a file dropped on the window, `--import FILE`
// on the command line, a file picked in the browser's file input. The front ends put the bytes here
// as they arrive; the app's import screen takes them when it can show them. It only queues: reading
// what the bytes are is the taker's business, so every way in reaches the same checks.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct HandedFile {
    std::string name;   // the file's own name, for messages; never used as a path
    std::string bytes;  // empty with `error` set when the file could not be read
    std::string error;  // why the front end could not read it
};

class HandedFiles {
public:
    // A file this large is not a picture the app can use; it is refused unread.
    static constexpr unsigned long long kMaxBytes = 64ull << 20;
    // At most this many wait: a burst of drops keeps the first ones.
    static constexpr size_t kMaxWaiting = 8;

    static void Push(HandedFile file);
    // Reads a file named on the command line or dropped on the window (capped at kMaxBytes) and
    // queues it, or queues why it could not be read.
    static void PushPath(const std::string& path);
    static std::optional<HandedFile> Take();
    static bool Waiting();
    static void Clear();
};

}  // namespace platform
