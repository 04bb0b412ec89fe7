/*
 * Runs the event functions while an AnalyticsRecorder is alive and compares what it captured with
 * literal expected texts. The first test walks a table of actions, and the second logs one event
 * after collection has been switched off. Both begin by resetting Analytics, whose settings are
 * reached through static calls and so could carry over between tests.
 */
#include "services/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/services/services.h"

namespace {

using platform::AnalyticsCall;

// The whole catalogue: every action the app reports, the event it logs and its "type" text.
TEST(AnalyticsEvents, CatalogueLogsOneEventWithItsTypeForEveryAction) {
    struct Row {
        // Used only to identify the row in failure messages.
        const char* action;
        // Holds the call back until the loop runs it; building the table logs nothing.
        std::function<void()> log;
        const char* event;
        const char* type;
    } rows[] = {
        {"main menu: Brush", [] { AnalyticsEvents::LogLevelSelection("Brush"); }, "Level_Selection", "Brush"},
        {"main menu: Bucket", [] { AnalyticsEvents::LogLevelSelection("Bucket"); }, "Level_Selection", "Bucket"},
        {"main menu: Pixel", [] { AnalyticsEvents::LogLevelSelection("Pixel"); }, "Level_Selection", "Pixel"},
        {"main menu: Splash", [] { AnalyticsEvents::LogLevelSelection("Splash"); }, "Level_Selection", "Splash"},
        {"brush gallery, first picture", [] { AnalyticsEvents::LogArtSelection("Brush", 1); }, "Art_Selection", "Brush_1"},
        {"bucket gallery, tenth picture", [] { AnalyticsEvents::LogArtSelection("Bucket", 10); }, "Art_Selection", "Bucket_10"},
        {"pixel gallery, first icon", [] { AnalyticsEvents::LogPixelArtSelection(1); }, "Art_Selection", "Pixel_1"},
        {"pixel gallery, twelfth icon", [] { AnalyticsEvents::LogPixelArtSelection(12); }, "Art_Selection", "Pixel_12"},
        {"share from the brush screen", [] { AnalyticsEvents::LogShareClick("Brush"); }, "Share_Click", "Brush_Share_Image"},
        {"share from the bucket screen", [] { AnalyticsEvents::LogShareClick("Bucket"); }, "Share_Click", "Bucket_Share_Image"},
        {"share from the pixel screen", [] { AnalyticsEvents::LogShareClick("Pixel"); }, "Share_Click", "Pixel_Share_Image"},
        {"share the app", [] { AnalyticsEvents::LogShareAppClick(); }, "ShareApp_Click", "HomeShareClicked"},
        {"rate-us opened from the settings", [] { AnalyticsEvents::LogRateOpen("Setting"); }, "Rate_Open", "Setting"},
        {"rate-us opened on return", [] { AnalyticsEvents::LogRateOpen("Back_Click"); }, "Rate_Open", "Back_Click"},
        {"rate with three stars", [] { AnalyticsEvents::LogRateSubmit(3); }, "Rate_Submit", "Star_3"},
        {"rate without choosing stars", [] { AnalyticsEvents::LogRateSubmit(5); }, "Rate_Submit", "Star_5"},
        {"no thanks", [] { AnalyticsEvents::LogRateCancel(); }, "Rate_Cancel", "Rating_Cancel"},
    };
    platform::Analytics::ResetForTesting();
    for (const Row& row : rows) {
        // Created anew for each row and before the call, so the counts below concern this row
        // alone.
        platform::AnalyticsRecorder recorder;
        row.log();
        std::vector<AnalyticsCall> events = recorder.Events();
        // ASSERT rather than EXPECT, because events[0] is read next and would be out of bounds on
        // an empty vector. A failure here ends the test and skips the remaining rows.
        ASSERT_EQ(events.size(), 1u) << row.action;
        EXPECT_EQ(events[0].name, row.event) << row.action << ": expected " << row.event << ", actual " << events[0].name;
        EXPECT_EQ(events[0].value, row.type) << row.action << ": expected " << row.type << ", actual " << events[0].value;
        // Events() already held one entry, so a total of one call means nothing else was recorded
        // beside the event.
        EXPECT_EQ(recorder.Calls().size(), 1u) << row.action << ": an event changes no setting";
    }
}

// Events are logged whether or not the analytics start-up succeeded.
TEST(AnalyticsEvents, EventsAreLoggedWithCollectionOff) {
    platform::Analytics::ResetForTesting();
    platform::Analytics::SetCollection(platform::AnalyticsCollection::Disabled);
    platform::AnalyticsRecorder recorder;
    AnalyticsEvents::LogRateCancel();
    EXPECT_TRUE(recorder.HasEvent("Rate_Cancel", "Rating_Cancel"));
    // Keeps the Disabled setting from reaching later tests. The check above is an EXPECT, so this
    // line still runs when it fails.
    platform::Analytics::ResetForTesting();
}

}  // namespace
