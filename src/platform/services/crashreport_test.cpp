/*
 * Crashes child processes in several ways and checks, from the parent, the report each one leaves
 * on disk. The child chooses the folder, obtains the CrashReports instance so that its handlers
 * are installed, then crashes; the parent reads the folder afterwards, since files are what
 * outlives the child. The remaining tests stay in this process and check the dependency check's
 * worker threads, which must be joined before the objects their callbacks use go away.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Lists only .txt files; a folder that cannot be opened gives an empty list through the
// error_code, so the count checks fail instead of an exception escaping.
std::vector<fs::path> Reports(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    return out;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ways of crashing for real (not only raise()), so that the handler runs in the state a fault leaves.
[[gnu::noinline]] void WriteThroughNull() {
    // Read through a volatile so the compiler cannot see a constant null address and drop or
    // replace the write.
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}
[[gnu::noinline]] void DivideByZero() {
    // Both operands unknown to the compiler: it turns 1 / x into comparisons.
    volatile int zero = 0, seven = 7;
    volatile int result = seven / zero;
    (void)result;
}
[[gnu::noinline]] void Throw() { throw std::runtime_error("no handler for this"); }
// Calling through a volatile pointer hides from the compiler that the function always throws. The
// exception then meets the noexcept boundary of ThrowPastNoexcept, which calls std::terminate.
void (*volatile gThrow)() = &Throw;
[[gnu::noinline]] void ThrowPastNoexcept() noexcept { gThrow(); }

struct CrashCase {
    const char* name;
    void (*crash)();
    // The signal that must end the child after the report is written, proving that the handler
    // lets the crash take its course.
    int killedBy;
    const char* reportSays;
    // A second text the report must hold; only the null write sets it, to check the faulting
    // address.
    const char* alsoSays = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

// The numbers and faults are those of Linux on x86, where SIGBUS is 7 and an integer division by
// zero traps. The last case dies of SIGABRT, because terminate ends in abort, yet its report must
// name std::terminate.
const CrashCase kCrashCases[] = {
    {"null write", &WriteThroughNull, SIGSEGV, "signal: SIGSEGV (11)", "address: 0x0\n"},
    {"integer division by zero", &DivideByZero, SIGFPE, "signal: SIGFPE (8)"},
    {"abort", [] { std::abort(); }, SIGABRT, "signal: SIGABRT (6)"},
    {"illegal instruction", [] { __builtin_trap(); }, SIGILL, "signal: SIGILL (4)"},
    {"bus error", [] { raise(SIGBUS); }, SIGBUS, "signal: SIGBUS (7)"},
    {"uncaught exception", &ThrowPastNoexcept, SIGABRT, "signal: std::terminate"},
};

// GoogleTest runs suites whose names end in DeathTest first, so these fork before the dependency
// tests below start worker threads.
class CrashReportsDeathTest : public ::testing::TestWithParam<CrashCase> {
protected:
    fs::path folder;
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the folder chosen here
        std::string tmpl = (fs::temp_directory_path() / "huebloom-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

TEST_P(CrashReportsDeathTest, CrashLeavesOneReportWithSignalVersionAndBacktrace) {
    const CrashCase& c = GetParam();
    // The block runs in a forked child, so the handlers are never installed in the test process.
    // The folder is set before DefaultInstance(), which fixes where reports go. The last argument
    // is matched against the child's standard error.
    EXPECT_EXIT(
        {
            CrashReports::SetFolderForTesting(folder);
            CrashReports::DefaultInstance();
            c.crash();
        },
        ::testing::KilledBySignal(c.killedBy), "report written to")
        << c.name;

    std::vector<fs::path> reports = Reports(folder);
    ASSERT_EQ(reports.size(), 1u) << c.name << ": exactly one report expected";
    std::string text = ReadAll(reports[0]);
    EXPECT_NE(text.find(c.reportSays), std::string::npos) << c.name << "\n" << text;
    EXPECT_NE(text.find(c.alsoSays), std::string::npos) << c.name << "\n" << text;
    EXPECT_NE(text.find("version: " HUEBLOOM_VERSION "\n"), std::string::npos) << text;
    size_t trace = text.find("backtrace:\n");
    ASSERT_NE(trace, std::string::npos) << text;
    // The search starts at the backtrace heading, so an address elsewhere in the report cannot
    // pass for a frame.
    EXPECT_NE(text.find("[0x", trace), std::string::npos) << "at least one frame: " << text;
    // <YYYYMMDD-HHMMSS>.txt
    EXPECT_EQ(reports[0].filename().string().size(), std::string("20240101-120000.txt").size()) << reports[0];
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReportsDeathTest, ::testing::ValuesIn(kCrashCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             // Test names may not contain spaces, so "null write" becomes
                             // "null_write". The cast matters because isalnum is undefined for
                             // negative char values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(CrashReports, TerminateReportNamesTheException) {
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string tmpl = (fs::temp_directory_path() / "huebloom-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::path folder = tmpl;
    EXPECT_EXIT(
        {
            CrashReports::SetFolderForTesting(folder);
            CrashReports::DefaultInstance();
            ThrowPastNoexcept();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    std::vector<fs::path> reports = Reports(folder);
    ASSERT_EQ(reports.size(), 1u);
    // The detail line must carry the exception's what() text, which the signal alone could not
    // tell.
    EXPECT_NE(ReadAll(reports[0]).find("detail: no handler for this"), std::string::npos) << ReadAll(reports[0]);
    fs::remove_all(folder);
}

TEST(CrashReports, DependencyCheckCompletesOnAWorkerThread) {
    struct Case {
        std::optional<DependencyStatus> set;
        DependencyStatus expected;
    } cases[] = {
        {std::nullopt, DependencyStatus::Available},
        {DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableUpdating},
    };
    for (const Case& c : cases) {
        CrashReports::SetDependencyStatusForTesting(c.set);
        // Carries the worker's thread id and the status back to this thread; set_value may run
        // only once, so a callback called twice would throw.
        std::promise<std::pair<std::thread::id, DependencyStatus>> done;
        auto result = done.get_future();
        CrashReports::CheckDependencies([&](DependencyStatus s) { done.set_value({std::this_thread::get_id(), s}); });
        // The bounded wait turns a callback that never comes into a failure, where get() alone
        // would hang.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        auto [thread, status] = result.get();
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(status, c.expected) << "expected " << DependencyStatusName(c.expected) << ", actual "
                                      << DependencyStatusName(status);
        // The result can be ready while the worker is still inside the callback, which refers to
        // done; joining here keeps done alive until it has finished.
        CrashReports::JoinWorkersForTesting();
    }
    // The status is static and would otherwise carry over into later tests.
    CrashReports::SetDependencyStatusForTesting(std::nullopt);
}

TEST(CrashReports, ThrowingCheckCallbackIsLoggedNotFatal) {
    LogCapture log;
    CrashReports::CheckDependencies([](DependencyStatus) { throw std::runtime_error("callback broke"); });
    // The error is logged on the worker, so the log is complete only after the join. An exception
    // leaving a thread's function would have ended the whole process.
    CrashReports::JoinWorkersForTesting();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Crash reports: the dependency check callback failed: callback broke"));
}

}  // namespace
}  // namespace platform
