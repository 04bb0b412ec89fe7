/*
 * Tests the number helper at two levels: the comparison rules on small hand-made cell lists, and
 * the whole pixel screen run step by step. The screen tests share a fixture that stores the helper
 * setting before opening, since the overlay reads it once at its start. They then paint through
 * the screen's own PixelPaint and step the app, so that the overlay's update sees the change. The
 * longer ones run on past the star and popup delays.
 */
#include "pixel/NumberOverlay.h"

#include <gtest/gtest.h>

#include "pixel/ColorCode.h"
#include "pixel/PixelTestSupport.h"
#include "pixel/WellDonePopUp.h"
#include "shell/GameController.h"
#include "platform/ui/button.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace huebloom {
namespace {

using platform::Color32;
using testing::kWhite;
using testing::PixelApp;

constexpr Color32 kClear{0, 0, 0, 0};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

TEST(ColorByNumberTest, NumbersFollowThePaletteOrderAndTransparentCellsNeedNoColour) {
    ColorByNumber n;
    // Rows from the bottom: (0,0) clear, (1,0) green, (0,1) red, (1,1) red.
    n.SetPicture({kClear, kGreen, kRed, kRed}, 2, 2, {kClear, kGreen, kRed});
    EXPECT_EQ(0, n.EntryNumber(0)) << "a transparent entry has no number";
    // The transparent entry is passed over without using up a number, so green, second in the
    // list, is 1 and not 2.
    EXPECT_EQ(1, n.EntryNumber(1));
    EXPECT_EQ(2, n.EntryNumber(2));
    EXPECT_EQ(0, n.NumberAt(0, 0));
    EXPECT_EQ(1, n.NumberAt(1, 0));
    EXPECT_EQ(2, n.NumberAt(0, 1));
    // A position outside the 2 x 2 picture gives 0, the same answer as a cell that needs no
    // colour.
    EXPECT_EQ(0, n.NumberAt(5, 5));

    struct Case {
        const char* name;
        std::vector<Color32> painting;
        PictureProgress expected;
    };
    // Each expectation is right cells out of all cells. In the second case the transparent cell
    // and the red at index 2, which is (0,1), make 2 of 4. A painting of another size has none
    // right, yet the total stays that of the picture.
    const Case cases[] = {
        {"white page: only the transparent cell is done", {kWhite, kWhite, kWhite, kWhite}, {1, 4}},
        {"one red right", {kWhite, kWhite, kRed, kWhite}, {2, 4}},
        {"all right, the transparent cell left white", {kWhite, kGreen, kRed, kRed}, {4, 4}},
        {"a painting of another size", {kWhite}, {0, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, n.Measure(c.painting)) << c.name;
    EXPECT_TRUE(n.Measure(cases[2].painting).Complete());
    // The same rule on two lists laid out alike, as the gallery compares a save with its picture.
    const std::vector<Color32> whole{kClear, kGreen, kRed, kRed}, picture{kClear, kGreen, kRed};
    // Finished must agree with a complete Measure in each case, the painting of the wrong size
    // included.
    for (const Case& c : cases) EXPECT_EQ(c.expected.Complete(), ColorByNumber::Finished(whole, c.painting)) << c.name;
    EXPECT_TRUE(ColorByNumber::Finished(picture, std::vector<Color32>{kWhite, kGreen, kRed, kWhite}))
        << "a picture list shorter than the painting leaves the rest transparent";
}

// The smile (picture 1, 8 x 8, three colours) on the real screen.
class NumberOverlayTest : public ::testing::Test {
protected:
    void Open(bool helperOn) {
        testing::PixelOptions o;
        o.picture = 1;
        p = std::make_unique<PixelApp>(o);
        // Written once the app exists but before the screen opens; a later write would not reach
        // an overlay that has already started.
        platform::StoredSettings::SetInt(NumberOverlay::kSettingKey, helperOn ? 1 : 0);
        p->Open();
        p->app->Step();
        overlay = GlobalVariables::FindObjectWithComponent<NumberOverlay>("NumberOverlay");
        ASSERT_NE(overlay, nullptr);
        picture = GlobalVariables::pixelImageMaterial->MainTexture();
    }
    // Paints every cell its picture colour, through the screen's own cell painting.
    void PaintAll() {
        // Relies on the picture being 8 x 8. All cells are painted before the one step, so the
        // overlay goes from unfinished to finished in a single refresh.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) p->Paint()->SetColor({x, y}, picture->GetPixel32(x, y).ToColor());
        p->app->Step();
    }

    // Owns the app; overlay and picture are borrowed from its current screen and must be fetched
    // again once that screen is replaced.
    std::unique_ptr<PixelApp> p;
    NumberOverlay* overlay = nullptr;
    const platform::Texture2D* picture = nullptr;
};

TEST_F(NumberOverlayTest, OffByDefaultAndTheToggleIsKeptInTheStoredSettings) {
    testing::PixelOptions o;
    o.picture = 1;
    p = std::make_unique<PixelApp>(o);
    // The key is removed rather than set to 0, so that the default of the read is what decides.
    // Open always writes the key, which is why this test does its own setup.
    platform::StoredSettings::DeleteKey(NumberOverlay::kSettingKey);
    p->Open();
    p->app->Step();
    overlay = GlobalVariables::FindObjectWithComponent<NumberOverlay>("NumberOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->HelperOn());
    EXPECT_EQ(0, overlay->NumberedCells());
    // Depends on the lookup passing over inactive objects: the bar is switched off, not destroyed.
    EXPECT_FALSE(platform::FindObject("NumberProgress")) << "the progress bar is hidden";

    overlay->ToggleHelper();
    p->app->Step();
    EXPECT_EQ(1, platform::StoredSettings::GetInt(NumberOverlay::kSettingKey));
    EXPECT_NE(platform::FindObject("NumberProgress"), nullptr);
    EXPECT_GT(overlay->NumberedCells(), 0);
}

TEST_F(NumberOverlayTest, NumbersHideInRightCellsWrongCellsOfTheChosenColourAreTintedAndPaletteEntriesAreNumbered) {
    Open(true);
    int needed = 0, ofChosen = 0;
    const Color32 chosen = Color32::From(p->Paint()->paintColor);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Color32 c = picture->GetPixel32(x, y);
            // The page begins white, so a cell needs work only if its picture colour is neither
            // transparent nor white.
            if (c.a != 0 && c != kWhite) ++needed;
            if (c.a != 0 && c != kWhite && c == chosen) ++ofChosen;
        }
    EXPECT_EQ(needed, overlay->NumberedCells()) << "white cells of the picture are right on a white page";
    EXPECT_EQ(ofChosen, overlay->TintedCells());

    // Every palette entry shows its number, in palette order.
    platform::SceneObject* list = platform::FindObject("PaletteContent");
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < ColorCode::colorsForPixelArt.size(); ++i) {
        platform::SceneObject* label = list->Child(static_cast<int>(i))->FindChild("Number");
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(std::to_string(overlay->Numbers().EntryNumber(i)), label->GetComponent<platform::Text>()->text);
        // Holds because this picture's palette has no transparent entry; one would push the later
        // numbers behind their indexes.
        EXPECT_EQ(overlay->Numbers().EntryNumber(i), static_cast<int>(i) + 1);
    }

    // Painting just the chosen colour must take exactly those cells out of both counts: with 40
    // needed and 12 of them chosen, 28 numbers and no tint would remain.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Color32 c = picture->GetPixel32(x, y);
            if (c == chosen) p->Paint()->SetColor({x, y}, c.ToColor());
        }
    p->app->Step();
    EXPECT_EQ(needed - ofChosen, overlay->NumberedCells());
    EXPECT_EQ(0, overlay->TintedCells());
}

TEST_F(NumberOverlayTest, AFinishedPictureFillsTheBarAndCelebratesOnce) {
    Open(true);
    // The step in Open has already measured the blank page, which the overlay must have seen as
    // unfinished before it will celebrate.
    EXPECT_FALSE(overlay->Progress().Complete());
    PaintAll();
    EXPECT_TRUE(overlay->Progress().Complete());
    EXPECT_EQ(1, overlay->CelebrationCount());
    auto* fill = GlobalVariables::FindObjectWithComponent<platform::Image>("Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(1.0f, fill->fillAmount);
    EXPECT_NE(platform::FindObject("CelebrationStar"), nullptr);

    // Undone and finished again: no second celebration; the stars go.
    p->Paint()->Undo();
    // This step lets the overlay see the undone state. Without it undo and redo would cancel out
    // between two refreshes and the test would prove nothing about a second finish.
    p->app->Step();
    EXPECT_FALSE(overlay->Progress().Complete());
    p->Paint()->Redo();
    // Two seconds outlast the 1.6 second life of the stars, so their removal is covered as well.
    p->app->RunFor(2.0f);
    EXPECT_TRUE(overlay->Progress().Complete());
    EXPECT_EQ(1, overlay->CelebrationCount());
    EXPECT_EQ(platform::FindObject("CelebrationStar"), nullptr);
}

// Copied from the hint with the numbers off, the picture is finished all the same: "Well done!"
// opens after the stars, and its next picture takes this screen's place, this painting saved.
TEST_F(NumberOverlayTest, AFinishedPictureOffersTheNextPictureInPlaceOfThisOne) {
    testing::PixelOptions o;
    o.picture = 1;
    // The overlay opens the popup through the game controller; without one it would only log a
    // warning.
    o.withGameController = true;
    p = std::make_unique<PixelApp>(o);
    platform::StoredSettings::SetInt(NumberOverlay::kSettingKey, 0);
    p->Open();
    p->app->Step();
    overlay = GlobalVariables::FindObjectWithComponent<NumberOverlay>("NumberOverlay");
    ASSERT_NE(overlay, nullptr);
    picture = GlobalVariables::pixelImageMaterial->MainTexture();
    PaintAll();
    EXPECT_EQ(1, overlay->CelebrationCount());
    EXPECT_EQ(platform::FindObject(WellDonePopUp::kName), nullptr) << "the stars come first";
    // Past the 0.9 second delay, with a little time left for the popup to appear.
    p->app->RunFor(1.2f);
    auto* next = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_NextPicture");
    ASSERT_NE(next, nullptr);
    next->onClick.Invoke();
    p->app->RunFor(3.5f);
    EXPECT_EQ(GlobalVariables::drawingNo, 2);
    // A single pixel screen at the end shows that the new picture replaced the finished one and
    // was not stacked on top of it.
    EXPECT_EQ(GlobalVariables::currentScene, (std::vector<std::string>{"2.MainMenu", "3.DrawingMenu", "6.Pixel"}));
    ASSERT_TRUE(p->Paint() && p->Paint()->texture);
    EXPECT_EQ(p->Paint()->texture->width(), GridSizeHolder::gridSize.x);
    // Loaded by the old picture's number and size, since drawingNo already names the next one.
    auto saved = PixelSaveFile::Load(1, 8, 8);
    ASSERT_TRUE(saved) << "the finished painting was saved as its screen went";
    EXPECT_TRUE(ColorByNumber::Finished(PixelArtFile::Decode(PixelArtFile::LoadFolder().at(1))->cells, *saved));
    EXPECT_FALSE(platform::Storage::Exists(PixelSaveFile::PathFor(2))) << "nothing was written for the new picture";
    // The new picture's helper shows the state the user left it in, not the finished one's bar.
    auto* fresh = GlobalVariables::FindObjectWithComponent<NumberOverlay>("NumberOverlay");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->HelperOn());
    EXPECT_FALSE(fresh->Progress().Complete());
    EXPECT_EQ(platform::FindObject("NumberProgress"), nullptr) << "the bar stays hidden with the helper off";
    // The count belongs to one overlay, so the new picture starts at zero and can have its own
    // celebration.
    EXPECT_EQ(fresh->CelebrationCount(), 0);
}

TEST(WellDonePopUp, ItsButtonsAreFingerSizedOnEveryScreen) {
    // The callback builds a fresh app for the options it is handed and opens the popup directly,
    // with no painting needed. The check for the next-picture button keeps the size test from
    // passing on a screen where the popup never appeared.
    testing::ExpectEveryControlFingerSized<testing::PixelOptions>([](testing::PixelOptions o) {
        o.picture = 1;
        o.withGameController = true;
        auto p = std::make_unique<PixelApp>(o);
        p->Open();
        GameController::Instance->OpenPopUp(WellDonePopUp::kName);
        p->app->RunFor(0.5f);
        EXPECT_NE(platform::FindObject("Button_NextPicture"), nullptr);
        return p;
    });
}

}  // namespace
}  // namespace huebloom
