/*
 * Drives the real drawing menu with injected mouse input and simulated time, and checks which
 * pages it lists, when a tap counts, what the tap selects and records, and which thumbnail, icon
 * or badge a card shows. Each test goes through Open, which starts a headless app, sets the global
 * scene stack and category, and loads the menu. A callback can prepare files or flags just before
 * that load. Tests that open the menu more than once reset the app in between.
 */
#include "shell/IconButtonController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/ads.h"
#include "platform/brushcanvas/brushcanvas.h"
#include "platform/media/codecs.h"
#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/services/services.h"
#include "platform/render/sprite.h"
#include "platform/data/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/uilayout.h"
#include "shell/DrawingMenuController.h"
#include "shell/SceneFader.h"
#include "shell/ShellTestSupport.h"
#include "shell/SwipeController.h"

namespace huebloom {
namespace {

// The real drawing menu, opened for one mode as the main menu's mode button would.
class GalleryTest : public ::testing::Test {
protected:
    // The selected page is static state shared by all tests in the process, so it is cleared on
    // both sides of each one; otherwise a check that nothing is selected yet could see an earlier
    // test's page.
    void SetUp() override { platform::PageSelection::Clear(); }
    void TearDown() override { platform::PageSelection::Clear(); }

    // A failed ASSERT here returns from Open only, not from the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. That also catches an ASSERT failing inside beforeLoad.
    void Open(const std::string& category, const std::function<void()>& beforeLoad = {}) {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        controller = testing::MakeGameController();
        app->Step();  // the controller's own start-up clears its return flag
        GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
        GlobalVariables::currentPaintCategory = category;
        // Runs after the app and controller have started, so start-up cannot undo what it sets,
        // and before the scene loads, so the cards find its files when they look for thumbnails.
        if (beforeLoad) beforeLoad();
        app->LoadScene("3.DrawingMenu");
        app->Step();
    }
    // The bucket gallery starts with the card that brings the user's own picture in.
    static int FirstPacked(const std::string& mode) { return mode == "Bucket" ? 1 : 0; }
    platform::SceneObject* Strip(const std::string& mode) {
        return platform::FindObject("Canvas")->FindChild("ColoringBook_" + mode + "/Viewport/Pages");
    }
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre of the rectangle.
    // The result holds only until the strip glides again, so take it right before a click.
    static platform::Vector2 ScreenCentre(platform::SceneObject* o) {
        auto c = platform::UiLayout::WorldCorners(o);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Move, press and release each get a frame of their own, so the UI sees the pointer arrive
    // before the button goes down and sees the press before the release.
    void Click(platform::Vector2 at) {
        platform::Input::InjectMouseMove(at);
        app->Step();
        platform::Input::InjectMouseButton(platform::MouseButton::Left, true);
        app->Step();
        platform::Input::InjectMouseButton(platform::MouseButton::Left, false);
        app->Step();
    }
    // Next `times` times, each followed by the glide.
    void StepPages(int times) {
        // Finds the strip through the current category, so it works only after Open with a mode
        // that has a gallery.
        auto* swipe = Strip(GlobalVariables::currentPaintCategory)->GetComponent<SwipeController>();
        for (int k = 0; k < times; ++k) {
            swipe->nextButton->Press();
            app->RunFor(1.5f);
        }
    }

    // Declared before app, and members are destroyed in reverse order, so the recorder is still
    // there while the app shuts down.
    platform::AnalyticsRecorder analytics;
    std::unique_ptr<platform::testing::HeadlessApp> app;
    GameController* controller = nullptr;
};

TEST_F(GalleryTest, TheModesGalleryShowsItsPackedPagesInOrderAndTheOthersStayHidden) {
    for (const char* mode : {"Brush", "Bucket", "Pixel"}) {
        ASSERT_NO_FATAL_FAILURE(Open(mode));
        for (const char* other : {"Brush", "Bucket", "Pixel"}) {
            platform::SceneObject* book = platform::FindObject("Canvas")->FindChild(std::string("ColoringBook_") + other);
            ASSERT_NE(book, nullptr) << other;
            EXPECT_EQ(book->ActiveSelf(), std::string(other) == mode) << "ColoringBook_" << other << " in " << mode;
        }
        EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Banner), 1) << mode << ": the banner is asked for";
        // Pixel is checked for visibility and the banner only; the page lists compared below are
        // those of the brush and bucket galleries.
        if (std::string(mode) != "Pixel") {
            std::string lower = mode == std::string("Brush") ? "brush" : "bucket";
            platform::PageListResult list = platform::LoadPageList("pages/" + lower + "/pages.json");
            platform::SceneObject* strip = Strip(mode);
            const int first = FirstPacked(mode);
            // The count is exact: one card for each listed page, plus the leading import card in
            // the bucket gallery. Packed page i is therefore child first + i.
            ASSERT_EQ(strip->ChildCount(), first + static_cast<int>(list.pages.size())) << mode;
            for (size_t i = 0; i < list.pages.size(); ++i) {
                platform::SceneObject* page = strip->Child(first + static_cast<int>(i));
                EXPECT_EQ(page->name, "Page_" + list.pages[i].uniqueId) << mode << " page " << i;
                EXPECT_EQ(page->GetComponent<IconButtonController>()->Page, list.pages[i]) << mode << " page " << i;
            }
        }
        // Ends this app before the next Open. Assigning over it there would build the new app
        // while the old one was still alive.
        app.reset();
    }
}

// The category names no gallery object, so the missing name is logged and no book is shown. The
// single banner request shows that the request does not depend on finding the gallery.
TEST_F(GalleryTest, ACategoryWithoutAGalleryFailsAfterTheBannerRequest) {
    ASSERT_NO_FATAL_FAILURE(Open("Splash"));
    EXPECT_TRUE(app->Log().Contains("ColoringBook_Splash"));
    EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Banner), 1);
    for (const char* other : {"Brush", "Bucket", "Pixel"})
        EXPECT_FALSE(platform::FindObject("Canvas")->FindChild(std::string("ColoringBook_") + other)->ActiveSelf());
}

