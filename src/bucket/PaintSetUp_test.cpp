/*
 * Drives the bucket screen end to end in a test app and checks what the user would get: the pixels
 * on the canvas, the JPEG files in the data folder, the adverts, the shares and the log. Most
 * tests go through the fixture, which starts an app, loads the bucket scene and picks two pixels
 * in different regions; a test that needs a file or a page selection in place first calls Fresh,
 * prepares it and loads the scene itself. Time moves only as the tests run frames, so the canvas'
 * 0.5 s, the page's 0.6 s and the banner's 1.5 s can be stepped through exactly. Colours that have
 * been through a file are compared with a tolerance, colours straight from the canvas exactly.
 */
#include "bucket/PaintSetUp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bucket/BucketTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "platform/services/ads.h"
#include "platform/media/codecs.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/data/storage.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/image.h"
#include "shell/IconButtonController.h"
#include "shell/ModeHooks.h"
#include "shell/SaveKeeper.h"

namespace huebloom {
namespace {

using platform::Color32;
using testing::BucketApp;
using testing::BucketOptions;
using testing::Near;
using testing::ToText;

constexpr Color32 kWhite{255, 255, 255, 255};
// Relative to the data folder: Storage and SaveKeeper take it as it stands, while std::filesystem
// calls need DataPath around it. The name must match the garden page's uniqueId, from which
// SaveFilePath and IconFilePath build theirs.
constexpr const char* kSave = "Saves/bucket_garden.jpg";
constexpr const char* kIcon = "icons/bucket_garden.jpg";
// JPEG at quality 100 without subsampling keeps flat colours within a step or two.
constexpr int kJpegTolerance = 3;

// Reads four bytes at (x + y * width) * 4, so in a 1024-wide picture pixel (10, 2) starts at byte
// 8232. Nothing checks the range: x and y must lie inside the decoded picture, whose width may
// differ from the canvas'.
Color32 FileColor(const platform::DecodedImage& image, int x, int y) {
    Color32 c;
    std::memcpy(&c, &image.rgba[(static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(image.width)) * 4], 4);
    return c;
}

// Encodes with the same layout, row order and quality as the controller's own saves, so the result
// differs from a real save in nothing but its size and its single colour. JPEG has no alpha, so
// the alpha given here is not kept.
std::vector<uint8_t> SolidJpeg(int width, int height, Color32 color) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &color, 4);
    return *platform::EncodeJpeg(rgba, width, height, platform::PixelLayout::Rgba, platform::RowOrder::BottomUp, 100);
}

// Makes no folder, unlike WriteData, so it suits a file whose folder an earlier save has already
// created. A failed ASSERT here leaves this helper but not the test that called it.
void WriteDataNow(const std::string& relative, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(platform::Storage::WriteFileAtomic(relative, bytes));
}

void WriteData(const BucketApp& b, const std::string& relative, const std::vector<uint8_t>& bytes) {
    // A fresh app may have no Saves folder yet. The file has to be in place before the scene
    // loads, because the page reads its save once, about 0.6 s after the screen opens.
    std::filesystem::create_directories(b.DataPath(relative).parent_path());
    ASSERT_TRUE(platform::Storage::WriteFileAtomic(relative, bytes));
}

// The exit and clear pop-ups are opened through b->controller, so tests that use them, or that
// look for the message popup, start the app with these options.
BucketOptions WithController() {
    BucketOptions o;
    o.withGameController = true;
    return o;
}

// The garden page opened from its gallery, with two pixels in different regions: the sky (filled by
// the tests) and the ground.
class BucketPageTest : public ::testing::Test {
protected:
    // One app at a time: the old one goes before the new one starts.
    void Fresh(BucketOptions options = {}) {
        // Assigning straight from make_unique would build the new app while the old one still
        // existed, since the old object is destroyed last in such an assignment.
        b.reset();
        b = std::make_unique<BucketApp>(options);
    }
    // Fills in sky and ground, so a test that calls Fresh alone must find its own pixels. The
    // ASSERTs here end Open and mark the test failed, but the calling test still runs on.
    void Open(BucketOptions options = {}) {
        Fresh(options);
        ASSERT_TRUE(b->app->Ok());
        b->LoadBucket();
        ASSERT_NE(b->Canvas(), nullptr);
        ASSERT_EQ(1024, b->Canvas()->texWidth);
        // Row 0 is at the bottom: of 724 rows, 650 is near the top of the picture and 40 near its
        // foot.
        sky = b->InsidePixelNear(512, 650);
        ground = b->InsidePixelNear(60, 40);
    }
    // Read from the canvas, so the tests hold whatever fill colour the scene sets. It needs a
    // living app, which is why tests keep a copy before they quit or reload.
    Color32 FillColour() const { return b->Canvas()->paintColor; }
    // Needs an app started with WithController. The save happens as the popup opens, and the short
    // run gives it the frames to do so.
    void OpenExitConfirmation() {
        b->controller->OpenPopUp("ExitPopUp");
        b->app->RunFor(0.1f);
    }

