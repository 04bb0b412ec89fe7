/*
 * Hands each logged line first to the open captures and then, if its level reaches the minimum, to
 * standard error. The mutex, the list of captures and the minimum level are function-local statics
 * shared by the whole process. Log holds the mutex while it walks the list, and captures take the
 * same mutex to join, leave or be read, so no capture is read while another thread adds a line to
 * it.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>

namespace platform {
namespace {

// Not recursive: code that runs with it held must not log or call a locking capture method, or the
// thread blocks on itself.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Off: return "off";
    }
    return "?";
}

bool ParseLogLevel(std::string_view name, LogLevel& out) {
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (name == LogLevelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

void SetLogLevel(LogLevel minimum) { MinimumLevel() = minimum; }
LogLevel GetLogLevel() { return MinimumLevel(); }

bool CallLogged(std::string_view what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogError(std::string(what) + " failed: " + e.what());
    } catch (...) {
        LogError(std::string(what) + " failed with an unknown exception");
    }
    return false;
}

void Log(LogLevel level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    for (LogCapture* c : Captures()) c->Add(level, text);
    // The second test matters when the minimum is Off (3): an Error line (2) already fails the
    // first test, but a line logged at Off itself would pass it.
    if (level >= MinimumLevel() && level != LogLevel::Off) {
        // The precision bounds the read, as a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
}

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Takes no lock, since Log already holds the mutex when it calls this.
void LogCapture::Add(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(LogMutex());
    return lines_;
}

bool LogCapture::Has(std::string_view text) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == text; });
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(LogMutex());
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(LogMutex());
    lines_.clear();
}

}  // namespace platform
