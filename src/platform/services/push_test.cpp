/*
 * Checks what the push calls leave behind: entries in a recorder, one log line, and a permission
 * answer that arrives later. StartPush makes the six start-up calls; the tests then read the
 * recorder and the log, or run the frame phase to fetch the posted answer.
 */
#include <gtest/gtest.h>

#include "platform/services/buildconfig.h"
#include "platform/core/framehooks.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace platform {
namespace {

// The game controller's start-up, in its order.
void StartPush() {
    PushNotifications::BeginInitialisation(buildconfig::kPushApplicationId);
    PushNotifications::SetNotificationOpenedHandler([](const PushNotificationOpened&) {});
    PushNotifications::SetSettings({});
    PushNotifications::FinishInitialisation();
    PushNotifications::SetInFocusDisplayMode(PushInFocusDisplay::Notification);
    PushNotifications::PromptForPermission([](PushPermission) {});
}

TEST(PushNotifications, StartUpCallsAreRecordedInOrderAndLoggedOnce) {
    // An earlier push call in this process may have used up the one-time log line, so the flag is
    // cleared before lines are counted.
    PushNotifications::ResetForTesting();
    PushRecorder recorder;
    LogCapture log;
    StartPush();
    StartPush();

    const std::vector<PushCall> once = {
        {"BeginInitialisation", std::string(buildconfig::kPushApplicationId)},
        {"SetNotificationOpenedHandler", ""},
        {"SetSettings", "autoPrompt=false,inAppLaunchAddress=false"},
        {"FinishInitialisation", ""},
        {"SetInFocusDisplayMode", "Notification"},
        {"PromptForPermission", ""},
    };
    std::vector<PushCall> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(recorder.Calls(), twice);

    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Push notifications are not available on this platform"));
    EXPECT_FALSE(log.Contains(std::string(buildconfig::kPushApplicationId))) << "identifiers are never logged";
    // Both prompts posted an answer; running them here keeps them from firing inside a later test.
    RunPostedCallbacks();
}

TEST(PushNotifications, PermissionIsAnsweredDeniedOnTheFrameLoop) {
    std::optional<PushPermission> answer;
    // The callback refers to a local, so it has to run before the test ends.
    PushNotifications::PromptForPermission([&](PushPermission p) { answer = p; });
    EXPECT_FALSE(answer.has_value()) << "never answered inside the call";
    RunFramePhase(FramePhase::Network);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, PushPermission::Denied);
}

}  // namespace
}  // namespace platform
