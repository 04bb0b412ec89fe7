/*
 * Paints real sessions on a bucket page and checks that the recorded steps rebuild the same
 * pixels, in memory, in the replay popup and after saving and loading. Most tests call Open, paint
 * at the two points it finds, save through ModeHooks and compare LastFrame with the canvas. The
 * later ones cover the exported WebP and GIF files, and records that do not match their picture or
 * are cut short.
 */
#include "bucket/BucketReplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bucket/BucketHistory.h"
#include "bucket/BucketTestSupport.h"
#include "bucket/FillStyles.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/media/animation.h"
#include "platform/ui/progressbar.h"
#include "platform/input/input.h"
#include "shell/GlobalVariables.h"
#include "shell/ModeHooks.h"
#include "shell/ReplayButton.h"
#include "shell/ReplayPlayer.h"
#include "shell/ReplayPopUp.h"
#include "shell/ReplaySession.h"

namespace huebloom {
namespace {

using platform::Color32;
using testing::BucketApp;

constexpr Color32 kRed{230, 40, 40, 255};
constexpr Color32 kBlue{40, 80, 220, 255};
constexpr Color32 kGreen{60, 200, 90, 255};
// Relative to the data folder; the record lies beside it under the same name with the ending
// .replay.
const std::filesystem::path kPicture = "Saves/bucket_garden.jpg";

class BucketReplayTest : public ::testing::Test {
protected:
    void Open(std::optional<std::filesystem::path> dataDir = std::nullopt) {
        testing::BucketOptions o;
        o.withGameController = true;
        o.dataDir = dataDir;
        // The new app is built before the assignment destroys an old one, so a test that opens
        // twice resets b first.
        b = std::make_unique<BucketApp>(o);
        b->LoadBucket();
        ASSERT_NE(b->Canvas(), nullptr);
        // Looked up afresh at each Open, as the points come from the page just loaded.
        sky = b->InsidePixelNear(512, 650);
        ground = b->InsidePixelNear(60, 40);
    }
    void FillWith(Color32 c, std::pair<int, int> at) { b->FillWith(c, at); }
    // Fills, an undo, a clear, more fills, an undo and a redo.
    void PaintASession() {
        FillWith(kRed, sky);
        FillWith(kBlue, ground);
        // Takes back the blue fill just before the clear, so the record has to carry an undo from
        // before the page was whitened.
        BucketHistory::Instance->Undo();
        ModeHooks::Clear(PaintType::Bucket);
        FillWith(kGreen, sky);
        FillWith(kRed, ground);
        FillWith(kBlue, sky);
        BucketHistory::Instance->Undo();
        BucketHistory::Instance->Redo();
    }
    std::vector<uint8_t> LastFrame(const ReplayRecord& record) {
        ReplayPlayer player(record);
        // Goes straight to the end, with no playing time involved.
        player.ShowSteps(player.StepCount());
        // Copied out because the player, and the pixels it owns, are gone once this returns.
        return {player.Pixels().begin(), player.Pixels().end()};
    }

    std::unique_ptr<BucketApp> b;
    std::pair<int, int> sky, ground;
};

TEST_F(BucketReplayTest, TheSavedRecordReplaysToTheCanvasByteForByte) {
    Open();
    PaintASession();
    ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));

    std::optional<ReplayRecord> record = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(record);
    // Two fills, undo, clear, three fills, undo, redo: 2 + 1 + 1 + 3 + 1 + 1 = 9, which puts the
    // clear at index 3 and the second undo at index 7. An undo adds a step of its own and does not
    // remove the fill it takes back.
    EXPECT_EQ(9u, record->steps.size());
    EXPECT_EQ(ReplayStepKind::Clear, record->steps[3].kind);
    EXPECT_EQ(ReplayStepKind::Undo, record->steps[7].kind);
    EXPECT_EQ(sky.first, record->steps[0].seedX) << "a fill keeps where its tap landed";
    EXPECT_EQ(sky.second, record->steps[0].seedY);
    EXPECT_TRUE(record->start.empty()) << "a page never painted before starts blank";
    // The buffers are compared exactly; this works because the record stores the pixels each step
    // left, not instructions for painting them again.
    EXPECT_EQ(b->Canvas()->pixels, LastFrame(*record));
}

