#include "platform/data/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>

#include "platform/core/log.h"
#include "platform/data/prefpath.h"

namespace platform {
namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-hb";

struct StorageState {
    std::mutex mutex;
    fs::path dataFolder;
    bool dataFolderSet = false;
    std::optional<uint64_t> failNextWriteAfter;
    int failNextWriteError = EIO;
    std::function<int(int)> sync;
};

StorageState& State() {
    static StorageState state;
    return state;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// fsync, or the test's stand-in for it.
int Sync(int fd) {
    std::function<int(int)> sync;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        sync = state.sync;
    }
    int rc;
    do {
        rc = sync ? sync(fd) : ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// For the kill test, which must meet a write in its worst moments rather than by chance:
// HUEBLOOM_TEST_STOP_AT_WRITE_POINT=N stops the process (SIGSTOP) at the N-th of these points of the
// run, up to three for each atomic write: half its bytes written, written and synced but not yet in
// place, in place but its folder not yet synced. The test kills the stopped process there.
long StopAtWritePoint() {
    static const long stopAt = [] {
        const char* env = std::getenv("HUEBLOOM_TEST_STOP_AT_WRITE_POINT");
        return env ? std::strtol(env, nullptr, 10) : 0;
    }();
    return stopAt;
}

bool StopPointsEnabled() { return StopAtWritePoint() > 0; }

void StopPointForTesting() {
    if (!StopPointsEnabled()) return;
    static std::atomic<long> reached{0};
    if (++reached == StopAtWritePoint()) ::raise(SIGSTOP);
}

// Eight hex digits: enough that two writers of the same file never pick the same temporary name,
// and O_EXCL catches the rare clash anyway.
std::string RandomTag() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    static constexpr char kDigits[] = "0123456789abcdef";
    uint64_t value = generator();
    std::string tag(8, '0');
    for (char& c : tag) {
        c = kDigits[value & 15];
        value >>= 4;
    }
    return tag;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

WriteResult Failure(const fs::path& target, std::string reason, int errorCode) {
    WriteResult result;
    result.error = "Could not write " + target.string() + ": " + std::move(reason);
    result.errorCode = errorCode;
    LogError(result.error);
    return result;
}

// Writes everything, going on after short writes and interrupted calls. `limit` is the test seam: the
// write stops with an error once that many bytes (or all of them, if fewer) are out.
bool WriteAll(int fd, std::span<const uint8_t> bytes, std::optional<uint64_t> limit, int injectedError, std::string& error,
              int& errorCode) {
    size_t total = bytes.size();
    if (limit) total = static_cast<size_t>(std::min<uint64_t>(total, *limit));
    const size_t half = StopPointsEnabled() ? total / 2 : 0;
    size_t done = 0;
    while (done < total) {
        ssize_t n = ::write(fd, bytes.data() + done, (done < half ? half : total) - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            errorCode = errno;
            error = "write failed: " + ErrnoText(errno);
            return false;
        }
        if (n == 0) {
            error = "write made no progress";
            return false;
        }
        done += static_cast<size_t>(n);
        if (half > 0 && done == half) StopPointForTesting();
    }
    if (limit) {
        errorCode = injectedError;
        error = "write failed: " + ErrnoText(injectedError) + " (injected by a test)";
        return false;
    }
    return true;
}

bool SyncFolder(int folderFd, std::string& error, int& errorCode) {
    const int rc = Sync(folderFd);
    const int syncError = rc != 0 ? errno : 0;
    // Some file systems cannot sync folders at all; their renames are as durable as they get.
    if (rc != 0 && syncError != EINVAL && syncError != ENOTSUP) {
        errorCode = syncError;
        error = "could not sync the folder: " + ErrnoText(syncError);
        return false;
    }
    return true;
}

// An open folder that closes itself.
class FolderFd {
public:
    explicit FolderFd(int fd = -1) : fd_(fd) {}
    ~FolderFd() { Reset(-1); }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Opens the folder a file of the data folder goes in, one folder at a time from the data folder's
// own descriptor, refusing a link at every step: a "Saves" that points elsewhere would otherwise
// carry the app's files out of its folder. The data folder itself is taken as configured. A path
// outside the data folder (a test's, an export's) opens its folder as given.
bool OpenFolderOf(const fs::path& target, const fs::path& dataFolder, FolderFd& out, std::string& error, int& errorCode) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::path inside = folder.lexically_relative(dataFolder);
    const bool underData = !inside.empty() && *inside.begin() != "..";
    if (!underData) {
        out.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (out.Get() < 0) {
            errorCode = errno;
            error = "could not open its folder: " + ErrnoText(errno);
            return false;
        }
        return true;
    }
    out.Reset(::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (out.Get() < 0) {
        errorCode = errno;
        error = "could not open the data folder: " + ErrnoText(errno);
        return false;
    }
    for (const fs::path& part : inside) {
        if (part == "." || part.empty()) continue;
        if (part == "..") {
            errorCode = EINVAL;
            error = "its folder is named with '..'";
            return false;
        }
        const int next = ::openat(out.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            errorCode = errno;
            struct stat info {};
            const bool link = ::fstatat(out.Get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
            error = link ? "the folder '" + part.string() + "' on its way is a link, which the data folder never holds"
                         : "could not open the folder '" + part.string() + "': " + ErrnoText(errorCode);
            if (link) errorCode = ELOOP;
            return false;
        }
        out.Reset(next);
    }
    return true;
}

}  // namespace

void Storage::SetDataFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    absolute = absolute.lexically_normal();
    fs::create_directories(absolute, ec);
    if (!fs::is_directory(absolute, ec)) LogError("The data folder " + absolute.string() + " could not be created.");
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        state.dataFolder = absolute;
        state.dataFolderSet = true;
    }
    RemoveLeftoverTemporaryFiles(absolute);
}

const fs::path& Storage::DataFolder() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.dataFolderSet) return state.dataFolder;
    }
    SetDataFolder(DefaultDataFolder(std::nullopt));
    return state.dataFolder;
}