TEST_F(GalleryTest, TheThirdBucketPictureOpensTheBucketScreenWithItsPageSelected) {
    ASSERT_NO_FATAL_FAILURE(Open("Bucket"));
    platform::SceneObject* strip = Strip("Bucket");
    const int first = FirstPacked("Bucket");
    const platform::Vector2 middle = ScreenCentre(strip->Child(first));

    Click(middle);
    // Start-up and this click take only a few frames, so one second later the cards are still
    // inside their 2.1 s delay. The further 1.2 s below takes them past it.
    app->RunFor(1.0f);
    EXPECT_FALSE(SceneFader::canvasObject) << "a picture does not react before 2.1 s";
    EXPECT_FALSE(platform::PageSelection::Selected());

    app->RunFor(1.2f);
    StepPages(2);
    // CentredPage counts children, including the import card, so two steps from the first packed
    // page land on first + 2, which is child 3.
    ASSERT_EQ(strip->GetComponent<SwipeController>()->CentredPage(), first + 2);
    Click(ScreenCentre(strip->Child(first + 3)));  // the neighbour on the right
    EXPECT_FALSE(SceneFader::canvasObject) << "only the centred picture reacts";

    Click(ScreenCentre(strip->Child(first + 2)));
    // The card is child 3, but the import card before it is not counted, which leaves two packed
    // pictures and drawingNo 2. The analytics label adds one, hence "Bucket_3".
    EXPECT_EQ(GlobalVariables::drawingNo, 2);
    EXPECT_EQ(GlobalVariables::lastClickedDrawingInMenu.Get(), strip->Child(first + 2));
    ASSERT_TRUE(platform::PageSelection::Selected());
    EXPECT_EQ(platform::PageSelection::Selected()->uniqueId, platform::LoadPageList("pages/bucket/pages.json").pages[2].uniqueId);
    EXPECT_TRUE(analytics.HasEvent("Art_Selection", "Bucket_3"));
    ASSERT_TRUE(SceneFader::canvasObject);
    // Gives the fade time to finish; only then is the painting scene on top of the stack.
    app->RunFor(1.1f);
    EXPECT_EQ(GlobalVariables::currentScene, (std::vector<std::string>{"2.MainMenu", "3.DrawingMenu", "5.Bucket"}));
}

TEST_F(GalleryTest, ABrushPictureOpensTheBrushScreen) {
    ASSERT_NO_FATAL_FAILURE(Open("Brush"));
    app->RunFor(2.2f);
    // The brush gallery has no import card, so child 0 is the first picture: drawingNo is 0 and
    // the event label ends in 1.
    Click(ScreenCentre(Strip("Brush")->Child(0)));
    EXPECT_EQ(GlobalVariables::drawingNo, 0);
    EXPECT_TRUE(analytics.HasEvent("Art_Selection", "Brush_1"));
    app->RunFor(1.1f);
    EXPECT_EQ(GlobalVariables::TopScene(), "4.Brush");
}

