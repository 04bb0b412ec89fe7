// The app's log: information, warning and error lines, written to standard error and to any capture
// a test has opened. It does not format or rotate files; the fixed texts that screens log are passed
// through exactly as given so tests can compare whole lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

void Log(LogLevel level, std::string_view text);
inline void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { Log(LogLevel::Error, text); }

// Runs app code where nothing may escape (the frame loop, a worker thread): whatever it throws is
// logged as the error "<what> failed: <reason>" or "<what> failed with an unknown exception".
// True when `fn` returned normally.
bool CallLogged(std::string_view what, const std::function<void()>& fn);

// Lines below this level are not printed; captures still see every line.
void SetLogLevel(LogLevel minimum);
LogLevel GetLogLevel();
// Parses "info", "warning", "error", "off"; anything else gives nothing.
bool ParseLogLevel(std::string_view name, LogLevel& out);
const char* LogLevelName(LogLevel level);

// Collects every line logged while it lives (captures nest; each sees all lines). Not thread-safe
// against itself, but lines logged from other threads are serialised.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when a line of exactly this text was logged (at the given level, when one is given).
    bool Has(std::string_view text) const;
    bool Has(LogLevel level, std::string_view text) const;
    // True when any line contains the fragment.
    bool Contains(std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    friend void Log(LogLevel, std::string_view);
    void Add(LogLevel level, std::string_view text);
    std::vector<LogLine> lines_;
};

}  // namespace platform