    std::unique_ptr<BucketApp> b;
    std::pair<int, int> sky, ground;
};

TEST_F(BucketPageTest, OpensWhiteUnderTheOutlineAfterTheCanvasHasInitialised) {
    Fresh();
    b->app->LoadScene("5.Bucket");
    // Stops between the two delays: the canvas has initialised at 0.5 s, and OutlineRoutine, which
    // sets the mask, is still waiting for 0.6 s.
    b->app->RunFor(0.55f);
    Tintwork::Tintwork* canvas = b->Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->MaskPixels().empty()) << "the page is set up at 0.6 s, after the canvas' own 0.5 s";
    EXPECT_TRUE(canvas->Owner()->Child(0)->ActiveSelf()) << "the outline is shown from the first frame";
    EXPECT_EQ(platform::FilterMode::Point, canvas->filterMode);
    EXPECT_TRUE(canvas->useMaskLayerOnly);
    EXPECT_FALSE(canvas->canDrawOnBlack);
    // OnStart asks for the interstitial at once; the banner waits in a routine of its own, so the
    // two are checked at different times.
    EXPECT_EQ(1, platform::Ads::Requests(platform::AdKind::Interstitial));

    // Now at 0.65 s, past the page's 0.6 s: both the mask and the colour layer should have
    // arrived.
    b->app->RunFor(0.1f);
    ASSERT_EQ(1024, canvas->texWidth);
    ASSERT_EQ(724, canvas->texHeight);
    EXPECT_EQ(1024u * 724u * 4u, canvas->MaskPixels().size());
    for (size_t i = 0; i < canvas->pixels.size(); i += 4) {
        Color32 c;
        std::memcpy(&c, &canvas->pixels[i], 4);
        // ASSERT rather than EXPECT, so one wrong pixel ends the test instead of up to 741,376 of
        // them being reported.
        ASSERT_EQ(kWhite, c) << "pixel " << i / 4 << " is " << ToText(c);
    }

    EXPECT_EQ(0, platform::Ads::Requests(platform::AdKind::Banner));
    // 0.55 + 0.1 + 0.9 = 1.55 s since the scene was loaded, just past the banner's 1.5 s.
    b->app->RunFor(0.9f);
    EXPECT_EQ(1, platform::Ads::Requests(platform::AdKind::Banner)) << "the banner is asked for 1.5 s after the start";
}

// Slow frames (a loaded phone, a browser tab) can end the canvas' 0.5 s and the page set-up's 0.6 s
// in one frame; the page must still arrive after the canvas has made its texture, not be replaced.
TEST_F(BucketPageTest, SlowFramesStillOpenThePageWhiteUnderItsOutline) {
    // At 0.25 s the delays end on different frames, the second (0.5 s) and the third (0.75 s). At
    // 0.3 s both can end on the second, at 0.6 s, and then the wait for Initialised() in
    // OutlineRoutine has to keep the order.
    for (float frameTime : {0.1f, 0.25f, 0.3f, 0.55f}) {
        BucketOptions options;
        options.frameTime = frameTime;
        Fresh(options);
        b->LoadBucket();
        b->app->RunFor(2.0f);
        Tintwork::Tintwork* canvas = b->Canvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(1024, canvas->texWidth) << "frames of " << frameTime << " s";
        // A full-size mask shows that the outline was handed over; the white first pixel below
        // shows that the colour layer is the page and not the canvas' own texture.
        ASSERT_EQ(1024u * 724u * 4u, canvas->MaskPixels().size()) << "frames of " << frameTime << " s";
        Color32 c;
        std::memcpy(&c, &canvas->pixels[0], 4);
        EXPECT_EQ(kWhite, c) << "frames of " << frameTime << " s: the first pixel is " << ToText(c);
    }
}

