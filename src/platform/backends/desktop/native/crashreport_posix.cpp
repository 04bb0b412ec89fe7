// Crash reports on desktop: our own handlers for the fatal signals and std::terminate.
//
// A signal handler may only make async-signal-safe calls, so everything that allocates or locks is
// done when the handlers are installed: the report folder is copied into a static buffer, the
// alternate signal stack is set up (a stack overflow leaves no stack to run the handler on), and
// backtrace() is called once so that libgcc's unwinder is loaded then rather than inside a handler.
// The handler itself uses only open/write/close, time, backtrace_symbols_fd, sigaction and raise,
// formats numbers by hand, and finally re-raises the signal with the default action so the program
// ends exactly as it would have (exit status, core dump).
#include <atomic>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/data/storage.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr size_t kFolderCapacity = 4096;

char gFolder[kFolderCapacity];              // written before the handlers exist, then only read
volatile sig_atomic_t gHandling = 0;        // a second fault inside the handler just ends the program
volatile sig_atomic_t gTerminateWrote = 0;  // std::terminate wrote the report; its abort() must not

// ---- async-signal-safe helpers -------------------------------------------------------------

// A number in decimal, zero-padded to `minDigits` (capped by the buffer), formatted on the stack.
struct Decimal {
    char text[25];
    Decimal(unsigned long long v, int minDigits) {
        char digits[24];
        int i = 0;
        do {
            digits[i++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 && i < 24);
        while (i < minDigits && i < 24) digits[i++] = '0';
        int j = 0;
        while (i > 0) text[j++] = digits[--i];
        text[j] = 0;
    }
};

struct Writer {
    int fd;
    void Text(const char* s) {
        size_t n = std::strlen(s);
        while (n > 0) {
            ssize_t w = write(fd, s, n);
            if (w <= 0) return;
            s += w;
            n -= static_cast<size_t>(w);
        }
    }
    void Number(unsigned long long v, int minDigits = 1) { Text(Decimal(v, minDigits).text); }
    void Hex(uintptr_t v) {
        char out[2 + 2 * sizeof v + 1] = "0x";
        int shift = static_cast<int>(sizeof v * 8) - 4;
        int j = 2;
        bool started = false;
        for (; shift >= 0; shift -= 4) {
            int d = static_cast<int>((v >> shift) & 0xF);
            if (d || started || shift == 0) {
                out[j++] = "0123456789abcdef"[d];
                started = true;
            }
        }
        out[j] = 0;
        Text(out);
    }
};

// Days since 1970-01-01 to a civil date (H. Hinnant's algorithm): gmtime is not signal-safe.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

struct Stamp {
    long long year;
    unsigned month, day, hour, minute, second;
};

Stamp Now() {
    long long t = static_cast<long long>(time(nullptr));
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    long long rest = t - days * 86400;
    Stamp s{};
    CivilFromDays(days, s.year, s.month, s.day);
    s.hour = static_cast<unsigned>(rest / 3600);
    s.minute = static_cast<unsigned>(rest / 60 % 60);
    s.second = static_cast<unsigned>(rest % 60);
    return s;
}

// Appends to a fixed buffer without overflowing it.
struct PathBuilder {
    char text[kFolderCapacity + 64];
    size_t length = 0;
    void Add(const char* s) {
        while (*s && length + 1 < sizeof text) text[length++] = *s++;
        text[length] = 0;
    }
    void Add(unsigned long long v, int minDigits) { Add(Decimal(v, minDigits).text); }
};

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
    }
    return "signal";
}

// <folder>/<YYYYMMDD-HHMMSS>.txt, or with "-2" … "-9" when a report of the same second exists.
int OpenReport(const Stamp& s, char* pathOut, size_t pathCapacity) {
    for (int attempt = 1; attempt <= 9; ++attempt) {
        PathBuilder p;
        p.Add(gFolder);
        p.Add("/");
        p.Add(static_cast<unsigned long long>(s.year), 4);
        p.Add(s.month, 2);
        p.Add(s.day, 2);
        p.Add("-");
        p.Add(s.hour, 2);
        p.Add(s.minute, 2);
        p.Add(s.second, 2);
        if (attempt > 1) {
            p.Add("-");
            p.Add(static_cast<unsigned long long>(attempt), 1);
        }
        p.Add(".txt");
        int fd = open(p.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            size_t n = std::min(p.length, pathCapacity - 1);
            std::memcpy(pathOut, p.text, n);
            pathOut[n] = 0;
            return fd;
        }
    }
    return -1;
}

struct FaultAddress {
    bool known = false;
    const void* address = nullptr;
};