fs::path Storage::DefaultDataFolder(const std::optional<fs::path>& override) {
    if (override && !override->empty()) return *override;
    if (const char* env = std::getenv("HUEBLOOM_DATA_DIR"); env && *env) return fs::path(env);
    if (auto pref = sdl::PrefPath()) return *pref;
    // SDL names no folder when it cannot find a home: keep the data beside the working folder rather
    // than refusing to start.
    fs::path fallback = fs::current_path() / "huebloom-data";
    LogWarning("No per-user data folder is known; using " + fallback.string() + ".");
    return fallback;
}

fs::path Storage::Resolve(const fs::path& path) {
    if (path.is_absolute()) return path;
    return DataFolder() / path;
}

bool Storage::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

bool Storage::IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(Resolve(path), ec);
}

bool Storage::CreateFolder(const fs::path& path) {
    fs::path full = Resolve(path);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (fs::is_directory(full, ec)) return true;
    LogError("Could not create the folder " + full.string() + ".");
    return false;
}

std::optional<std::string> Storage::ReadFile(const fs::path& path, uint64_t maxBytes) {
    fs::path full = Resolve(path);
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer that never comes. It has no
    // effect on the reads of a regular file, the only kind accepted below.
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A file that is not there is an ordinary answer (no save yet); anything else is worth a line.
        if (errno == ELOOP) LogWarning("Refused to read " + full.string() + ": it is a link, which the data folder never holds.");
        else if (errno != ENOENT && errno != ENOTDIR) LogWarning("Could not read " + full.string() + ": " + ErrnoText(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        LogWarning("Could not read " + full.string() + ": not a regular file.");
        return std::nullopt;
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        LogWarning("Refused to read " + full.string() + ": " + std::to_string(info.st_size) + " bytes is over the limit of " +
                   std::to_string(maxBytes) + ".");
        return std::nullopt;
    }
    std::string data;
    data.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // Reads to the end rather than trusting the size: a file that grows meanwhile is still capped.
    for (;;) {
        if (done == data.size()) {
            if (data.size() > maxBytes) break;
            uint64_t grown = std::max<uint64_t>(data.size() * 2, 4096);
            if (maxBytes < grown) grown = maxBytes + 1;  // one byte past the cap shows the file is over it
            data.resize(static_cast<size_t>(grown));
        }
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            LogWarning("Could not read " + full.string() + ": " + ErrnoText(error));
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done > maxBytes) {
        LogWarning("Refused to read " + full.string() + ": it is over the limit of " + std::to_string(maxBytes) + " bytes.");
        return std::nullopt;
    }
    data.resize(done);
    return data;
}

WriteResult Storage::WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
    fs::path target = Resolve(path);
    std::optional<uint64_t> limit;
    int injectedError = EIO;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        limit = state.failNextWriteAfter;
        injectedError = state.failNextWriteError;
        state.failNextWriteAfter.reset();
    }
    if (target.filename().empty()) return Failure(target, "no file name", EINVAL);
    std::string error;
    int errorCode = 0;
    FolderFd folder;
    if (!OpenFolderOf(target, DataFolder(), folder, error, errorCode)) return Failure(target, error, errorCode);
    const std::string name = target.filename().string();
    const std::string temporary = name + "." + RandomTag() + std::string(kTemporarySuffix);

    int fd = ::openat(folder.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int openError = errno;
        return Failure(target, "could not create a temporary file: " + ErrnoText(openError), openError);
    }

    bool ok = WriteAll(fd, bytes, limit, injectedError, error, errorCode);
    if (ok) {
        if (Sync(fd) != 0) {
            errorCode = errno;
            error = "could not sync the file: " + ErrnoText(errno);
            ok = false;
        }
    }
    // close() can report a deferred write error (NFS, quotas): it counts as a failed write.
    if (::close(fd) != 0 && ok) {
        errorCode = errno;
        error = "could not close the file: " + ErrnoText(errno);
        ok = false;
    }
    if (ok) StopPointForTesting();
    // Both names are in the folder opened above: the rename cannot be sent elsewhere by a link.
    if (ok && ::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) != 0) {
        errorCode = errno;
        error = "could not replace the file: " + ErrnoText(errno);
        ok = false;
    }
    if (!ok) {
        ::unlinkat(folder.Get(), temporary.c_str(), 0);
        return Failure(target, error, errorCode);
    }
    StopPointForTesting();
    // Without this the rename itself may be lost in a crash, leaving the old file after a save that
    // was reported as done.
    if (!SyncFolder(folder.Get(), error, errorCode)) return Failure(target, error, errorCode);
    WriteResult result;
    result.ok = true;
    return result;
}

WriteResult Storage::WriteFileAtomic(const fs::path& path, std::string_view text) {
    return WriteFileAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Storage::DeleteFile(const fs::path& path) {
    fs::path full = Resolve(path);
    if (::unlink(full.c_str()) == 0 || errno == ENOENT) return true;
    LogError("Could not delete " + full.string() + ": " + ErrnoText(errno));
    return false;
}

void Storage::RemoveLeftoverTemporaryFiles(const fs::path& folder) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return;
    int removed = 0;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        std::error_code statError;
        // Only plain files we could have written: a link named like one is left alone.
        if (!entry.is_regular_file(statError) || entry.is_symlink(statError)) continue;
        if (!EndsWith(entry.path().filename().string(), kTemporarySuffix)) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    if (removed > 0)
        LogInfo("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save in " + folder.string() +
                ".");
}

bool Storage::IsSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

void Storage::SetSyncForTesting(std::function<int(int)> sync) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sync = std::move(sync);
}

void Storage::FailNextWriteAfterBytesForTesting(std::optional<uint64_t> bytes, int errorCode) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.failNextWriteAfter = bytes;
    state.failNextWriteError = errorCode;
}

}  // namespace platform
