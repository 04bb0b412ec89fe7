// Crash reports in the browser. A page has no signals to catch: a trap in the WebAssembly (an
// out-of-bounds access, an abort) ends the module with a JavaScript exception that the page reports
// itself. What stays is std::terminate, which is logged with the exception's text before it aborts;
// no report file is written and no handler is installed. The dependency check completes on the main
// thread at the next frame: the check does no work worth a Web Worker (see docs/architecture.md).
#include <cstring>
#include <exception>
#include <mutex>

#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/services/services.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct CrashState {
    std::mutex mutex;
    std::optional<fs::path> testFolder;
    std::optional<DependencyStatus> testStatus;
    fs::path folder;

    static CrashState& Get() {
        static CrashState state;
        return state;
    }
};

[[noreturn]] void OnTerminate() {
    std::string detail = "no active exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            detail = ex.what();
        } catch (...) {
            detail = "an exception that is not a std::exception";
        }
    }
    LogError("Huebloom stopped (std::terminate, version " HUEBLOOM_VERSION "): " + detail);
    std::abort();
}

}  // namespace

CrashReports::CrashReports() {
    CrashState& s = CrashState::Get();
    std::lock_guard lock(s.mutex);
    s.folder = s.testFolder ? *s.testFolder : Storage::DataFolder() / "crashes";
    std::set_terminate(&OnTerminate);
    LogInfo("Crash reporting started (the browser build logs a fatal error instead of writing a report)");
}

CrashReports& CrashReports::DefaultInstance() {
    static CrashReports instance;
    return instance;
}

fs::path CrashReports::Folder() const {
    CrashState& s = CrashState::Get();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

void CrashReports::CheckDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status;
    {
        CrashState& s = CrashState::Get();
        std::lock_guard lock(s.mutex);
        status = s.testStatus.value_or(DependencyStatus::Available);
    }
    PostToFrameLoop([done = std::move(done), status] {
        if (done) CallLogged("Crash reports: the dependency check callback", [&] { done(status); });
    });
}

void CrashReports::SetFolderForTesting(const fs::path& folder) {
    CrashState& s = CrashState::Get();
    std::lock_guard lock(s.mutex);
    s.testFolder = folder;
    s.folder = folder;
}

void CrashReports::SetDependencyStatusForTesting(std::optional<DependencyStatus> status) {
    CrashState& s = CrashState::Get();
    std::lock_guard lock(s.mutex);
    s.testStatus = status;
}

void CrashReports::JoinWorkersForTesting() {}

}  // namespace platform