// Outside the page's rounded frame is no part of the picture: taps there colour nothing, while the
// screen shows the page's sharp outline drawing over the colours.
TEST_F(BucketPageTest, TheMarginOutsideTheFrameTakesNoColour) {
    Open();
    // The whole layer is kept, not just the tapped pixels: a tap in the margin that leaked into
    // some other region would leave its own pixel white and still be caught.
    const std::vector<uint8_t> before = b->Canvas()->pixels;
    struct Case {
        const char* where;
        int x, y;  // colour-layer pixels, row 0 at the bottom
    };
    const Case cases[] = {
        {"bottom-left corner", 3, 3},  {"outside the rounded top-left corner", 22, 700},
        {"above the frame", 512, 719}, {"right of the frame", 1019, 360},
        {"below the frame", 300, 6},
    };
    // The page is not reopened between cases, so a tap that does colour something also makes the
    // cases after it fail. The first failure is the one to look at.
    for (const Case& c : cases) {
        b->TapPixel(c.x, c.y);
        EXPECT_EQ(kWhite, b->PixelAt(c.x, c.y)) << c.where;
        EXPECT_TRUE(b->Canvas()->pixels == before) << c.where << ": the tap coloured something";
    }
    // Without this a canvas that ignored all taps would pass the cases above.
    b->TapPixel(sky.first, sky.second);
    EXPECT_EQ(FillColour(), b->PixelAt(sky.first, sky.second)) << "inside the frame a tap still fills";

    const auto* outline = b->Canvas()->Owner()->Child(0)->GetComponent<platform::Image>();
    ASSERT_TRUE(outline && outline->sprite && outline->sprite->texture);
    // The mask is 1024 wide, so a width of 2048 tells that the page's sharp drawing is on show and
    // not the mask itself.
    EXPECT_EQ(2048, outline->sprite->texture->width());
    EXPECT_EQ(platform::FilterMode::Bilinear, outline->sprite->texture->filterMode);
}

TEST_F(BucketPageTest, TheExitConfirmationSavesColoursAndIconThatComeBackOnTheNextVisit) {
    Open(WithController());
    b->TapPixel(sky.first, sky.second);
    const Color32 fill = FillColour();
    ASSERT_EQ(fill, b->PixelAt(sky.first, sky.second));
    EXPECT_FALSE(std::filesystem::exists(b->DataPath(kSave))) << "nothing is written while painting";

    // The save runs through DoSaveChangesToDisk, which writes the page at the layer's own size and
    // then the 440 x 330 icon.
    OpenExitConfirmation();
    auto page = b->DecodeData(kSave);
    ASSERT_TRUE(page);
    EXPECT_EQ(1024, page->width);
    EXPECT_EQ(724, page->height);
    EXPECT_TRUE(Near(fill, FileColor(*page, sky.first, sky.second), kJpegTolerance))
        << ToText(FileColor(*page, sky.first, sky.second));
    EXPECT_TRUE(Near(kWhite, FileColor(*page, ground.first, ground.second), kJpegTolerance));
    auto icon = b->DecodeData(kIcon);
    ASSERT_TRUE(icon);
    EXPECT_EQ(440, icon->width);
    EXPECT_EQ(330, icon->height);
    // The axes scale separately, because 1024 x 724 and 440 x 330 have different proportions:
    // (512, 650) on the page becomes (220, 296) on the icon, rounded down.
    const int ix = sky.first * 440 / 1024, iy = sky.second * 330 / 724;
    EXPECT_TRUE(Near(fill, FileColor(*icon, ix, iy), kJpegTolerance)) << "icon pixel " << ToText(FileColor(*icon, ix, iy));

    // Leave and come back: the gallery's selection still names the page.
    b->app->LoadScene("5.Bucket");
    // Loading the scene does not wait for the page; 0.65 s takes it past the 0.6 s delay after
    // which the save is read. The colours now come from a JPEG, hence Near instead of an exact
    // match.
    b->app->RunFor(0.65f);
    EXPECT_TRUE(Near(fill, b->PixelAt(sky.first, sky.second), kJpegTolerance)) << ToText(b->PixelAt(sky.first, sky.second));
    EXPECT_TRUE(Near(kWhite, b->PixelAt(ground.first, ground.second), kJpegTolerance));
}

TEST_F(BucketPageTest, ClearingAndThenLeavingStoresAWhitePage) {
    Open(WithController());
    b->TapPixel(sky.first, sky.second);
    // Puts a coloured save on disk first, so that the next checks can tell a file left alone from
    // one that was never written.
    OpenExitConfirmation();
    b->SetUp()->ClearTexture();  // as the clear confirmation's Yes does (through the mode hooks)
    EXPECT_EQ(kWhite, b->PixelAt(sky.first, sky.second));
    auto before = b->DecodeData(kSave);
    ASSERT_TRUE(before);
    EXPECT_FALSE(Near(kWhite, FileColor(*before, sky.first, sky.second), kJpegTolerance))
        << "clearing leaves the save file alone";

    // An explicit save stores the white page. The rule that keeps the earlier save over a cleared
    // page sits in OnPause, which is not involved here.
    EXPECT_TRUE(ModeHooks::Save(PaintType::Bucket));
    auto after = b->DecodeData(kSave);
    ASSERT_TRUE(after);
    EXPECT_TRUE(Near(kWhite, FileColor(*after, sky.first, sky.second), kJpegTolerance))
        << ToText(FileColor(*after, sky.first, sky.second));
}