// A 440 x 330 picture of one colour, as the bucket screen saves its icon.
std::vector<uint8_t> SolidJpeg(uint8_t r, uint8_t g, uint8_t b) {
    // Three bytes per pixel with no row padding, 435,600 in all. The size must match what
    // LoadThumbnail demands, or the icon would be rejected as damaged.
    std::vector<uint8_t> rgb(440 * 330 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    return *platform::EncodeJpeg(rgb, 440, 330, platform::PixelLayout::Rgb, platform::RowOrder::BottomUp, 100);
}

TEST_F(GalleryTest, AColouredPageShowsItsThumbnailUnderItsIconAndTheOthersShowTheIconAlone) {
    platform::PageListResult list = platform::LoadPageList("pages/bucket/pages.json");
    ASSERT_GE(list.pages.size(), 3u);
    // Sets up three cases: page 0 gets a valid icon, page 1 a file whose bytes are no picture, and
    // page 2 no file.
    ASSERT_NO_FATAL_FAILURE(Open("Bucket", [&] {
        ASSERT_TRUE(platform::Storage::CreateFolder("icons"));
        ASSERT_TRUE(platform::Storage::WriteFileAtomic(list.pages[0].iconPath, SolidJpeg(220, 40, 60)));
        ASSERT_TRUE(platform::Storage::WriteFileAtomic(list.pages[1].iconPath, std::string_view("not a picture at all")));
    }));
    platform::SceneObject* strip = Strip("Bucket");
    // Takes a packed page's index and skips the import card. It gives null when the button's
    // target graphic is not an image.
    auto targetOf = [&](int i) {
        return dynamic_cast<platform::Image*>(
            strip->Child(FirstPacked("Bucket") + i)->GetComponent<platform::Button>()->targetGraphic.Get());
    };
    ASSERT_NE(targetOf(0), nullptr) << "the icon button's target graphic is an image";
    std::shared_ptr<platform::Sprite> thumb = targetOf(0)->sprite;
    ASSERT_TRUE(thumb) << "the saved colouring is shown";
    EXPECT_EQ(thumb->rect, (platform::Rect{0, 0, 440, 330}));
    EXPECT_EQ(thumb->pivot, platform::Vector2(0.5f, 0.5f));
    // The middle of the 440 x 330 picture. JPEG is lossy even at quality 100, so the channels are
    // compared with a tolerance of 6.
    const platform::Color32 c = thumb->texture->GetPixel32(220, 165);
    EXPECT_NEAR(c.r, 220, 6);
    EXPECT_NEAR(c.g, 40, 6);
    EXPECT_NEAR(c.b, 60, 6);

    EXPECT_FALSE(targetOf(1)->sprite) << "a damaged thumbnail leaves the page as laid out";
    EXPECT_TRUE(app->Log().Contains(list.pages[1].iconPath)) << "and says which file it was";
    EXPECT_FALSE(targetOf(2)->sprite) << "a page never coloured shows no thumbnail";

    // All three pages must show their icon, whatever became of the thumbnail, because the icon
    // sits on child 0 and the thumbnail on the button's target graphic.
    for (int i = 0; i < 3; ++i) {
        auto* icon = strip->Child(FirstPacked("Bucket") + i)->Child(0)->GetComponent<platform::Image>();
        ASSERT_TRUE(icon->sprite) << "page " << i << " shows its icon sprite";
        EXPECT_EQ(icon->sprite, platform::Sprite::Load(list.pages[static_cast<size_t>(i)].iconSpritePath)) << "page " << i;
    }
}

// The brush gallery's blank page has no outline to show: unpainted, it carries its badge and label;
// once painted, its thumbnail is the picture. Colouring pages never show the badge.
TEST_F(GalleryTest, TheBlankBrushPageSaysWhatItIsUntilItIsPaintedOn) {
    platform::PageListResult list = platform::LoadPageList("pages/brush/pages.json");
    ASSERT_FALSE(list.pages.empty());
    ASSERT_FALSE(list.pages.back().isColoringPage) << "the list ends with the blank page";
    // The unpainted round comes first, before this test has written a thumbnail for the page.
    for (bool painted : {false, true}) {
        SCOPED_TRACE(painted ? "painted" : "unpainted");
        ASSERT_NO_FATAL_FAILURE(Open("Brush", [&] {
            if (!painted) return;
            ASSERT_TRUE(platform::Storage::CreateFolder("icons"));
            ASSERT_TRUE(platform::Storage::WriteFileAtomic(list.pages.back().iconPath, SolidJpeg(90, 200, 120)));
        }));
        platform::SceneObject* strip = Strip("Brush");
        ASSERT_EQ(strip->ChildCount(), static_cast<int>(list.pages.size()));
        for (int i = 0; i < strip->ChildCount(); ++i) {
            platform::SceneObject* badge = strip->Child(i)->FindChild(IconButtonController::kBlankPageBadge);
            ASSERT_NE(badge, nullptr) << "page " << i;
            // Relies on the blank page being last in the list, as asserted above, and on the strip
            // keeping the list's order.
            const bool blank = i == strip->ChildCount() - 1;
            EXPECT_EQ(badge->ActiveSelf(), blank && !painted) << "page " << i;
        }
        auto* label = strip->Child(strip->ChildCount() - 1)->FindChild("BlankPage/Label")->GetComponent<platform::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "A blank page\nto paint freely");
        app.reset();
    }
}

TEST_F(GalleryTest, ReturningThroughTheExitConfirmationRunsTheRateUsDecisionOnce) {
    // The flag is set in the callback because the controller's first step, inside Open, would
    // clear it.
    ASSERT_NO_FATAL_FAILURE(Open("Bucket", [&] { controller->isBackToDrawingMenu = true; }));
    EXPECT_EQ(controller->ratingCounter, 1);
    EXPECT_FALSE(controller->isBackToDrawingMenu) << "cleared by the gallery";
    app.reset();
    // This Open makes a new controller and leaves the flag alone, so the count of 0 belongs to
    // this visit and is not left over from the one before.
    ASSERT_NO_FATAL_FAILURE(Open("Bucket"));
    EXPECT_EQ(controller->ratingCounter, 0) << "coming from the main menu counts nothing";
}

}  // namespace
}  // namespace huebloom
