#include "services/CrashReportStartup.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/testing/headless_app.h"

namespace {

using platform::CrashReports;
using platform::DependencyStatus;
using platform::LogLevel;
using platform::testing::HeadlessApp;

class CrashReportStartupTest : public ::testing::Test {
protected:
    HeadlessApp app;

    void SetUp() override {
        ASSERT_TRUE(app.Ok());
        CrashReports::SetFolderForTesting(app.DataDir() / "crashes");
    }
    void TearDown() override {
        CrashReports::JoinWorkersForTesting();
        CrashReports::SetDependencyStatusForTesting(std::nullopt);
    }

    // Runs the frames, then lets the check's worker thread finish so that its log line is in.
    void RunFor(float seconds) {
        app.RunFor(seconds);
        CrashReports::JoinWorkersForTesting();
    }
};

// An unavailable status makes the check visible in the log, so the 2 s wait can be seen.
TEST_F(CrashReportStartupTest, ChecksOnlyAfterTwoSecondsAndThenSurvivesSceneLoads) {
    CrashReports::SetDependencyStatusForTesting(DependencyStatus::UnavailableUpdating);
    auto* startup = platform::CreateObject("CrashReports")->AddComponent<CrashReportStartup>();
    const std::string error = "Could not resolve all service dependencies: UnavailableUpdating";

    RunFor(1.9f);
    EXPECT_FALSE(app.Log().Has(error)) << "checked before the 2 s wait was over";
    EXPECT_FALSE(startup->Owner()->SurvivesSceneLoads()) << "marked before the wait was over";

    RunFor(0.2f);
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, error));
    EXPECT_TRUE(startup->Owner()->SurvivesSceneLoads());
}

// Obtaining the service's instance starts crash reporting. The instance lives for the process, so
// the test counts this run's request and checks the handler it leaves, which holds however often
// the test is repeated in one process.
TEST_F(CrashReportStartupTest, AvailableServicesStartCrashReporting) {
    const int before = CrashReports::InstanceRequestsForTesting();
    platform::CreateObject("CrashReports")->AddComponent<CrashReportStartup>();
    RunFor(1.9f);
    EXPECT_EQ(CrashReports::InstanceRequestsForTesting(), before) << "started before the 2 s wait was over";
    RunFor(0.2f);
    EXPECT_EQ(CrashReports::InstanceRequestsForTesting(), before + 1);
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &current), 0);
    EXPECT_TRUE(current.sa_flags & SA_SIGINFO) << "the crash handler is installed";
    EXPECT_NE(current.sa_sigaction, nullptr);
    EXPECT_EQ(app.Log().Count(LogLevel::Error), 0u);
}

// A screen left within the 2 s takes crash reporting with it for the run.
TEST_F(CrashReportStartupTest, ObjectGoneBeforeTheWaitChecksNothing) {
    CrashReports::SetDependencyStatusForTesting(DependencyStatus::UnavailableOther);
    platform::SceneObject* object = platform::CreateObject("CrashReports");
    object->AddComponent<CrashReportStartup>();
    RunFor(1.0f);
    platform::Destroy(object);
    RunFor(2.0f);
    EXPECT_FALSE(app.Log().Contains("Could not resolve all service dependencies"));
}

}  // namespace