TEST_F(BucketPageTest, TheClearConfirmationReachesThePageThroughTheModeHooks) {
    Open(WithController());
    b->TapPixel(sky.first, sky.second);
    b->controller->OpenPopUp("ClearPopUp");
    // The popup needs some frames before its button can be found by name.
    b->app->RunFor(0.3f);
    auto* yes = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes");
    ASSERT_NE(yes, nullptr);
    yes->onClick.Invoke();
    // No frames are run after the click: the clear replaces the canvas' colour layer within the
    // call.
    EXPECT_EQ(kWhite, b->PixelAt(sky.first, sky.second));
}

// The user's colouring must survive the app going away without the exit confirmation.
TEST_F(BucketPageTest, GoingToTheBackgroundOrQuittingSavesTheColouring) {
    struct Case {
        const char* name;
        std::function<void(BucketApp&)> leave;
    };
    const std::vector<Case> cases = {
        {"background", [](BucketApp& a) { a.app->app().SetPaused(true); }},
        {"quit", [](BucketApp& a) { a.app->Quit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // Folder and colour are copied while the app is running, because one of the cases quits it
        // before they are used.
        const std::filesystem::path data = b->app->DataDir();
        b->TapPixel(sky.first, sky.second);
        const Color32 fill = FillColour();
        c.leave(*b);
        auto page = platform::DecodeImageFile(data / kSave);
        ASSERT_TRUE(page);
        EXPECT_TRUE(Near(fill, FileColor(*page, sky.first, sky.second), kJpegTolerance));
        EXPECT_TRUE(std::filesystem::exists(data / kIcon));
    }
}

// SetUpQuadPaint remembers the layer's bytes as soon as the page is on the canvas, so
// HasUnsavedChanges finds no difference and OnPause goes no further than retrying kept saves.
TEST_F(BucketPageTest, AnUnchangedPageIsNotRewrittenWhenTheAppGoesToTheBackground) {
    Open();
    b->app->app().SetPaused(true);
    EXPECT_FALSE(std::filesystem::exists(b->DataPath(kSave)));
}

// A save whose page file could not be written is kept in memory, not trusted as written: the next
// chance (going to the background) writes it.
TEST_F(BucketPageTest, APageThatCouldNotBeWrittenStaysUnsavedAndIsRetried) {
    Open();
    b->TapPixel(sky.first, sky.second);
    const Color32 fill = FillColour();
    // A folder where the save file goes makes its write fail.
    std::filesystem::create_directories(b->DataPath(kSave));
    // The failed save still calls RememberSaved, because SaveKeeper now holds the encoded files.
    // From here the picture depends on that kept copy, not on the screen noticing a change.
    const BucketSaveResult failed = b->SetUp()->DoSaveChangesToDisk();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.pageWritten);
    EXPECT_TRUE(SaveKeeper::PendingBytes(kSave)) << "a failed write is not a save";

    // std::filesystem::remove deletes a folder only when it is empty, as this one is.
    std::filesystem::remove(b->DataPath(kSave));
    // HasUnsavedChanges is already false, so OnPause takes its early path and RetryPending writes
    // the bytes kept from the failed save; the layer is not encoded again.
    b->app->app().SetPaused(true);
    auto page = b->DecodeData(kSave);
    ASSERT_TRUE(page) << "leaving the foreground saves what the failed write lost";
    EXPECT_TRUE(Near(fill, FileColor(*page, sky.first, sky.second), kJpegTolerance));
    EXPECT_FALSE(SaveKeeper::HasPending());
    EXPECT_FALSE(b->SetUp()->HasUnsavedChanges());
}

TEST_F(BucketPageTest, AColouringSavedOnQuitIsThereAfterARestart) {
    Open();
    b->TapPixel(sky.first, sky.second);
    const Color32 fill = FillColour();
    b->app->Quit();
    // The test app deletes its own temporary folder when it goes: keep a copy as the restart's.
    const std::filesystem::path data = b->app->DataDir().string() + "-restart";
    // The copy has to be made after Quit, which writes the save, and before the reset, which
    // deletes the app's folder. It lies beside that folder, not in it, and so outlives it; the
    // last line of the test removes it.
    std::filesystem::copy(b->app->DataDir(), data, std::filesystem::copy_options::recursive);
    b.reset();

    BucketOptions again;
    again.dataDir = data;
    Fresh(again);
    b->LoadBucket();
    EXPECT_TRUE(Near(fill, b->PixelAt(sky.first, sky.second), kJpegTolerance)) << ToText(b->PixelAt(sky.first, sky.second));
    std::filesystem::remove_all(data);
}

// A save that cannot be used gives the blank page and a warning; it stays until the next save.
TEST_F(BucketPageTest, ADamagedSaveGivesTheBlankPageAndIsReplacedByTheNextSave) {
    const std::vector<uint8_t> good = SolidJpeg(1024, 724, {200, 30, 30, 255});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cases fail at different points: the 100 x 100 picture is a valid JPEG refused for its
    // size, while the empty file is read without trouble and fails when decoded. All end in the
    // same warning branch.
    const std::vector<Case> cases = {
        {"truncated JPEG", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"wrong size", SolidJpeg(100, 100, {200, 30, 30, 255})},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteData(*b, kSave, c.bytes);
        b->LoadBucket();
        const auto [x, y] = b->InsidePixelNear(512, 650);
        EXPECT_EQ(kWhite, b->PixelAt(x, y)) << ToText(b->PixelAt(x, y));
        // Both warnings, for an unreadable file and for a damaged one, begin with these words, so
        // the check does not depend on which was logged.
        EXPECT_TRUE(b->app->Log().Contains("Bucket save Saves/bucket_garden.jpg")) << "a warning names the file";
        EXPECT_EQ(0u, b->app->Log().Count(platform::LogLevel::Error));
        EXPECT_EQ(std::string(c.bytes.begin(), c.bytes.end()), *platform::Storage::ReadFile(kSave))
            << "the damaged file stays until the next save";

        b->TapPixel(x, y);
        ASSERT_TRUE(b->SetUp()->DoSaveChangesToDisk());
        auto saved = b->DecodeData(kSave);
        ASSERT_TRUE(saved);
        // No starting file decodes to a width of 1024, so this shows the damaged one was really
        // replaced.
        EXPECT_EQ(1024, saved->width);
    }
}

// The counterpart of the damaged saves: if every file were refused, that test would still pass and
// this one would not.
TEST_F(BucketPageTest, AGoodSaveOfTheRightSizeIsRead) {
    Fresh();
    WriteData(*b, kSave, SolidJpeg(1024, 724, {200, 30, 30, 255}));
    b->LoadBucket();
    EXPECT_TRUE(Near({200, 30, 30, 255}, b->PixelAt(10, 10), kJpegTolerance)) << ToText(b->PixelAt(10, 10));
}

TEST_F(BucketPageTest, APageWithoutAnAssetNameIgnoresItsSave) {
    Fresh();
    WriteData(*b, kSave, SolidJpeg(1024, 724, {200, 30, 30, 255}));
    platform::PageConfiguration page = testing::GardenPage();
    // The file is the same good save as in the test above, so a white page can only come from the
    // missing asset name, which LoadFromDiskOrClear checks before it reads anything.
    page.assetName.clear();
    testing::ArriveFromGallery(page);
    b->LoadBucket();
    EXPECT_EQ(kWhite, b->PixelAt(10, 10));
}

TEST_F(BucketPageTest, APageIdentifierThatIsNoPlainFileNameIsRefused) {
    for (const char* id : {"../escape", "Saves/other", ".hidden", ""}) {
        SCOPED_TRACE(id);
        Fresh();
        platform::PageConfiguration page = testing::GardenPage();
        page.uniqueId = id;
        // The selection must be made before the scene loads; the controller copies it in
        // RefreshSelectedPage. An empty identifier is still a selection, so the default page does
        // not step in for it.
        testing::ArriveFromGallery(page);
        b->LoadBucket();
        ASSERT_EQ(1024, b->Canvas()->texWidth) << "the page still opens, blank";
        b->TapPixel(512, 650);
        // The layer is encoded, but WriteSave stops when SaveFilePath gives no path, before
        // anything reaches SaveKeeper, so no retry can write it later either.
        EXPECT_FALSE(b->SetUp()->DoSaveChangesToDisk());
        EXPECT_TRUE(b->app->Log().Contains("is not a plain file name"));
        EXPECT_FALSE(std::filesystem::exists(b->app->DataDir().parent_path() / "escape.jpg"));
        // A Saves folder may exist as long as it is empty; both that and no folder at all pass.
        EXPECT_FALSE(std::filesystem::exists(b->DataPath("Saves")) && !std::filesystem::is_empty(b->DataPath("Saves")))
            << "nothing is written for the page";
    }
}

TEST_F(BucketPageTest, TwoPagesKeepTheirOwnFiles) {
    Open();
    b->TapPixel(sky.first, sky.second);
    ASSERT_TRUE(b->SetUp()->DoSaveChangesToDisk());
    testing::ArriveFromGallery(*platform::FindPage(testing::kBucketPages, "bucket_cat"));
    b->app->LoadScene("5.Bucket");
    b->app->RunFor(0.65f);
    // Saves the cat page unpainted: DoSaveChangesToDisk does not ask whether anything changed. Its
    // white picture would wipe the garden's colours if the two shared a file.
    ASSERT_TRUE(b->SetUp()->DoSaveChangesToDisk());
    EXPECT_TRUE(std::filesystem::exists(b->DataPath("Saves/bucket_cat.jpg")));
    EXPECT_TRUE(std::filesystem::exists(b->DataPath("icons/bucket_cat.jpg")));
    auto garden = b->DecodeData(kSave);
    ASSERT_TRUE(garden);
    EXPECT_FALSE(Near(kWhite, FileColor(*garden, sky.first, sky.second), kJpegTolerance)) << "the garden's save is its own";
}

// The icon and the shared picture have fixed sizes whatever the colour layer's size; alpha is not
// stored.
TEST_F(BucketPageTest, IconAndSharePictureHaveTheirSizesWhateverTheLayer) {
    Open();
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1024, 724}, {300, 200}, {2048, 1448}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        auto layer = PaintSetUp::GenerateColoredTex(w, h, platform::Color(10 / 255.0f, 200 / 255.0f, 30 / 255.0f, 0.5f));
        // Puts the layer on the canvas directly, past the size check a saved file goes through.
        // The page file takes the layer's size, while the icon and the shared picture are scaled
        // to theirs.
        b->Canvas()->SetArtTexture(*layer, platform::FilterMode::Point);
        ASSERT_TRUE(b->SetUp()->DoSaveChangesToDisk());
        auto page = b->DecodeData(kSave);
        auto icon = b->DecodeData(kIcon);
        ASSERT_TRUE(page && icon);
        EXPECT_EQ(w, page->width);
        EXPECT_EQ(440, icon->width);
        EXPECT_EQ(330, icon->height);
        const Color32 stored = FileColor(*page, 1, 1);
        // The layer went in half transparent. Its colours must come back unchanged, neither
        // darkened nor blended with white, and its alpha as 255.
        EXPECT_TRUE(Near({10, 200, 30, 255}, stored, kJpegTolerance)) << ToText(stored);
        EXPECT_EQ(255, stored.a);
        auto shared = b->SetUp()->TextureToShare();
        ASSERT_TRUE(shared);
        EXPECT_EQ(1024, shared->width());
        EXPECT_EQ(724, shared->height());
    }
}

