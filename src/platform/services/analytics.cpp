// The desktop analytics backend: every call is handed to the live recorders and, for events while
// collection is on and for the settings calls, appended as one JSON line to the event file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/data/storage.h"

namespace platform {

namespace fs = std::filesystem;

// State shared by the Analytics calls and the recorders, guarded by `mutex`. The mutex is not
// recursive: code that holds it must not call Submit or a recorder method that locks it again.
struct AnalyticsState {
    std::mutex mutex;
    std::vector<AnalyticsRecorder*> recorders;
    std::optional<fs::path> folder;
    uint64_t rotationBytes = Analytics::kDefaultRotationBytes;
    AnalyticsCollection collection = AnalyticsCollection::Enabled;
    std::optional<DependencyStatus> testStatus;
    // Set by the first write problem and cleared by SetFolder or ResetForTesting, so a new folder
    // can warn again.
    bool warnedWrite = false;
    bool stoppedWriting = false;  // the file is at its cap and could not rotate

    static AnalyticsState& Get() {
        static AnalyticsState state;
        return state;
    }

    // The caller holds the mutex, which also keeps a recorder from being destroyed while its list
    // is being added to.
    void Record(const AnalyticsCall& call) {
        for (AnalyticsRecorder* r : recorders) r->calls_.push_back(call);
    }
};

namespace {

// Names and values the app sends are short literals; anything longer is a fault, not data to keep.
constexpr size_t kMaxTextLength = 1024;

// Cuts by bytes: a text of 1500 bytes keeps its first 1024. The cut may split a multi-byte
// character, which LineFor copes with when it writes the line.
std::string Bounded(std::string_view text) { return std::string(text.substr(0, std::min(text.size(), kMaxTextLength))); }

std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the local `tm`, whereas gmtime would return storage shared with other
    // threads.
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

const char* KindName(AnalyticsCall::Kind kind) {
    switch (kind) {
        case AnalyticsCall::Kind::Event: return "event";
        case AnalyticsCall::Kind::Collection: return "collection";
        case AnalyticsCall::Kind::UserProperty: return "user_property";
        case AnalyticsCall::Kind::UserId: return "user_id";
        case AnalyticsCall::Kind::SessionTimeout: return "session_timeout";
    }
    return "unknown";
}

// Builds one record as compact JSON ending in a newline. Line breaks inside a text are escaped by
// the dump, so one record stays on one line. An event named "open" of type "menu" gets "call" as
// "event", "name" as "open", and "menu" inside "parameters".
std::string LineFor(const AnalyticsCall& call) {
    Json line = Json::object();
    line["time"] = UtcNow();
    line["call"] = KindName(call.kind);
    switch (call.kind) {
        case AnalyticsCall::Kind::Event:
            line["name"] = call.name;
            line["parameters"] = Json::object({{std::string(Analytics::kTypeParameter), call.value}});
            break;
        case AnalyticsCall::Kind::UserProperty:
            line["name"] = call.name;
            line["value"] = call.value;
            break;
        case AnalyticsCall::Kind::Collection: line["enabled"] = call.value == "enabled"; break;
        case AnalyticsCall::Kind::UserId: line["value"] = call.value; break;
        // stoll throws on text that is not a number; the value is one because SetSessionTimeout
        // makes it with to_string.
        case AnalyticsCall::Kind::SessionTimeout: line["seconds"] = std::stoll(call.value); break;
    }
    // Texts from callers may hold broken UTF-8; replace it rather than throw.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Call with the mutex held. A folder set by SetFolder wins over the data folder; an empty result
// means there is nowhere to write, and Append then leaves quietly.
fs::path FolderLocked(const AnalyticsState& s) {
    if (s.folder) return *s.folder;
    const fs::path& data = Storage::DataFolder();
    if (data.empty()) return {};
    return data / "analytics";
}

// Once per folder: a read-only or full disk would otherwise log at every event.
void WarnOnce(AnalyticsState& s, const std::string& message) {
    if (s.warnedWrite) return;
    s.warnedWrite = true;
    LogWarning("Analytics: " + message);
}

// Opens the event file for appending without following a link (events must never land outside the
// data folder) and without blocking on a pipe planted in its place; -1 when it is not a plain file.
int OpenEventFile(const fs::path& file, uint64_t& size, std::string& error) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? "it is a link" : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // Checks the opened descriptor and not the path, so the test and the later writes concern the
    // same file. On success the descriptor passes to the caller, who must close it.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return -1;
    }
    size = static_cast<uint64_t>(info.st_size);
    return fd;
}

// write() may take only part of the line. If it takes 50 of 120 bytes, the next round starts at
// byte 50 with 70 left. An interrupted call is repeated; any other error, or no progress, gives
// false.
bool WriteLine(int fd, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens, writes and closes the file for each line, so no descriptor is held between calls. The
// caller holds the mutex, which keeps lines and rotation from mixing between threads.
void Append(AnalyticsState& s, const std::string& line) {
    if (s.stoppedWriting) return;
    fs::path folder = FolderLocked(s);
    if (folder.empty()) return;
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the file below
    // fails and gives the warning.
    fs::create_directories(folder, ec);
    fs::path file = folder / "events.jsonl";
    std::string error;
    uint64_t size = 0;
    int fd = OpenEventFile(file, size, error);
    // Rotates before the line would pass the cap. With a cap of 100 and a file of 90 bytes, a
    // 10-byte line still fits, while a 20-byte line rotates first. An empty file is never rotated,
    // so a line longer than the cap is still written, alone. The rename replaces the previous
    // events.1.jsonl, so just one older file is kept.
    if (fd >= 0 && size > 0 && size + line.size() > s.rotationBytes) {
        ::close(fd);
        fd = -1;
        // rename() replaces a link at the target rather than writing through it.
        if (::rename(file.c_str(), (folder / "events.1.jsonl").c_str()) != 0) {
            // The file is at its cap and cannot shrink: writing on would grow it without end.
            s.stoppedWriting = true;
            WarnOnce(s, "the event file " + file.string() + " is full and could not be rotated (" + std::strerror(errno) +
                            "); events are kept in memory only");
            return;
        }
        // The old name is free after the rename, so this open creates a new file for the line.
        fd = OpenEventFile(file, size, error);
    }
    if (fd < 0) {
        WarnOnce(s, "could not write " + file.string() + " (" + error + "); events are kept in memory only");
        return;
    }
    bool ok = WriteLine(fd, line);
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) ok = false;
    if (!ok) WarnOnce(s, "could not write " + file.string() + "; events are kept in memory only");
}

// The common path of the logging and settings calls. Recorders hear the call even when `write` is
// false, and the JSON line is built only when it is needed. One lock covers both steps, so
// recorders and file see calls in the same order.
void Submit(AnalyticsCall call, bool write) {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    s.Record(call);
    if (write) Append(s, LineFor(call));
}

}  // namespace

