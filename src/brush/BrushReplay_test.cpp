/*
 * Paints strokes on the brush screen through a test app, saves, and checks that the replay record
 * read back from storage plays to the pixels the page shows. The fixture loads the app afresh for
 * each test and supplies the stroke, save and pixel comparison helpers. Tests that read the stored
 * record save first, because the save's companion is what produces it, while
 * BrushReplay::Shared().Current() and HasSteps() answer for the open page at once. The cases cover
 * reopening a page, folding a large record, a truncated record file and playback from the screen's
 * button.
 */
#include "brush/BrushReplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "brush/BrushTestSupport.h"
#include "platform/brushcanvas/brushpreset.h"
#include "platform/data/storage.h"
#include "shell/GlobalVariables.h"
#include "shell/ReplayButton.h"
#include "shell/ReplayPlayer.h"
#include "shell/ReplayPopUp.h"
#include "shell/ReplaySession.h"

namespace huebloom {
namespace {

using testing::BrushApp;
const std::filesystem::path kPicture = "Saves/brush_balloons.jpg";

class BrushReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::BrushOptions o;
        o.withGameController = true;
        b = std::make_unique<BrushApp>(o);
        b->Load();
        ASSERT_NE(b->Canvas(), nullptr);
    }
    void Line(platform::Vector2 from, platform::Vector2 to) { b->Stroke(BrushApp::Straight(from, to)); }
    // Waits up to a minute for the saves to finish, so a record loaded afterwards includes the
    // strokes before it. A failed ASSERT_TRUE leaves only this helper, and the calling test goes
    // on.
    void Save() { ASSERT_TRUE(b->Canvas()->FinishSaves(std::chrono::minutes(1))); }
    // The mean difference, in levels of 255, of the colour channels between the record's last frame
    // and the page shown.
    double MeanError(const ReplayRecord& record) {
        ReplayPlayer player(record);
        player.ShowSteps(player.StepCount());
        const std::span<const uint8_t> shown = b->Canvas()->Composed()->GetRawTextureData();
        const std::span<const uint8_t> replayed = player.Pixels();
        EXPECT_EQ(shown.size(), replayed.size());
        // EXPECT_EQ does not stop the function, so this return keeps the loop from reading past
        // the shorter buffer. 255 is the largest possible mean and fails the callers' limit of 1.0
        // too.
        if (shown.size() != replayed.size()) return 255;
        double sum = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (i % 4 != 3) sum += std::abs(int{shown[i]} - int{replayed[i]});
        // Alpha is skipped, so three bytes in four are summed: 16 bytes hold 12 colour values,
        // which is 16 * 0.75.
        return sum / (static_cast<double>(shown.size()) * 0.75);
    }

    std::unique_ptr<BrushApp> b;
};

TEST_F(BrushReplayTest, LinesUndoAndClearReplayToThePageAndStillDoAfterItReopens) {
    Line({300, 400}, {1700, 500});
    b->Tool()->color = platform::Color(0.2f, 0.4f, 0.9f, 1.f);
    Line({400, 1000}, {1500, 900});
    ASSERT_TRUE(b->Canvas()->Undo());
    b->Canvas()->ClearCanvas();
    b->Tool()->SetBrush(platform::BrushKind::Crayon);
    Line({200, 200}, {1800, 1200});
    b->Canvas()->SetMirror({platform::MirrorKind::Vertical});
    Line({500, 700}, {900, 800});
    Save();

    std::optional<ReplayRecord> record = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(record);
    // Two lines, the undo, the clear, the crayon line and the mirrored line, whose two halves
    // count as one step. The comparison made for the page's opening must add none.
    ASSERT_EQ(6u, record->steps.size());
    EXPECT_EQ(ReplayStepKind::Undo, record->steps[2].kind);
    EXPECT_EQ(ReplayStepKind::Clear, record->steps[3].kind);
    EXPECT_TRUE(record->start.empty()) << "a page never painted before starts blank";
    // Changes within kTolerance are left out of the record, so the replay may differ slightly from
    // the page and an exact match is not asked for.
    EXPECT_LE(MeanError(*record), 1.0);
    EXPECT_TRUE(b->Painted(2048 - 700, 750)) << "the mirrored half is on the page";

    // Opened again from its JPEG, the page goes on recording without taking the JPEG's grain in.
    b->Load();
    // Current() also compares the reopened page with its record, so a step made by the opening is
    // already counted here and the next line may add only one more.
    const size_t before = BrushReplay::Shared().Current()->steps.size();
    Line({1000, 300}, {1000, 1100});
    Save();
    record = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(record);
    EXPECT_GE(record->steps.size(), 7u);
    EXPECT_LE(record->steps.size(), before + 1);
    EXPECT_LE(MeanError(*record), 1.0);
}