TEST_F(BucketPageTest, TheShareButtonSharesTheOutlinedPictureAndCountsTheClick) {
    Open();
    b->TapPixel(sky.first, sky.second);
    // The recorders have to exist before the click, or there would be nothing to collect the share
    // and the event.
    platform::ShareRecorder shares;
    platform::AnalyticsRecorder analytics;
    auto* share = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Share");
    ASSERT_NE(share, nullptr);
    share->onClick.Invoke();
    share->onClick.Invoke();

    ASSERT_EQ(2u, shares.Shares().size());
    // The request belongs to the canvas and outlives a click; ShareArtWork removes the earlier
    // Art.jpg from it before adding the new one, otherwise there would be two files here.
    ASSERT_EQ(1u, shares.Shares().back().files.size()) << "a second share replaces the picture";
    const platform::ShareFile& file = shares.Shares().back().files.front();
    EXPECT_EQ("Art.jpg", file.name);
    auto picture = platform::DecodeImage(std::span<const uint8_t>(file.bytes));
    ASSERT_TRUE(picture);
    EXPECT_EQ(1024, picture->width);
    EXPECT_EQ(724, picture->height);
    EXPECT_TRUE(Near(FillColour(), FileColor(*picture, sky.first, sky.second), kJpegTolerance));
    // The middle of a line shows the outline's ink over the colours; the margin stays white.
    const auto mask = b->Canvas()->MaskPixels();
    // Row 362 is halfway up the 724 rows. An outline pixel in the mask is opaque with no red, so
    // testing red and alpha is enough to find one.
    auto line = [&](int x) {
        const size_t i = (static_cast<size_t>(x) + 362u * 1024u) * 4;
        return mask[i] == 0 && mask[i + 3] == 255;
    };
    // Three line pixels in a row put x away from the line's edges, where the ink mixes with the
    // colours. Starting at 1 and stopping before 1023 keeps both neighbours in the row.
    for (int x = 1; x < 1023; ++x) {
        if (line(x - 1) && line(x) && line(x + 1)) {
            EXPECT_TRUE(Near({58, 50, 72, 255}, FileColor(*picture, x, 362), 12))
                << "x " << x << ToText(FileColor(*picture, x, 362));
            break;
        }
    }
    EXPECT_TRUE(Near(kWhite, FileColor(*picture, 4, 362), kJpegTolerance)) << ToText(FileColor(*picture, 4, 362));
    EXPECT_TRUE(analytics.HasEvent("Share_Click", "Bucket_Share_Image"));
}

