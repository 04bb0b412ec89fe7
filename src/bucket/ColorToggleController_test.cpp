/*
 * Checks the bucket palette from its colour file through to painted pixels, on the real screen
 * layout. Expected colours are read from the palette file itself, and taps go through the pointer,
 * so layout, hit testing, toggles, page set-up and canvas all take part. The layout tests build an
 * app per screen shape; the others use a fixture that leaves the palette folded until OpenPalette
 * is called.
 */
#include "bucket/ColorToggleController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bucket/BucketTestSupport.h"
#include "bucket/ColorLoader.h"
#include "platform/core/json.h"
#include "platform/core/resources.h"
#include "platform/ui/eventsystem.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/toggle.h"
#include "platform/ui/uilayout.h"

namespace huebloom {
namespace {

using platform::Color;
using platform::SceneObject;
using testing::BucketApp;

// The codes are stored without the leading '#', so it is added for the HTML colour parser. The
// resource must exist and each code must parse, since both results are dereferenced.
std::vector<Color> PaletteFile() {
    std::vector<Color> out;
    const std::optional<platform::Json> codes = platform::Resources::LoadJson("Json/ColorsCode");
    for (const auto& code : *codes) out.push_back(*platform::ParseHtmlColor("#" + code.get<std::string>()));
    return out;
}

// Corners 0 and 2 are diagonal opposites, so their midpoint is the centre: (100, 20) and (180, 60)
// give (140, 40).
platform::Vector2 CentreOf(SceneObject* o) {
    const auto c = platform::UiLayout::WorldCorners(o);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The screen rectangle an element covers (bottom-left origin).
platform::Rect ScreenRect(SceneObject* o) {
    // Corner 0 is taken as the bottom left and corner 2 as the top right, which holds only for
    // elements that are not rotated.
    const auto c = platform::UiLayout::WorldCorners(o);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Allows half a pixel of rounding on each side: with the outer left edge at 100, an inner edge at
// 99.6 passes and one at 99.4 fails.
bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack && inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// At phone and tablet shapes the open strip leaves the whole page free: the page's bottom row takes
// a fill through the open strip's row of the screen, the strip does not reach the page, and the first
// and the last swatch show whole inside the strip's clip when scrolled to.
TEST(BucketPaletteLayout, TheOpenStripLeavesThePageWholeAndTappableAndShowsEverySwatchWhole) {
    const std::vector<Color> file = PaletteFile();
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {2400, 1080}, {2048, 1536}, {1024, 768}, {2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        testing::BucketOptions o;
        o.width = w;
        o.height = h;
        BucketApp b(o);
        ASSERT_TRUE(b.app->Ok());
        b.LoadBucket();
        SceneObject* button = platform::FindObject("PaletteButton");
        ASSERT_NE(button, nullptr);
        b.MouseTap(CentreOf(button));
        // The strip must be at full scale before its rectangle is measured; 0.3 s covers the 0.2 s
        // growth.
        b.app->RunFor(0.3f);
        SceneObject* strip = button->FindChild("Palette");
        SceneObject* viewport = button->FindChild("Palette/Viewport");
        SceneObject* content = button->FindChild("Palette/Viewport/Content");
        ASSERT_TRUE(strip && viewport && content);
        ASSERT_TRUE(strip->ActiveInHierarchy());

        const platform::Rect page = ScreenRect(b.Canvas()->Owner());
        const platform::Rect bar = ScreenRect(strip);
        EXPECT_GT(page.y, bar.y + bar.height) << "the strip stays below the page";

        // The bottom row of the page inside its frame: a tap there reaches the page, and fills.
        const auto [x, y] = b.InsidePixelNear(300, 24);
        const platform::Vector2 at = b.ScreenOf(x, y);
        // Asking for the hit object first tells a covered page apart from a fill that failed, and
        // the message names what was in the way.
        const platform::UiRaycastResult hit = platform::EventSystem::Raycast(at);
        ASSERT_TRUE(hit.IsValid());
        EXPECT_EQ(hit.object.Get(), b.Canvas()->Owner()) << "hit " << hit.object->Path();
        b.MouseTap(at);
        // No swatch has been picked, so the fill uses the starting colour, the first in the file.
        EXPECT_EQ(platform::Color32::From(file[0]), b.PixelAt(x, y));

        auto* scroll = viewport->GetComponent<platform::ScrollView>();
        ASSERT_NE(scroll, nullptr);
        const platform::Rect clip = ScreenRect(viewport);
        for (auto [position, entry] : std::vector<std::pair<float, int>>{{0.0f, 0}, {1.0f, content->ChildCount() - 1}}) {
            scroll->SetHorizontalNormalizedPosition(position);
            // Leftover scrolling speed could carry the content away from the position just set
            // during the step.
            scroll->SetVelocity({0, 0});
            b.app->Step();
            EXPECT_TRUE(Inside(ScreenRect(content->Child(entry)->Child(0)), clip)) << "swatch " << entry << " at " << position;
        }
    }
}

// Every control of the bucket screen, the open palette's swatches too, takes a fingertip at every
// screen shape.
TEST(BucketPaletteLayout, EveryControlIsFingerSized) {
    // The palette is opened inside the factory, so each app it returns has the swatches at full
    // size, ready to be measured.
    testing::ExpectEveryControlFingerSized<testing::BucketOptions>([](const testing::BucketOptions& o) {
        auto b = std::make_unique<BucketApp>(o);
        b->LoadBucket();
        b->MouseTap(CentreOf(platform::FindObject("PaletteButton")));
        b->app->RunFor(0.3f);
        return b;
    });
}

class BucketPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        b = std::make_unique<BucketApp>();
        ASSERT_TRUE(b->app->Ok());
        b->LoadBucket();
        button = platform::FindObject("PaletteButton");
        ASSERT_NE(button, nullptr);
        content = button->FindChild("Palette/Viewport/Content");
        ASSERT_NE(content, nullptr);
    }
    SceneObject* Entry(int i) const { return content->Child(i); }
    bool IsOn(int i) const { return Entry(i)->GetComponent<platform::Toggle>()->IsOn(); }
    // Returns all indices that are on, so that comparing with a one-element list proves both that
    // the entry is on and that no other is.
    std::vector<int> OnEntries() const {
        std::vector<int> on;
        for (int i = 0; i < content->ChildCount(); ++i)
            if (IsOn(i)) on.push_back(i);
        return on;
    }
    // The tap toggles, so this opens the palette only when it is folded; the wait outlasts the 0.2
    // s growth.
    void OpenPalette() {
        b->MouseTap(CentreOf(button));
        b->app->RunFor(0.25f);
    }

    std::unique_ptr<BucketApp> b;
    SceneObject* content = nullptr;
    SceneObject* button = nullptr;
};

// The palette is scaled to nothing until its button shows it; its entries load with the screen.
TEST_F(BucketPaletteTest, EntriesShowThePaletteFileInOrderAndTheFirstOneIsTheFillColour) {
    const std::vector<Color> file = PaletteFile();
    EXPECT_EQ(file[0], b->SetUp()->currentColor) << "the layout's starting colour is the first entry's";
    OpenPalette();
    ASSERT_EQ(file.size(), static_cast<size_t>(content->ChildCount()));
    for (size_t i = 0; i < file.size(); ++i) {
        SceneObject* entry = Entry(static_cast<int>(i));
        // The controller's colour is what a pick hands on and the image's is what the user sees;
        // they are separate values, so both are compared.
        EXPECT_EQ(file[i], entry->GetComponent<ColorToggleController>()->color) << "entry " << i;
        EXPECT_EQ(file[i], entry->Child(0)->GetComponent<platform::Image>()->color) << "entry " << i;
    }
    EXPECT_EQ(std::vector<int>{0}, OnEntries());
    // Opening the palette must not count as a pick.
    EXPECT_EQ(file[0], b->SetUp()->currentColor);
    EXPECT_EQ(platform::Color32::From(file[0]), b->Canvas()->paintColor);
}

TEST_F(BucketPaletteTest, PickingAnEntryMakesItTheOnlyOneOnAndTheColourOfTheNextFill) {
    const std::vector<Color> file = PaletteFile();
    const int green = 7;  // "D4EDB8", the last entry that shows whole when the strip opens
    OpenPalette();
    b->MouseTap(CentreOf(Entry(green)->Child(0)));
    EXPECT_EQ(std::vector<int>{green}, OnEntries());
    EXPECT_EQ(file[green], b->SetUp()->currentColor);
    EXPECT_EQ(platform::Color32::From(file[green]), b->Canvas()->paintColor);
    EXPECT_FALSE(b->Canvas()->canDrawOnBlack) << "fills may not start on the outline";
    EXPECT_EQ(file[green], content->GetComponent<ColorLoader>()->colorToSet) << "the layout binds OnSelectPickColor";

    b->MouseTap(CentreOf(button));  // hide the palette, then paint
    // Starts at (512, 650) and moves right past any outline pixels, where a fill may not start.
    const auto [x, y] = b->InsidePixelNear(512, 650);
    b->TapPixel(x, y);
    EXPECT_EQ(platform::Color32::From(file[green]), b->PixelAt(x, y));
}

// Showing the palette again grows it from scale 0: its list must still take picks afterwards.
TEST_F(BucketPaletteTest, APaletteShownHiddenAndShownAgainStillTakesPicks) {
    OpenPalette();
    // No wait follows this tap: the next click lands three frames later, 0.05 s, inside the 0.2 s
    // of the folding animation, which has to be stopped for the new one.
    b->MouseTap(CentreOf(button));
    OpenPalette();
    b->MouseTap(CentreOf(Entry(3)->Child(0)));
    EXPECT_EQ(std::vector<int>{3}, OnEntries());
}

TEST_F(BucketPaletteTest, TheTogglesFollowTheFillColourEveryFrame) {
    const std::vector<Color> file = PaletteFile();
    OpenPalette();
    // Only the field is written, with no toggle touched and no brush set up, so the change can
    // reach the toggles only through their per-frame update.
    b->SetUp()->currentColor = file[4];
    b->app->Step();
    EXPECT_EQ(std::vector<int>{4}, OnEntries());
}

TEST_F(BucketPaletteTest, DraggingThePaletteListMarksScrollingUntilTheFingerLifts) {
    OpenPalette();
    const platform::Vector2 from = CentreOf(Entry(2)->Child(0));
    platform::Input::InjectMouseMove(from);
    b->app->Step();
    platform::Input::InjectMouseButton(platform::MouseButton::Left, true);
    b->app->Step();
    // Moves left to 30, 60, 90 and 120 pixels from the start, one frame each, so that the press
    // turns into a drag.
    for (int i = 1; i <= 4; ++i) {
        platform::Input::InjectMouseMove(from + platform::Vector2(-30.0f * static_cast<float>(i), 0));
        b->app->Step();
    }
    EXPECT_TRUE(GlobalVariables::isScrolling);
    platform::Input::InjectMouseButton(platform::MouseButton::Left, false);
    b->app->Step();
    EXPECT_FALSE(GlobalVariables::isScrolling);
    EXPECT_EQ(std::vector<int>{0}, OnEntries()) << "a drag picks nothing";
}

// The palette button carries a dot of the colour in use, open or closed.
TEST_F(BucketPaletteTest, ThePaletteButtonShowsTheColourInUse) {
    const std::vector<Color> file = PaletteFile();
    // The dot sits outside the Palette branch, so folding the palette does not deactivate it.
    auto* dot = button->FindChild("CurrentColor/Dot");
    ASSERT_NE(dot, nullptr);
    b->app->Step();
    EXPECT_EQ(dot->GetComponent<platform::Image>()->color, file[0]);
    OpenPalette();
    const int green = 7;
    b->MouseTap(CentreOf(Entry(green)->Child(0)));
    b->MouseTap(CentreOf(button));
    b->app->Step();
    EXPECT_FALSE(content->ActiveInHierarchy());
    EXPECT_EQ(dot->GetComponent<platform::Image>()->color, file[green]) << "shown while the palette is closed";
}

}  // namespace
}  // namespace huebloom
