/*
 * Drives the colour picker on a loaded brush screen through taps, then compares the brush's colour
 * with what was chosen or painted. The colours button sits inside the palette, so the palette has
 * to be shown before the picker is opened. The last test reads the drawn UI elements instead, and
 * checks at three scroll positions that swatches and button stay apart.
 */
#include "brush/BrushColorTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "brush/BrushTestSupport.h"
#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "shell/ColorPickerTestSupport.h"
#include "shell/ColorTarget.h"
#include "shell/ShellTestSupport.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/uilayer.h"

namespace huebloom {
namespace {

using platform::Color32;
using namespace huebloom::testing;

constexpr const char* kPaletteButton = "Canvas/BrushTools/PaletteButton";
constexpr const char* kColoursButton = "Canvas/BrushTools/PaletteButton/Palette/Button_Colours";

std::unique_ptr<BrushApp> Opened() {
    BrushOptions o;
    o.withGameController = true;
    auto b = std::make_unique<BrushApp>(o);
    b->Load();
    return b;
}

// One tap toggles the palette, so calls alternate between showing and hiding it; the 0.3 s gives
// the change time before the next step.
void ShowOrHidePalette(BrushApp& b) {
    TapUi(*b.app, kPaletteButton);
    b.app->RunFor(0.3f);
}

// The middle of a line painted with the marker is the brush's colour.
TEST(BrushColourPicker, TheColourChosenIsTheColourPaintedAndTheOpenedPaletteKeepsIt) {
    auto b = Opened();
    ShowOrHidePalette(*b);
    OpenPicker(*b->app, kColoursButton);
    const platform::Color chosen = ChooseOnSquare(*b->app, {0.8f, 0.7f});
    ClosePicker(*b->app);
    EXPECT_EQ(chosen, b->Tool()->color);

    // An old fault: showing the palette again chose one of its swatches.
    ShowOrHidePalette(*b);
    // The call before hid the palette; this one shows it again, the moment at which the colour
    // must survive.
    ShowOrHidePalette(*b);
    EXPECT_EQ(chosen, b->Tool()->color);
    ShowOrHidePalette(*b);  // out of the line's way

    b->Tool()->SetBrush(platform::BrushKind::Marker);
    b->Stroke(BrushApp::Straight({700, 700}, {1300, 700}));
    const Color32 painted = b->Canvas()->Composed()->GetPixel32(1000, 700);
    const Color32 want = Color32::From(chosen);
    // The three channel differences are added up: 4 off on each of red, green and blue still
    // passes, 5 on each makes 15 and fails.
    EXPECT_LE(std::abs(painted.r - want.r) + std::abs(painted.g - want.g) + std::abs(painted.b - want.b), 12)
        << int(painted.r) << "," << int(painted.g) << "," << int(painted.b);
}

// The palette's first opening, with the brush in a colour none of its swatches has.
TEST(BrushColourPicker, TheFirstOpeningOfThePaletteKeepsAColourOfOnesOwn) {
    auto b = Opened();
    const platform::Color own{0.3f, 0.5f, 0.7f, 1};
    // Set straight through the installed target, not with the picker, so the palette is still
    // unopened at this point.
    ColorTarget::Current()->set(own);
    ShowOrHidePalette(*b);
    EXPECT_EQ(own, b->Tool()->color);
}

TEST(BrushColourPicker, TheEyedropperTakesThePaintedColourUnderTheTap) {
    auto b = Opened();
    b->Tool()->SetBrush(platform::BrushKind::Marker);
    b->Tool()->color = platform::Color{0.1f, 0.6f, 0.3f, 1};
    b->Stroke(BrushApp::Straight({700, 500}, {1300, 500}));
    const Color32 painted = b->Canvas()->Composed()->GetPixel32(1000, 500);
    // White again, so the final comparison can pass only if the pick itself changed the colour.
    b->Tool()->color = platform::Color::White();

    ShowOrHidePalette(*b);
    OpenPicker(*b->app, kColoursButton);
    // The half pixels aim at the middle of canvas pixel (1000, 500), the one read above, so a
    // small rounding error on the way does not land on a neighbour.
    PickFromPage(*b->app, b->ScreenOf(1000.5f, 500.5f));
    EXPECT_EQ(painted, Color32::From(b->Tool()->color));
    EXPECT_EQ(1u, b->Canvas()->History().UndoCount()) << "the tap that picked painted nothing";
}

// Where an element shows on screen: its corners' bounds cut to the clip it is drawn under.
platform::Rect ShownPart(const platform::UiLayer::Element& e) {
    float x0 = e.screen[0].x, x1 = x0, y0 = e.screen[0].y, y1 = y0;
    for (const platform::Vector2& c : e.screen)
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    if (e.clip) {
        x0 = std::max(x0, e.clip->x), y0 = std::max(y0, e.clip->y);
        x1 = std::min(x1, e.clip->x + e.clip->width), y1 = std::min(y1, e.clip->y + e.clip->height);
    }
    // An element wholly outside its clip ends with x1 below x0, say 50 and 60; the clamp makes
    // that width 0, which the test counts as not shown.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The strip scrolls beside the colours button, never under it: from one end of the strip to the
// other, no swatch shows a pixel where the button is, at every screen shape.
TEST(BrushColourPicker, NoSwatchScrollsUnderTheColoursButton) {
    for (auto [w, h] : kScreenShapes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        BrushOptions o;
        o.width = w;
        o.height = h;
        o.withGameController = true;
        BrushApp b(o);
        b.Load();
        ShowOrHidePalette(b);
        platform::SceneObject* colours = Find(kColoursButton);
        auto* strip = Find(kPaletteButton)->GetComponentInChildren<platform::ScrollView>();
        ASSERT_NE(colours, nullptr);
        ASSERT_NE(strip, nullptr);
        for (float position : {0.f, 0.5f, 1.f}) {
            strip->SetHorizontalNormalizedPosition(position);
            // A frame runs after the scroll so that the elements read below are at the new
            // position.
            b.app->Step();
            std::optional<platform::Rect> button;
            std::vector<platform::Rect> swatches;
            for (const platform::UiLayer::Element& e : platform::UiLayer::Of(colours)->Elements()) {
                const platform::SceneObject* owner = e.graphic.Get()->Owner();
                if (owner == colours) button = ShownPart(e);
                if (owner->name == "Swatch") swatches.push_back(ShownPart(e));
            }
            ASSERT_TRUE(button);
            // Without a minimum, an empty list would pass the loop below with nothing checked.
            ASSERT_GT(swatches.size(), 20u);
            for (const platform::Rect& s : swatches) {
                // Half a pixel of overlap is allowed sideways, none vertically: beside a button
                // starting at x 100, a swatch ending at 100.4 passes and one ending at 101 fails.
                const bool apart = s.width <= 0 || s.height <= 0 || s.x + s.width <= button->x + 0.5f ||
                                   s.x >= button->x + button->width - 0.5f || s.y + s.height <= button->y ||
                                   s.y >= button->y + button->height;
                EXPECT_TRUE(apart) << "at " << position << " a swatch shows at x " << s.x << " to " << s.x + s.width
                                   << ", the button is at " << button->x << " to " << button->x + button->width;
            }
        }
    }
}

}  // namespace
}  // namespace huebloom