// The answer is posted to the frame loop, so `done` does not run inside this call. The status is
// read now: a later change of the test status does not alter an answer already queued.
void Analytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status;
    {
        AnalyticsState& s = AnalyticsState::Get();
        std::lock_guard lock(s.mutex);
        status = s.testStatus.value_or(DependencyStatus::Available);
    }
    PostToFrameLoop([done = std::move(done), status] {
        if (done) done(status);
    });
}

// The inner block releases the mutex before Submit locks it again; holding on to it would
// deadlock. The call is written even when it turns collection off, so the file shows where events
// stop.
void Analytics::SetCollection(AnalyticsCollection collection) {
    {
        AnalyticsState& s = AnalyticsState::Get();
        std::lock_guard lock(s.mutex);
        s.collection = collection;
    }
    Submit({AnalyticsCall::Kind::Collection, {}, collection == AnalyticsCollection::Enabled ? "enabled" : "disabled"}, true);
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    Submit({AnalyticsCall::Kind::UserProperty, Bounded(name), Bounded(value)}, true);
}

void Analytics::SetUserId(std::string_view id) { Submit({AnalyticsCall::Kind::UserId, {}, Bounded(id)}, true); }

void Analytics::SetSessionTimeout(std::chrono::seconds timeout) {
    Submit({AnalyticsCall::Kind::SessionTimeout, {}, std::to_string(timeout.count())}, true);
}

void Analytics::LogEvent(std::string_view name, std::string_view type) {
    bool collecting;
    {
        AnalyticsState& s = AnalyticsState::Get();
        std::lock_guard lock(s.mutex);
        collecting = s.collection == AnalyticsCollection::Enabled;
    }
    // With collection off the event still reaches the recorders but is not written to the file.
    Submit({AnalyticsCall::Kind::Event, Bounded(name), Bounded(type)}, collecting);
}

// Clearing both flags gives the new folder a fresh attempt, even if writing had stopped at a full
// file in the old one. An empty optional goes back to the data folder.
void Analytics::SetFolder(std::optional<fs::path> folder) {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
    s.warnedWrite = false;
    s.stoppedWriting = false;
}

// Only works out the path: it creates nothing, and the file may not exist yet. The path is empty
// when there is no folder.
fs::path Analytics::EventFile() {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    fs::path folder = FolderLocked(s);
    return folder.empty() ? fs::path() : folder / "events.jsonl";
}

void Analytics::SetRotationBytes(uint64_t bytes) {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    s.rotationBytes = bytes;
}

void Analytics::SetDependencyStatusForTesting(std::optional<DependencyStatus> status) {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    s.testStatus = status;
}

// Leaves the recorders registered, since each one removes itself in its destructor, and leaves
// their recorded calls and the file on disk alone.
void Analytics::ResetForTesting() {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    s.folder.reset();
    s.rotationBytes = kDefaultRotationBytes;
    s.collection = AnalyticsCollection::Enabled;
    s.testStatus.reset();
    s.warnedWrite = false;
    s.stoppedWriting = false;
}

// Registers this object's address, so a recorder must stay where it was built until its destructor
// takes it off the list.
AnalyticsRecorder::AnalyticsRecorder() {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    s.recorders.push_back(this);
}

AnalyticsRecorder::~AnalyticsRecorder() {
    AnalyticsState& s = AnalyticsState::Get();
    std::lock_guard lock(s.mutex);
    std::erase(s.recorders, this);
}

// Returns a copy made under the lock, because another thread may add calls while the caller reads
// the result.
std::vector<AnalyticsCall> AnalyticsRecorder::Calls() const {
    std::lock_guard lock(AnalyticsState::Get().mutex);
    return calls_;
}

std::vector<AnalyticsCall> AnalyticsRecorder::Events() const {
    std::lock_guard lock(AnalyticsState::Get().mutex);
    std::vector<AnalyticsCall> events;
    for (const AnalyticsCall& c : calls_)
        if (c.kind == AnalyticsCall::Kind::Event) events.push_back(c);
    return events;
}

// Takes no lock of its own: Events() locks and returns a copy, and locking here as well would
// deadlock.
bool AnalyticsRecorder::HasEvent(std::string_view name, std::string_view type) const {
    for (const AnalyticsCall& c : Events())
        if (c.name == name && c.value == type) return true;
    return false;
}

void AnalyticsRecorder::Clear() {
    std::lock_guard lock(AnalyticsState::Get().mutex);
    calls_.clear();
}

}  // namespace platform
