#include "brush/BrushColorTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "brush/BrushTestSupport.h"
#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "shell/ColorPickerTestSupport.h"
#include "shell/ColorTarget.h"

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
    ShowOrHidePalette(*b);
    EXPECT_EQ(chosen, b->Tool()->color);
    ShowOrHidePalette(*b);  // out of the line's way

    b->Tool()->SetBrush(platform::BrushKind::Marker);
    b->Stroke(BrushApp::Straight({700, 700}, {1300, 700}));
    const Color32 painted = b->Canvas()->Composed()->GetPixel32(1000, 700);
    const Color32 want = Color32::From(chosen);
    EXPECT_LE(std::abs(painted.r - want.r) + std::abs(painted.g - want.g) + std::abs(painted.b - want.b), 12)
        << int(painted.r) << "," << int(painted.g) << "," << int(painted.b);
}

// The palette's first opening, with the brush in a colour none of its swatches has.
TEST(BrushColourPicker, TheFirstOpeningOfThePaletteKeepsAColourOfOnesOwn) {
    auto b = Opened();
    const platform::Color own{0.3f, 0.5f, 0.7f, 1};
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
    b->Tool()->color = platform::Color::White();

    ShowOrHidePalette(*b);
    OpenPicker(*b->app, kColoursButton);
    PickFromPage(*b->app, b->ScreenOf(1000.5f, 500.5f));
    EXPECT_EQ(painted, Color32::From(b->Tool()->color));
    EXPECT_EQ(1u, b->Canvas()->History().UndoCount()) << "the tap that picked painted nothing";
}

}  // namespace
}  // namespace huebloom