// On the desktop the share writes into the exports folder: a second share keeps the first picture,
// and each one tells the user, in the app's message popup, the file's name and its folder, whether or
// not the system could show the folder.
TEST_F(BucketPageTest, DesktopSharesKeepEarlierExportsAndSayWhereEachWent) {
    Open(WithController());
    std::vector<std::string> opened;
    // The previous backend is kept and put back at the end: this one holds a reference to the
    // local vector and must not stay installed after the test returns.
    auto previous = platform::SetShareBackend(std::make_unique<platform::DesktopShareBackend>([&opened](std::string_view url) {
        opened.emplace_back(url);
        return false;  // as on a machine with nothing to open folders with
    }));
    auto* share = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Share");
    ASSERT_NE(share, nullptr);
    const std::filesystem::path exports = b->DataPath("exports");
    // The order matters: the first share takes the plain name, and the second finds it in use and
    // gets a number.
    for (const char* name : {"Art.jpg", "Art-2.jpg"}) {
        SCOPED_TRACE(name);
        b->TapPixel(sky.first, sky.second);
        share->onClick.Invoke();
        b->app->RunFor(0.3f);
        EXPECT_TRUE(std::filesystem::is_regular_file(exports / name));
        auto* message = GlobalVariables::FindObjectWithComponent<platform::Text>("Message");
        ASSERT_NE(message, nullptr) << "the message popup is open";
        EXPECT_NE(message->text.find(std::string("saved as ") + name + " in"), std::string::npos) << message->text;
        EXPECT_NE(message->text.find("exports"), std::string::npos) << message->text;
        // Closes the message before the next round, so that the text found there belongs to the
        // second share and not to the first.
        platform::Input::InjectBack();
        b->app->RunFor(0.6f);
        EXPECT_EQ(platform::FindObject("SimpleTextPopUp"), nullptr) << "closed by the back key";
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(exports / "Art.jpg")) << "the first export is still there";
    EXPECT_EQ(opened.size(), 2u);
    platform::SetShareBackend(std::move(previous));
}