// `what` is the signal name or "std::terminate"; `detail` an extra line (may be null).
bool WriteReport(const char* what, int sig, FaultAddress fault, const char* detail) {
    if (gFolder[0] == 0) return false;
    Stamp s = Now();
    char path[kFolderCapacity + 64];
    int fd = OpenReport(s, path, sizeof path);
    if (fd < 0) return false;
    Writer w{fd};
    w.Text("Huebloom crash report\nsignal: ");
    w.Text(what);
    if (sig > 0) {
        w.Text(" (");
        w.Number(static_cast<unsigned long long>(sig));
        w.Text(")");
    }
    w.Text("\n");
    if (fault.known) {
        w.Text("address: ");
        w.Hex(reinterpret_cast<uintptr_t>(fault.address));
        w.Text("\n");
    }
    if (detail) {
        w.Text("detail: ");
        w.Text(detail);
        w.Text("\n");
    }
    w.Text("version: " HUEBLOOM_VERSION "\ntime: ");
    w.Number(static_cast<unsigned long long>(s.year), 4);
    w.Text("-");
    w.Number(s.month, 2);
    w.Text("-");
    w.Number(s.day, 2);
    w.Text(" ");
    w.Number(s.hour, 2);
    w.Text(":");
    w.Number(s.minute, 2);
    w.Text(":");
    w.Number(s.second, 2);
    w.Text(" UTC\npid: ");
    w.Number(static_cast<unsigned long long>(getpid()));
    w.Text("\nbacktrace:\n");
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);

    Writer err{STDERR_FILENO};
    err.Text("Huebloom crashed (");
    err.Text(what);
    err.Text("); report written to ");
    err.Text(path);
    err.Text("\n");
    return true;
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    if (!gHandling) {
        gHandling = 1;
        // si_code > 0: raised by the kernel for a fault, so si_addr is meaningful.
        FaultAddress fault;
        if (sig != SIGABRT && info && info->si_code > 0) fault = {true, info->si_addr};
        if (!(sig == SIGABRT && gTerminateWrote)) WriteReport(SignalName(sig), sig, fault, nullptr);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Still blocked inside the handler: delivered with the default action once we return (a fault
    // re-executes its instruction and is delivered again the same way).
    raise(sig);
}

void OnTerminate() {
    // Not a signal handler: what() may be read. The report is written before abort() so that the
    // SIGABRT handler does not write a second one.
    char detail[512] = "no active exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            std::strncpy(detail, ex.what(), sizeof detail - 1);
            detail[sizeof detail - 1] = 0;
        } catch (...) {
            std::strncpy(detail, "an exception that is not a std::exception", sizeof detail - 1);
        }
    }
    if (!gHandling) {
        gHandling = 1;
        if (WriteReport("std::terminate", 0, {}, detail)) gTerminateWrote = 1;
        gHandling = 0;
    }
    std::abort();
}

// 64 KiB is ample for the handler; SIGSTKSZ alone is too small for backtrace() on some systems.
constexpr size_t kAltStackBytes = 64 * 1024;

void UseAlternateStackOnThisThread() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    // One stack per thread that installs, never freed: a thread may crash at any time.
    stack_t st{};
    st.ss_sp = new char[kAltStackBytes];
    st.ss_size = kAltStackBytes;
    sigaltstack(&st, nullptr);
}

// The main thread gets its alternate stack at start-up, whichever thread later installs the
// handlers (the services' dependency check completes on a worker thread).
const bool gMainThreadStack = (UseAlternateStackOnThisThread(), true);

struct CrashState {
    std::mutex mutex;
    std::optional<fs::path> testFolder;
    std::optional<DependencyStatus> testStatus;
    std::vector<std::thread> workers;

    ~CrashState() { JoinAll(); }

    void JoinAll() {
        std::vector<std::thread> joining;
        {
            std::lock_guard lock(mutex);
            joining.swap(workers);
        }
        for (std::thread& t : joining)
            if (t.joinable()) t.join();
    }

    static CrashState& Get() {
        static CrashState state;
        return state;
    }
};

void SetFolderBuffer(const fs::path& folder) {
    std::string text = folder.string();
    if (text.size() >= kFolderCapacity) {
        LogError("Crash reports: the report folder path is too long; reports are off");
        gFolder[0] = 0;
        return;
    }
    std::memcpy(gFolder, text.c_str(), text.size() + 1);
}

}  // namespace

CrashReports::CrashReports() {
    (void)gMainThreadStack;
    fs::path folder;
    {
        CrashState& s = CrashState::Get();
        std::lock_guard lock(s.mutex);
        folder = s.testFolder ? *s.testFolder : Storage::DataFolder() / "crashes";
    }
    std::error_code ec;
    if (!folder.has_parent_path() || folder.parent_path().empty()) {
        LogError("Crash reports: there is no data folder; reports are off");
    } else if (fs::create_directories(folder, ec), !fs::is_directory(folder, ec)) {
        LogError("Crash reports: could not create " + folder.string() + "; reports are off");
    } else {
        SetFolderBuffer(folder);
    }

    void* warm[4];
    backtrace(warm, 4);
    UseAlternateStackOnThisThread();

    struct sigaction sa {};
    sa.sa_sigaction = &OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
    std::set_terminate(&OnTerminate);
    LogInfo("Crash reporting started");
}

namespace {
std::atomic<int> instanceRequests{0};
}  // namespace

int CrashReports::InstanceRequestsForTesting() { return instanceRequests.load(); }

CrashReports& CrashReports::DefaultInstance() {
    ++instanceRequests;
    static CrashReports instance;
    return instance;
}

fs::path CrashReports::Folder() const { return fs::path(gFolder); }

void CrashReports::CheckDependencies(std::function<void(DependencyStatus)> done) {
    CrashState& s = CrashState::Get();
    std::lock_guard lock(s.mutex);
    DependencyStatus status = s.testStatus.value_or(DependencyStatus::Available);
    s.workers.emplace_back([done = std::move(done), status] {
        // An exception escaping a thread would end the program: report it as the frame hooks do.
        if (done) CallLogged("Crash reports: the dependency check callback", [&] { done(status); });
    });
}

void CrashReports::SetFolderForTesting(const fs::path& folder) {
    {
        CrashState& s = CrashState::Get();
        std::lock_guard lock(s.mutex);
        s.testFolder = folder;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    SetFolderBuffer(folder);  // the handlers may already be installed
}

void CrashReports::SetDependencyStatusForTesting(std::optional<DependencyStatus> status) {
    CrashState& s = CrashState::Get();
    std::lock_guard lock(s.mutex);
    s.testStatus = status;
}

void CrashReports::JoinWorkersForTesting() { CrashState::Get().JoinAll(); }

}  // namespace platform