// Styled fills write more than one colour: the record reads their pixels back and names the style,
// and the undo history behind it still takes a styled fill back and does it again.
TEST_F(BucketReplayTest, StyledFillsReplayByteForByteAndStillUndo) {
    Open();
    FillWith(kRed, sky);
    const auto styled = [&](const char* style, Color32 c, std::pair<int, int> at) {
        // Calls the canvas directly, since a style has to be passed along with the point and the
        // colour.
        b->Canvas()->ApplyFill({at.first, at.second, c, *Tintwork::FillStyle::FromName(style, 7)});
        b->app->Step();
    };
    styled("linear", kBlue, sky);
    styled("glitter", kGreen, ground);
    // Taken before the undo and redo pair, which must lead back to exactly these bytes.
    const std::vector<uint8_t> painted = b->Canvas()->pixels;
    BucketHistory::Instance->Undo();
    BucketHistory::Instance->Redo();
    EXPECT_EQ(painted, b->Canvas()->pixels) << "the styled fill came back exactly";
    ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));
    std::optional<ReplayRecord> record = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(record);
    // The solid fill, two styled fills, the undo and the redo.
    ASSERT_EQ(5u, record->steps.size());
    // A solid fill leaves the style empty, which is also what makes EndFill take the SolidRuns
    // path.
    EXPECT_EQ("", record->steps[0].style);
    EXPECT_EQ("linear", record->steps[1].style);
    EXPECT_EQ("glitter", record->steps[2].style);
    EXPECT_EQ(b->Canvas()->pixels, LastFrame(*record));
}

TEST_F(BucketReplayTest, ThePopUpPlaysFromTheScreensButtonToTheSamePageAndBackClosesIt) {
    Open();
    PaintASession();
    auto* button = GlobalVariables::FindObjectWithComponent<ReplayButton>("Button_Replay");
    ASSERT_NE(button, nullptr);
    button->Play();
    // The popup is looked up only after these frames, which give it time to appear.
    b->app->Step(2);
    ReplayPopUp* popUp = ReplayPopUp::Instance.Get();
    ASSERT_NE(popUp, nullptr);
    b->app->RunFor(1.0f);
    ASSERT_NE(popUp->Player(), nullptr);
    EXPECT_LT(popUp->Player()->ShownSteps(), popUp->Player()->StepCount()) << "it builds up, not all at once";
    popUp->SetSpeed(16);
    // A Duration of 8 would need 8 / 16 = 0.5 seconds at this speed; the extra 0.1 is slack on top
    // of the second already played.
    b->app->RunFor(popUp->Player()->Duration() / 16 + 0.1f);
    EXPECT_FALSE(popUp->Playing());
    EXPECT_EQ(popUp->Player()->StepCount(), popUp->Player()->ShownSteps());
    const auto shown = popUp->Player()->Pixels();
    // The form of std::equal with both end iterators also fails when the two buffers differ in
    // length.
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), b->Canvas()->pixels.begin(), b->Canvas()->pixels.end()));

    platform::Input::InjectBack();
    b->app->RunFor(PopUp::kCloseSeconds + 0.1f);
    EXPECT_EQ(ReplayPopUp::Instance.Get(), nullptr);
    // BucketHistory ignores the undo keys while this flag is set, so a flag left on would keep
    // them dead after closing.
    EXPECT_FALSE(GlobalVariables::isPopUpOpen);
}