// A save that fails (here: a file where the save folder should be) is told in the message popup;
// "Yes" still leaves, and the colouring is what the page opens with on the next visit, written as
// soon as the way is clear.
TEST_F(BucketPageTest, AFailedSaveIsToldAndTheColouringComesBackWhenThePageReopens) {
    Open(WithController());
    // The folder may already exist, and a file cannot take its name until it is gone.
    std::filesystem::remove_all(b->DataPath("Saves"));
    std::ofstream(b->DataPath("Saves")) << "in the way";
    b->TapPixel(sky.first, sky.second);
    const Color32 fill = FillColour();
    OpenExitConfirmation();
    b->app->RunFor(0.3f);
    platform::SceneObject* message = platform::FindObject("Canvas")->FindChild("SimpleTextPopUp");
    ASSERT_NE(message, nullptr) << "the user is told";
    // rfind with position 0 matches at the very start or not at all, so this checks how the
    // message begins and leaves the rest of it free.
    EXPECT_EQ(GlobalVariables::popUpText.rfind("Your picture could not be saved: a file is in the way of its folder.", 0), 0u);

    b->LoadBucket();  // as "Yes" and a tap on the page in the gallery do
    // On reopening, LoadFromDiskOrClear retries the save, which is still blocked, and then shows
    // the bytes SaveKeeper holds. Those are the encoded JPEG, hence the tolerance.
    EXPECT_TRUE(Near(fill, b->PixelAt(sky.first, sky.second), kJpegTolerance)) << ToText(b->PixelAt(sky.first, sky.second));

    std::filesystem::remove(b->DataPath("Saves"));
    // The reopened page counts as unchanged, so the kept files are written by the retry in OnPause
    // and not by a new save. The icon was kept along with its page and arrives with it.
    b->app->app().SetPaused(true);
    auto page = b->DecodeData(kSave);
    ASSERT_TRUE(page) << "going to the background writes the kept picture";
    EXPECT_TRUE(Near(fill, FileColor(*page, sky.first, sky.second), kJpegTolerance));
    EXPECT_TRUE(b->DecodeData(kIcon));
    EXPECT_FALSE(SaveKeeper::HasPending());
}

