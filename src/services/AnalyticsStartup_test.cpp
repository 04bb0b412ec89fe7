/*
 * Runs the analytics start-up component in a headless app and compares the calls it makes on the
 * analytics service with the expected ones, for an available answer and for the unavailable ones.
 * The app comes first, then the recorder, then the component; frames are stepped by hand because
 * the dependency answer arrives a frame after it is asked for. The service is reached through
 * static functions, so the fixture resets it before and after each test.
 */
#include "services/AnalyticsStartup.h"

#include <gtest/gtest.h>

#include "platform/services/buildconfig.h"
#include "platform/core/log.h"
#include "platform/testing/headless_app.h"

namespace {

using platform::AnalyticsCall;
using platform::DependencyStatus;
using platform::LogLevel;
using platform::testing::HeadlessApp;

class AnalyticsStartupTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Analytics::ResetForTesting(); }
    void TearDown() override { platform::Analytics::ResetForTesting(); }
};

TEST_F(AnalyticsStartupTest, AvailableServicesGetTheFourSettingsInOrder) {
    HeadlessApp app;
    ASSERT_TRUE(app.Ok());
    // In place before the component exists, so that not even the first setting can slip past it.
    platform::AnalyticsRecorder recorder;
    auto* startup = platform::CreateObject("Analytics")->AddComponent<AnalyticsStartup>();
    EXPECT_FALSE(startup->analyticsInitialized);
    app.Step(1);  // starts and asks
    app.Step(1);  // the answer arrives on the frame loop
    EXPECT_EQ(startup->dependencyStatus, DependencyStatus::Available);
    EXPECT_TRUE(startup->analyticsInitialized);
    EXPECT_TRUE(startup->Owner()->SurvivesSceneLoads());

    using Kind = AnalyticsCall::Kind;
    // Listed in call order, since the loop below compares by index: user id and user property
    // swapped would fail at calls 1 and 2.
    const std::vector<AnalyticsCall> expected = {
        {Kind::Collection, "", "enabled"},
        {Kind::UserProperty, std::string(platform::Analytics::kSignUpMethodProperty),
         std::string(platform::buildconfig::kAnalyticsSignUpMethod)},
        {Kind::UserId, "", std::string(platform::buildconfig::kAnalyticsUserId)},
        {Kind::SessionTimeout, "", "1800"},
    };
    std::vector<AnalyticsCall> calls = recorder.Calls();
    // Fatal on purpose: the loop indexes `calls` up to the expected size and would read past the
    // end of a shorter list.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << "call " << i;
        EXPECT_EQ(calls[i].name, expected[i].name) << "call " << i;
        EXPECT_EQ(calls[i].value, expected[i].value) << "call " << i;
    }
    EXPECT_EQ(app.Log().Count(LogLevel::Error), 0u);
}

TEST_F(AnalyticsStartupTest, UnavailableServicesAreLoggedAndLeftAlone) {
    const DependencyStatus statuses[] = {
        DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableInvalid,
        DependencyStatus::UnavailableMissing,  DependencyStatus::UnavailablePermission,
        DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableUpdateRequired,
        DependencyStatus::UnavailableOther,
    };
    for (DependencyStatus status : statuses) {
        const std::string name = platform::DependencyStatusName(status);
        // Set before the app and the component are built, so that the check already finds this
        // status when it asks in its first frame.
        platform::Analytics::SetDependencyStatusForTesting(status);
        HeadlessApp app;
        ASSERT_TRUE(app.Ok());
        platform::AnalyticsRecorder recorder;
        auto* startup = platform::CreateObject("Analytics")->AddComponent<AnalyticsStartup>();
        // One frame to start and ask, one for the answer, and one to spare in which a late call
        // would still be recorded.
        app.Step(3);
        EXPECT_EQ(startup->dependencyStatus, status) << name;
        EXPECT_FALSE(startup->analyticsInitialized) << name;
        EXPECT_TRUE(recorder.Calls().empty()) << name << ": nothing is set on unavailable services";
        EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Could not resolve all service dependencies: " + name)) << name;
    }
}

}  // namespace
