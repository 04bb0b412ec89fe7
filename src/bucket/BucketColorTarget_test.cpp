/*
 * Drives the colour picker on a running bucket screen through simulated taps, then checks the
 * result in three places: PaintSetUp's current colour, the canvas pixels and the OwnColors lists.
 * The helpers open the palette first and the picker from it, because the button that opens the
 * picker sits inside the palette. The last test runs two apps one after the other on a copied data
 * folder to show what is kept between runs.
 */
#include "bucket/BucketColorTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bucket/BucketTestSupport.h"
#include "bucket/ColorToggleController.h"
#include "platform/ui/image.h"
#include "shell/ColorPickerTestSupport.h"
#include "shell/OwnColors.h"

namespace huebloom {
namespace {

using platform::Color32;
using namespace huebloom::testing;

constexpr const char* kColoursButton = "Canvas/BucketTools/PaletteButton/Palette/Button_Colours";

BucketOptions WithController(std::optional<std::filesystem::path> folder = std::nullopt) {
    BucketOptions o;
    o.dataDir = std::move(folder);
    o.withGameController = true;
    return o;
}

void OpenPickerFromPalette(BucketApp& b) {
    TapUi(*b.app, "PaletteButton");
    // The palette gets 0.3 seconds to unfold before the button inside it is tapped.
    b.app->RunFor(0.3f);
    OpenPicker(*b.app, kColoursButton);
}

TEST(BucketColourPicker, TheColourChosenIsTheColourFilled) {
    BucketApp b(WithController());
    b.LoadBucket();
    OpenPickerFromPalette(b);
    const platform::Color chosen = ChooseOnSquare(*b.app, {0.7f, 0.6f});
    EXPECT_EQ(chosen, b.SetUp()->currentColor);
    ClosePicker(*b.app);

    const auto [x, y] = b.InsidePixelNear(512, 650);
    FingerTap(*b.app, b.ScreenOf(x, y));
    // Both sides are compared as Color32 because the canvas stores bytes; the chosen float colour
    // has to be rounded the same way first.
    EXPECT_EQ(ToText(Color32::From(chosen)), ToText(b.PixelAt(x, y)));
    // Comparing with a one-element list also proves that no other colour was added on the way.
    EXPECT_EQ(std::vector<Color32>{Color32::From(chosen)}, OwnColors::Recent()) << "the colour taken away counts as used";
}

TEST(BucketColourPicker, TheEyedropperTakesTheColourOfTheTexelTapped) {
    BucketApp b(WithController());
    b.LoadBucket();
    const auto [x, y] = b.InsidePixelNear(512, 650);
    b.SetUp()->SetUpFloodFillBrush(platform::Color{0.2f, 0.4f, 0.8f, 1});
    b.TapPixel(x, y);
    const Color32 filled = b.PixelAt(x, y);
    // Resets the field to white so that the match further down can come only from the eyedropper,
    // not from the colour set for the fill above.
    b.SetUp()->currentColor = platform::Color::White();

    OpenPickerFromPalette(b);
    PickFromPage(*b.app, b.ScreenOf(x, y));
    EXPECT_EQ(ToText(filled), ToText(Color32::From(b.SetUp()->currentColor)));
    EXPECT_EQ(ToText(filled), ToText(b.Canvas()->paintColor)) << "the next fill uses it";
    EXPECT_TRUE(Find(std::string(kPickerPath) + "/Panel")->ActiveSelf()) << "the panel is back";
    EXPECT_EQ(b.PixelAt(x, y), filled) << "the tap that picked filled nothing";
}

// The palette rings the swatch whose colour fills, and none while a colour of one's own does,
// however often it is folded and shown again.
TEST(BucketColourPicker, AColourOfOnesOwnRingsNoSwatchAndAPickedSwatchRingsAgain) {
    BucketApp b(WithController());
    b.LoadBucket();
    const std::string content = "Canvas/BucketTools/PaletteButton/Palette/Viewport/Content";
    OpenPickerFromPalette(b);
    EXPECT_EQ(std::vector<int>{0}, RingedEntries(content)) << "the first swatch is the first choice";
    const platform::Color chosen = ChooseOnSquare(*b.app, {0.7f, 0.6f});
    ClosePicker(*b.app);
    EXPECT_EQ(std::vector<int>{}, RingedEntries(content));
    // The palette is still open from before, so the first tap folds it and the second shows it
    // again; the ASSERT after the loop confirms it ended up visible.
    for (int fold = 0; fold < 2; ++fold) {
        TapUi(*b.app, "PaletteButton");
        b.app->RunFor(0.3f);
    }
    ASSERT_TRUE(Find(content)->ActiveInHierarchy());
    EXPECT_EQ(std::vector<int>{}, RingedEntries(content));
    EXPECT_EQ(chosen, b.SetUp()->currentColor);

    TapUi(*b.app, content + "/Color_03");
    b.app->Step();
    EXPECT_EQ(std::vector<int>{3}, RingedEntries(content));
    // The swatch's own colour is the expected value, so the test does not depend on which colour
    // the palette puts at entry 3.
    EXPECT_EQ(Find(content + "/Color_03")->GetComponent<ColorToggleController>()->color, b.SetUp()->currentColor);
}

TEST(BucketColourPicker, RecentAndOwnColoursSurviveARestart) {
    // Declared outside the block because both values are needed after the first app has been
    // destroyed.
    platform::Color chosen;
    std::filesystem::path folder;
    {
        BucketApp b(WithController());
        b.LoadBucket();
        OpenPickerFromPalette(b);
        chosen = ChooseOnSquare(*b.app, {0.3f, 0.9f});
        TapUi(*b.app, std::string(kPickerPath) + "/Panel/Button_AddColour");
        ClosePicker(*b.app);
        b.app->Quit();
        // The test app deletes its own temporary folder when it goes: the restart opens a copy.
        folder = b.app->DataDir().string() + "-restart";
        // Must happen before the block ends, since the first app takes its folder with it.
        std::filesystem::copy(b.app->DataDir(), folder, std::filesystem::copy_options::recursive);
    }
    BucketApp b(WithController(folder));
    b.LoadBucket();
    OpenPickerFromPalette(b);
    for (const char* row : {"Recent", "Mine"}) {
        platform::SceneObject* r = Find(std::string(kPickerPath) + "/Panel/" + row);
        // An ASSERT rather than an EXPECT: Child(0) below needs the entry to exist. A count of
        // exactly one also shows that the restart did not duplicate it.
        ASSERT_EQ(r->ChildCount(), 1) << row;
        EXPECT_EQ(ToText(Color32::From(chosen)), ToText(Color32::From(r->Child(0)->GetComponent<platform::Image>()->GetColor())))
            << row;
    }
    // The small x takes it out again, for good.
    TapUi(*b.app,
          std::string(kPickerPath) + "/Panel/Mine/" + Find(std::string(kPickerPath) + "/Panel/Mine")->Child(0)->name + "/Remove");
    EXPECT_TRUE(OwnColors::Mine().empty());
    b.app->Quit();
    // The copy was made by this test, so the test removes it, after the app using it has quit.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace huebloom