// The autosave at background and quit protects painting, never a clear: a page cleared and not
// painted since keeps the earlier save; painting after the clear is saved as usual.
TEST_F(BucketPageTest, TheAutosaveKeepsTheEarlierSaveOverAPageJustCleared) {
    struct Case {
        const char* name;
        bool paintAfterClear;
        std::function<void(BucketApp&)> leave;
    };
    const std::vector<Case> cases = {
        {"cleared, background", false, [](BucketApp& a) { a.app->app().SetPaused(true); }},
        {"cleared, quit", false, [](BucketApp& a) { a.app->Quit(); }},
        {"cleared and painted, background", true, [](BucketApp& a) { a.app->app().SetPaused(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(WithController());
        const std::filesystem::path data = b->app->DataDir();
        b->TapPixel(sky.first, sky.second);
        const Color32 fill = FillColour();
        // There must be an earlier save for the clear to threaten; both files are on disk before
        // the page is cleared.
        ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));
        EXPECT_TRUE(ModeHooks::Clear(PaintType::Bucket));
        // Paints another region than before, so the file shows which state was saved: sky coloured
        // is the earlier save, ground coloured the page after the clear. One painted pixel that is
        // not white is enough for ShowsUnpaintedClear to say no.
        if (c.paintAfterClear) b->TapPixel(ground.first, ground.second);
        c.leave(*b);
        auto page = platform::DecodeImageFile(data / kSave);
        ASSERT_TRUE(page);
        if (c.paintAfterClear) {
            EXPECT_TRUE(Near(kWhite, FileColor(*page, sky.first, sky.second), kJpegTolerance));
            EXPECT_TRUE(Near(fill, FileColor(*page, ground.first, ground.second), kJpegTolerance));
        } else {
            EXPECT_TRUE(Near(fill, FileColor(*page, sky.first, sky.second), kJpegTolerance)) << "the earlier colouring is kept";
        }
    }
}

// The gallery never shows colours the page will not open with: an icon older than its page (a
// crash between the two writes), one beside a damaged page or of the wrong size is dropped; a kept
// picture not yet written is shown from memory.
TEST_F(BucketPageTest, TheGalleryDropsAnIconThatCannotStandForItsPage) {
    struct Case {
        const char* name;
        std::function<void(BucketApp&)> spoil;
        bool shown;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"as saved", [](BucketApp&) {}, true, nullptr},
        {"icon older than its page",
         [](BucketApp& a) {
             // Sets the times a crash after the page and before its icon would leave. A gap of
             // whole seconds also shows on filesystems that store times coarsely.
             std::filesystem::last_write_time(a.DataPath(kIcon),
                                              std::filesystem::last_write_time(a.DataPath(kSave)) - std::chrono::seconds(5));
         },
         false, "older than its page"},
        {"page damaged",
         [](BucketApp& a) {
             std::ofstream(a.DataPath(kSave)) << "torn";
             // Damaged in place, not rewritten: its time stays before its icon's.
             std::filesystem::last_write_time(a.DataPath(kSave),
                                              std::filesystem::last_write_time(a.DataPath(kIcon)) - std::chrono::seconds(5));
         },
         false, "its page does not load"},
        {"page gone", [](BucketApp& a) { std::filesystem::remove(a.DataPath(kSave)); }, false, "its page has no save"},
        {"icon of another size",
         [](BucketApp&) {
             // Written after the page, so its time is in order and its size is the reason left to
             // drop it.
             WriteDataNow(kIcon, SolidJpeg(8, 8, {1, 2, 3, 255}));
         },
         false, "not 440 x 330"},
        {"icon kept in memory",
         [](BucketApp& a) {
             std::filesystem::remove(a.DataPath(kIcon));
             std::filesystem::remove(a.DataPath(kSave));
             std::filesystem::create_directories(a.DataPath(kSave));  // in the way of the page
             // The folder blocks the page's write, so page and icon both stay with SaveKeeper and
             // the gallery has to take the icon from there; no icon is left on disk.
             a.SetUp()->DoSaveChangesToDisk();
         },
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(WithController());
        b->TapPixel(sky.first, sky.second);
        // Each case starts from a complete save, page first and icon second; spoil then changes
        // what its name says.
        ASSERT_TRUE(b->SetUp()->DoSaveChangesToDisk());
        c.spoil(*b);
        const platform::PageConfiguration page = testing::GardenPage();
        std::shared_ptr<platform::Sprite> icon = IconButtonController::LoadThumbnail(page, PaintType::Bucket);
        EXPECT_EQ(static_cast<bool>(icon), c.shown);
        if (c.logged) {
            EXPECT_TRUE(b->app->Log().Contains(c.logged)) << c.logged;
        }
        if (icon) {
            // The same scaling from page to icon as in the exit test. It shows that the icon is
            // this page's picture and not merely some sprite of the right size.
            const platform::Color32 shown = icon->texture->GetPixel32(sky.first * 440 / 1024, sky.second * 330 / 724);
            EXPECT_TRUE(Near(FillColour(), shown, kJpegTolerance)) << ToText(shown);
        }
    }
}

TEST_F(BucketPageTest, WithTheGrownUpsGateOnTheShareButtonWaitsForTheRightAnswer) {
    BucketOptions o;
    o.withGameController = true;
    Open(o);
    platform::ShareRecorder shares;
    GrownUpsGate::SetEnabled(true);
    // A fixed seed makes the gate's question predictable; AnswerGrownUpsGate is given the same 5
    // to work out the answer.
    GrownUpsGate::SetNextSeedForTesting(5);
    GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Share")->onClick.Invoke();
    b->app->Step();
    // ShareArtWork returned at its first line, having left the gate a callback that calls it
    // again.
    EXPECT_TRUE(shares.Shares().empty()) << "the gate comes first";
    ASSERT_TRUE(testing::AnswerGrownUpsGate(*b->app, 5));
    // The right answer runs that callback, and the share goes through once without a second click
    // on the button.
    EXPECT_EQ(shares.Shares().size(), 1u);
}

}  // namespace
}  // namespace huebloom