// The largest airbrush passes the record's bound within a dozen strokes: the save's companion folds
// the oldest into the starting picture, and the record still ends on the page.
TEST_F(BrushReplayTest, ARecordPastItsBoundIsFoldedWithItsSaveAndStillEndsOnThePage) {
    b->Tool()->SetBrush(platform::BrushKind::Airbrush);
    b->Tool()->SetSizeFraction(1);
    for (int i = 0; i < 14; ++i) {
        b->Tool()->color = platform::Color(0.1f + 0.06f * static_cast<float>(i), 0.5f, 0.9f - 0.05f * static_cast<float>(i), 1.f);
        // Six rows and three starting points repeat after six strokes: stroke 6 retraces stroke 0
        // from x 150 at y 200. Its new colour, red 0.46 instead of 0.1, still moves those pixels
        // and makes runs to record.
        const float y = 200 + static_cast<float>(i % 6) * 200;
        Line({150 + static_cast<float>(i % 3) * 60, y}, {1900, y + 80});
    }
    Save();
    EXPECT_TRUE(b->app->Log().Contains("oldest steps folded into its starting picture"));
    std::optional<ReplayRecord> record = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->start.empty());
    EXPECT_LT(record->steps.size(), 14u);
    EXPECT_LE(record->Encode().size(), ReplayRecord::kMaxBytes);
    EXPECT_LE(MeanError(*record), 1.0);
}

TEST_F(BrushReplayTest, ACutRecordDisablesTheReplayWithAWarningAndThePageStillOpens) {
    Line({300, 400}, {1700, 500});
    Save();
    const std::filesystem::path recordPath = ReplaySession::RecordPathFor(kPicture);
    std::optional<std::string> bytes = platform::Storage::ReadFile(recordPath, ReplaySession::kMaxReadBytes);
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() / 2);
    ASSERT_TRUE(platform::Storage::WriteFileAtomic(recordPath,
                                                   std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size())));

    // Clears earlier messages so that only the reload can satisfy the check below.
    b->app->Log().Clear();
    b->Load();
    EXPECT_TRUE(b->app->Log().Contains("replay record")) << "the reader says why";
    EXPECT_FALSE(ReplaySession::LoadFor(kPicture));
    // Halfway along the line from (300, 400) to (1700, 500).
    EXPECT_TRUE(b->Painted(1000, 450)) << "the page opens as it was saved";
    EXPECT_EQ(0u, BrushReplay::Shared().Current()->steps.size()) << "the next record starts from the page as it opened";
}

TEST_F(BrushReplayTest, TheScreensButtonPlaysTheLinesToThePage) {
    // The opening's queued comparison is deliberately not counted by HasSteps(), so this holds
    // before any save.
    EXPECT_FALSE(BrushReplay::Shared().HasSteps()) << "a page just opened has nothing to play yet";
    Line({300, 400}, {1700, 500});
    EXPECT_TRUE(BrushReplay::Shared().HasSteps()) << "a line has, before its save's worker reaches it";
    Line({400, 1000}, {1500, 900});
    auto* button = GlobalVariables::FindObjectWithComponent<ReplayButton>("Button_Replay");
    ASSERT_NE(button, nullptr);
    button->Play();
    b->app->Step(2);
    ReplayPopUp* popUp = ReplayPopUp::Instance.Get();
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(popUp->Player(), nullptr);
    popUp->SetSpeed(16);
    // At speed 16 a Duration() of 8 plays out in 0.5; the extra 0.1 lets the last step be reached.
    b->app->RunFor(popUp->Player()->Duration() / 16 + 0.1f);
    EXPECT_EQ(popUp->Player()->StepCount(), popUp->Player()->ShownSteps());
    EXPECT_TRUE(b->app->Log().Contains("The replay has reached its last step"));
}

}  // namespace
}  // namespace huebloom