// The popup opening over the page, playing, pausing and closing: every frame drawn only where it
// changed is the frame drawn whole.
TEST_F(BucketReplayTest, ThePopUpsFramesDrawnOnlyWhereTheyChangeMatchFramesDrawnWhole) {
    const std::vector<size_t> differ = testing::FramesThatDifferFromWholeFrames([&](const std::function<void()>& record) {
        // Destroys the earlier app before Open builds the next, so a repeated run of this lambda
        // starts from a fresh page and paints the same session.
        b.reset();
        Open();
        PaintASession();
        auto* button = GlobalVariables::FindObjectWithComponent<ReplayButton>("Button_Replay");
        ASSERT_NE(button, nullptr);
        button->Play();
        // The comma keeps both calls in the loop body: one frame is recorded after each step. The
        // first 40 frames cover the popup opening and starting to play.
        for (int i = 0; i < 40; ++i) b->app->Step(), record();
        ReplayPopUp* popUp = ReplayPopUp::Instance.Get();
        ASSERT_NE(popUp, nullptr);
        popUp->SetSpeed(4);
        for (int i = 0; i < 30; ++i) b->app->Step(), record();
        popUp->TogglePlay();
        for (int i = 0; i < 5; ++i) b->app->Step(), record();
        popUp->OnCloseButtonClicked();
        // Recording goes on through the closing, so the frames in which the page is uncovered are
        // compared too.
        for (int i = 0; i < 40; ++i) b->app->Step(), record();
        EXPECT_EQ(ReplayPopUp::Instance.Get(), nullptr);
    });
    // Comparing with an empty list makes a failure print which frames differ.
    EXPECT_EQ(differ, std::vector<size_t>{});
}

TEST_F(BucketReplayTest, TheExportSharesAnAnimatedWebPOfThePageWithItsOutline) {
    Open();
    PaintASession();
    GlobalVariables::FindObjectWithComponent<ReplayButton>("Button_Replay")->Play();
    b->app->Step(2);
    ReplayPopUp* popUp = ReplayPopUp::Instance.Get();
    ASSERT_NE(popUp, nullptr);
    popUp->Export();
    // Checked before another frame runs: the export has to count as started as soon as Export
    // returns.
    ASSERT_TRUE(popUp->Exporting());
    platform::SceneObject* bar = popUp->exportBarArea.Get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(1, bar->ChildCount());
    EXPECT_NE(bar->Child(0)->GetComponent<platform::ProgressBar>(), nullptr) << "a progress bar shows while it encodes";
    // Bounded by frames: the encode runs on a worker, each frame polls it.
    for (int frame = 0; frame < 20000 && popUp->Exporting(); ++frame) b->app->Step();
    // If the frame limit above ran out, the export is still going and the test stops here instead
    // of reading an unfinished file.
    ASSERT_FALSE(popUp->Exporting());
    EXPECT_TRUE(b->app->Log().Contains("The replay was exported: "));

    const std::filesystem::path file = b->DataPath("exports/Replay.webp");
    ASSERT_TRUE(std::filesystem::exists(file)) << "the desktop share sheet puts it in exports/";
    // Computed once, because the WebP and the GIF are both expected to have this size.
    const auto size = platform::FitAnimationSize(PaintSetUp::kPageWidth, PaintSetUp::kPageHeight, 480);
    // An independent reader of the file (Debian's webp tools).
    if (std::system("command -v webpmux >/dev/null 2>&1") == 0) {
        // Reached only where webpmux is installed; elsewhere the test goes on without this second
        // reader.
        std::string info;
        // If the pipe cannot be opened, info stays empty and the checks below fail instead of
        // passing unnoticed.
        if (FILE* pipe = ::popen(("webpmux -info '" + file.string() + "'").c_str(), "r")) {
            char buffer[4096];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
            ::pclose(pipe);
        }
        EXPECT_NE(info.find("Canvas size: " + std::to_string(size.width) + " x " + std::to_string(size.height)),
                  std::string::npos)
            << info;
        EXPECT_NE(info.find("Features present: animation"), std::string::npos) << info;
    }

    // The GIF button: the same replay as an animated GIF, read back by its own header.
    ASSERT_NE(popUp->exportGifButton.Get(), nullptr);
    // Goes through the button's click event, so its connection to the GIF export is tested as
    // well.
    popUp->exportGifButton->onClick.Invoke();
    for (int frame = 0; frame < 20000 && popUp->Exporting(); ++frame) b->app->Step();
    ASSERT_FALSE(popUp->Exporting());
    const std::string gif = platform::Storage::ReadFile("exports/Replay.gif").value_or("");
    // A GIF begins with a 6-byte signature and a 7-byte screen descriptor, 13 bytes in all; the
    // indexing below needs them present.
    ASSERT_GE(gif.size(), 13u);
    EXPECT_EQ("GIF89a", gif.substr(0, 6));
    // Width and height are 16-bit values with the low byte first: bytes 224 and 1 give 224 + 256 =
    // 480. The casts keep a byte above 127 from turning negative where char is signed.
    EXPECT_EQ(size.width, static_cast<uint8_t>(gif[6]) | static_cast<uint8_t>(gif[7]) << 8);
    EXPECT_EQ(size.height, static_cast<uint8_t>(gif[8]) | static_cast<uint8_t>(gif[9]) << 8);
    EXPECT_NE(gif.find("NETSCAPE2.0"), std::string::npos) << "it loops as an animation";
}

