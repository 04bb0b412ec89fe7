#include "pixel/PixelColorTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel/NumberOverlay.h"
#include "pixel/PixelTestSupport.h"
#include "shell/ColorPickerTestSupport.h"

namespace huebloom {
namespace {

using platform::Color32;
using namespace huebloom::testing;

constexpr const char* kColoursButton = "Canvas/SafeArea/Palette/Button_Colours";

PixelApp Opened() {
    PixelOptions o;
    o.withGameController = true;
    PixelApp p(o);
    p.Open();
    return p;
}

// A colour that is not in the picture's palette paints, with the numbers helper on, and is saved as
// it is: the save keeps any colour a cell holds.
TEST(PixelColourPicker, TheColourChosenPaintsAndIsSavedThoughThePictureHasNoSuchColour) {
    PixelApp p = Opened();
    GlobalVariables::FindObjectWithComponent<NumberOverlay>("NumberOverlay")->ToggleHelper();
    OpenPicker(*p.app, kColoursButton);
    const Color32 chosen = Color32::From(ChooseOnSquare(*p.app, {0.45f, 0.35f}));
    for (const platform::Color& entry : ColorCode::colorsForPixelArt)
        ASSERT_NE(Color32::From(entry), chosen) << "one of the picture's own";
    ClosePicker(*p.app);

    p.TapCell(1, 1);
    EXPECT_EQ(chosen, p.Cell(1, 1));
    ASSERT_TRUE(p.Paint()->SaveData().ok);
    EXPECT_NE(p.SaveText().find(platform::FormatHtmlColorRGBA(chosen.ToColor())), std::string::npos);
    EXPECT_EQ(0u, p.app->Log().Count(platform::LogLevel::Error));
}

TEST(PixelColourPicker, TheEyedropperTakesTheCellsColourAndTheButtonFollowsTheLastEntry) {
    PixelApp p = Opened();
    const platform::Color red{1, 0, 0, 1};
    p.Paint()->paintColor = red;
    p.TapCell(2, 3);
    p.Paint()->paintColor = platform::Color::White();

    // The button sits in the first slot the picture's colours left empty.
    platform::SceneObject* slots = Find("Canvas/SafeArea/Palette/PaletteContent");
    const size_t colours = ColorCode::colorsForPixelArt.size();
    ASSERT_LT(colours, static_cast<size_t>(slots->ChildCount()));
    EXPECT_EQ(slots->Child(static_cast<int>(colours))->Rect()->anchoredPosition, Find(kColoursButton)->Rect()->anchoredPosition);

    OpenPicker(*p.app, kColoursButton);
    PickFromPage(*p.app, p.CellOnScreen(2, 3));
    EXPECT_EQ(Color32::From(red), Color32::From(p.Paint()->paintColor));
    EXPECT_EQ(Color32::From(red), p.Cell(2, 3));
    EXPECT_EQ(kWhite, p.Cell(2, 2)) << "picking painted nothing";
}

// The palette rings the entry whose colour paints, and none while a colour of one's own does.
TEST(PixelColourPicker, AColourOfOnesOwnRingsNoEntryAndAPickedEntryRingsAgain) {
    PixelApp p = Opened();
    const std::string slots = "Canvas/SafeArea/Palette/PaletteContent";
    EXPECT_EQ(std::vector<int>{1}, RingedEntries(slots)) << "the screen opens on the picture's second colour";
    EXPECT_EQ(Color32::From(ColorCode::colorsForPixelArt[1]), Color32::From(p.Paint()->paintColor));

    OpenPicker(*p.app, kColoursButton);
    ChooseOnSquare(*p.app, {0.45f, 0.35f});
    ClosePicker(*p.app);
    EXPECT_EQ(std::vector<int>{}, RingedEntries(slots));

    TapUi(*p.app, slots + "/Color_03");
    p.app->Step();
    EXPECT_EQ(std::vector<int>{3}, RingedEntries(slots));
    EXPECT_EQ(Color32::From(ColorCode::colorsForPixelArt[3]), Color32::From(p.Paint()->paintColor));
}

}  // namespace
}  // namespace huebloom