TEST_F(BucketReplayTest, ARecordIsOnlyEverReplayedAgainstAPictureItMade) {
    Open();
    FillWith(kRed, sky);
    ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));
    FillWith(kBlue, ground);
    // Encodes the page with the red and blue fills but writes nothing, so the picture on disk
    // still shows red alone.
    std::optional<BucketSaveImages> images = b->SetUp()->EncodeSave();
    ASSERT_TRUE(images);
    // A record newer than the page on disk (its page's write failed): it replays the page on disk.
    BucketHistory::Instance->Replay().Session().SaveAfter(images->page);
    std::optional<ReplayRecord> record = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(record);
    EXPECT_EQ(1u, record->steps.size()) << "the record as of the page on disk, the fill after it left out";

    // A page newer than its record (the app died between the two writes): no replay at all.
    FillWith(kGreen, sky);
    images = b->SetUp()->EncodeSave();
    ASSERT_TRUE(images);
    // Writes the picture alone, bypassing the save that would update the record, so the green fill
    // is in the page but unknown to the record.
    ASSERT_TRUE(platform::Storage::WriteFileAtomic(kPicture, images->page));
    platform::LogCapture log;
    // The record knows the page with red and the page with red and blue; the one on disk matches
    // neither.
    EXPECT_FALSE(ReplaySession::LoadFor(kPicture));
    EXPECT_TRUE(log.Contains("was not made with the picture saved beside it"));
}

TEST_F(BucketReplayTest, ATruncatedRecordDisablesTheReplayWithAWarningAndThePageStillOpens) {
    Open();
    FillWith(kRed, sky);
    ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));
    // Remembered now, because the app it is read from is destroyed before the comparison.
    const Color32 red = b->PixelAt(sky.first, sky.second);
    // The test app deletes its own temporary folder when it goes: keep a copy to open again.
    const std::filesystem::path data = b->app->DataDir().string() + "-again";
    std::filesystem::copy(b->app->DataDir(), data, std::filesystem::copy_options::recursive);
    // The first app goes before the copy is damaged and opened by a second one.
    b.reset();

    const std::filesystem::path record = data / "Saves/bucket_garden.replay";
    std::filesystem::resize_file(record, std::filesystem::file_size(record) / 2);
    // Has to exist before Open, since the warning is expected while the page loads.
    platform::LogCapture log;
    Open(data);
    EXPECT_TRUE(b->SetUp()->PageReady());
    // A tolerance of 3 is allowed because the page was saved as a JPEG, which does not keep
    // colours exactly.
    EXPECT_TRUE(testing::Near(red, b->PixelAt(sky.first, sky.second), 3));
    EXPECT_TRUE(log.Contains("The replay record 'Saves/bucket_garden.replay' is damaged or cut short"));
    EXPECT_FALSE(ReplaySession::LoadFor(kPicture));

    // The next save starts a record from the page as it opened.
    FillWith(kBlue, ground);
    ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));
    std::optional<ReplayRecord> fresh = ReplaySession::LoadFor(kPicture);
    ASSERT_TRUE(fresh);
    // Unlike a blank page, this one opened with paint on it that no step explains, so the record
    // must carry the starting pixels.
    EXPECT_FALSE(fresh->start.empty());
    // Exact again despite the JPEG: the record starts from the pixels as they were loaded, and the
    // blue fill is replayed on top of them.
    EXPECT_EQ(b->Canvas()->pixels, LastFrame(*fresh));
    // The app is closed before the folder it works in is deleted.
    b.reset();
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace huebloom
