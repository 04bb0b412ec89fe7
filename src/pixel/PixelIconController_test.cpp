/*
 * Exercises the pixel gallery from its files to the painting screen. The first tests load the real
 * scenes and compare icons, taps and handed-over values with the packed pictures; the later ones
 * build a small gallery by hand, so that a file's text can be spoiled after the folder is read and
 * before the icons are filled. Time is run by hand around the 2.1 s in which an icon does not yet
 * answer a tap.
 */
#include "pixel/PixelIconController.h"

#include <gtest/gtest.h>

#include "pixel/ColoringBookPixel.h"
#include "pixel/PixelTestSupport.h"
#include "pixel/UIGridRenderer.h"
#include "platform/core/resources.h"
#include "platform/render/material.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace huebloom {
namespace {

using testing::PixelApp;

// Needs a loaded scene with an object named Canvas; the result is null when the strip's path below
// it is not found.
platform::SceneObject* Icons() { return platform::FindObject("Canvas")->FindChild("ColoringBook_Pixel/Viewport/Pages"); }

// The drawing menu opened in the Pixel mode.
void OpenGallery(PixelApp& p) {
    // The globals are set before the scene loads, because its components may read them as they
    // start.
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
    // The material and grid size are emptied, so values found in them later must come from a tap
    // in the test and not from an earlier one.
    GlobalVariables::pixelImageMaterial = nullptr;
    GridSizeHolder::gridSize = {0, 0};
    p.app->LoadScene("3.DrawingMenu");
    p.app->Step();
}

TEST(PixelGallery, TheGalleryAndThePaintingScreenLoadWithoutErrors) {
    for (const char* scene : {"3.DrawingMenu", "6.Pixel"}) {
        PixelApp p;
        testing::MakeGameController();
        // Errors logged while the app and the controller were being set up are not counted against
        // the scene.
        p.app->Log().Clear();
        p.app->LoadScene(scene);
        // Longer than the icons' 2.1 s delay, so an icon that finds no button has logged its error
        // by the time the log is read.
        p.app->RunFor(2.5f);
        EXPECT_EQ(0u, p.app->Log().Count(platform::LogLevel::Error)) << scene;
        for (const auto& line : p.app->Log().Lines())
            if (line.level == platform::LogLevel::Error) ADD_FAILURE() << scene << ": " << line.text;
    }
}

TEST(PixelGallery, EveryPackedPictureIsOnItsIconWithItsGrid) {
    PixelApp p;
    OpenGallery(p);
    platform::SceneObject* icons = Icons();
    ASSERT_NE(icons, nullptr);
    const auto files = PixelArtFile::LoadFolder();
    // One icon for each file; the loop below relies on this, using the same index for both.
    ASSERT_EQ(static_cast<int>(files.size()), icons->ChildCount());
    for (int i = 0; i < icons->ChildCount(); ++i) {
        SCOPED_TRACE(files[static_cast<size_t>(i)].name);
        // The file is decoded again here, so the icon is compared with the file's own content and
        // not with what the gallery kept of it.
        const auto picture = PixelArtFile::Decode(files[static_cast<size_t>(i)].text, files[static_cast<size_t>(i)].name);
        auto* image = icons->Child(i)->GetComponent<platform::Image>();
        ASSERT_TRUE(image->material && image->material->MainTexture());
        const platform::Texture2D* texture = image->material->MainTexture();
        EXPECT_EQ(platform::FilterMode::Point, texture->filterMode);
        // Compares the whole pixel array, so a picture that is flipped or shifted fails as well as
        // one with a wrong colour.
        EXPECT_EQ(PixelArtFile::ToTexture(*picture)->GetPixels32(), texture->GetPixels32());
        EXPECT_TRUE(image->preserveAspect) << "oblong pictures are not stretched";
        auto* grid = icons->Child(i)->Child(0)->GetComponent<UIGridRenderer>();
        EXPECT_EQ(platform::Vector2Int(picture->width, picture->height), grid->gridSize);
        EXPECT_FLOAT_EQ(2.0f, grid->thickness);
        EXPECT_EQ(platform::Material::Load("Materials/LineMaterial"), grid->material);
    }
    // Icons do not share materials: each holds its own picture.
    EXPECT_NE(icons->Child(0)->GetComponent<platform::Image>()->material,
              icons->Child(1)->GetComponent<platform::Image>()->material);
}

TEST(PixelGallery, TheThirdIconOpensPictureTwoAndCountsItAsTheThird) {
    PixelApp p;
    OpenGallery(p);
    platform::AnalyticsRecorder analytics;
    auto* third = Icons()->Child(2)->GetComponent<platform::Button>();
    // The three runs before the second tap add up to 1.0 + 0.5 + 0.7 = 2.2 s: the first tap falls
    // at 1.0 s, before the handler is attached, and the second just after 2.1 s.
    p.app->RunFor(1.0f);
    third->onClick.Invoke();
    p.app->RunFor(0.5f);
    EXPECT_TRUE(analytics.Events().empty()) << "a tap within 2.1 s does nothing";
    // OpenGallery set this to null, so it shows that the early tap handed nothing over.
    EXPECT_EQ(nullptr, GlobalVariables::pixelImageMaterial);

    p.app->RunFor(0.7f);
    third->onClick.Invoke();
    EXPECT_TRUE(analytics.HasEvent("Art_Selection", "Pixel_3"));
    // The index counts from 0, although the event just above counts the same picture as 3.
    EXPECT_EQ(2, GlobalVariables::drawingNo);
    EXPECT_EQ(platform::Vector2Int(13, 14), GridSizeHolder::gridSize);
    EXPECT_EQ(Icons()->Child(2)->GetComponent<platform::Image>()->material, GlobalVariables::pixelImageMaterial);
    // Gives the transition time to finish before the active scene is read.
    p.app->RunFor(2.5f);
    ASSERT_EQ("6.Pixel", platform::ActiveSceneName());
    p.app->RunFor(0.3f);
    ASSERT_NE(PixelPaint::Instance.Get(), nullptr);
    // The sizes match the 13 x 14 grid handed over by the tap, which shows that the painting
    // screen took up this picture.
    EXPECT_EQ(13, PixelPaint::Instance->width);
    EXPECT_EQ(14, PixelPaint::Instance->height);
    // The save is named after the index from 0, not after the number in the analytics event.
    EXPECT_EQ("Saves/2.json", PixelPaint::Instance->SaveFilePath().generic_string());
}

TEST(PixelGallery, BrokenFilesAndMissingIconsLeaveTheOtherPicturesShown) {
    PixelApp p;
    platform::SceneObject* root = testing::MakeCanvas();
    platform::SceneObject* content = platform::CreateObject("Icons", root);
    content->AddRect();
    for (int i = 0; i < 3; ++i) ASSERT_NE(platform::Instantiate("scenes/Gallery/PixelIcon", content), nullptr);
    platform::SceneObject* holder = platform::CreateObject("Book", root);
    // Kept inactive until the content is set, so the gallery does not wake without a place for its
    // icons.
    holder->SetActive(false);
    auto* book = holder->AddComponent<ColoringBookPixel>();
    book->content = content;
    holder->SetActive(true);
    // The list is filled once the holder is active, but the icons are filled on the next step; the
    // text is replaced between the two.
    ASSERT_EQ(22u, ColoringBookPixel::pixelArtJson.size());
    ColoringBookPixel::pixelArtJson[1].text = R"({"width":2,"c":["F00"]})";  // before the gallery starts
    p.app->Step();
    // 22 pictures less 3 icons leaves 19 without a place.
    EXPECT_TRUE(p.app->Log().Contains("The pixel gallery has 3 icons for 22 pictures; the last 19 are not shown"));
    EXPECT_TRUE(p.app->Log().Contains("Pixel-art file 'Json/PixelArt/01_smile.json' has no \"height\"; it cannot be opened"));
    EXPECT_NE(nullptr, content->Child(0)->GetComponent<platform::Image>()->material->MainTexture());
    // The width tells the mark from a real picture: the replaced text gave a width of 2.
    EXPECT_EQ(9, content->Child(1)->GetComponent<platform::Image>()->material->MainTexture()->width())
        << "the broken-picture mark";
    EXPECT_NE(nullptr, content->Child(2)->GetComponent<platform::Image>()->material->MainTexture());
}

}  // namespace
}  // namespace huebloom

namespace huebloom {
namespace {

// A gallery of one icon, picture 0, whose file reads `text`: built by hand so that the file can be
// damaged between the folder's reading and the gallery's start.
platform::SceneObject* GalleryOfOne(const std::string& text) {
    // The order matters: the icon exists before the gallery wakes, waking fills the list, and the
    // text is replaced last. The caller must still run a step for the gallery to read the new
    // text.
    platform::SceneObject* root = testing::MakeCanvas();
    platform::SceneObject* content = platform::CreateObject("Icons", root);
    content->AddRect();
    platform::SceneObject* icon = platform::Instantiate("scenes/Gallery/PixelIcon", content);
    platform::SceneObject* holder = platform::CreateObject("Book", root);
    holder->SetActive(false);
    holder->AddComponent<ColoringBookPixel>()->content = content;
    holder->SetActive(true);
    // Only the text in memory changes; the packed file stays as it is for the next case.
    ColoringBookPixel::pixelArtJson[0].text = text;
    return icon;
}

std::string MessageShown() {
    platform::SceneObject* popUp = platform::FindObject("Canvas")->FindChild("SimpleTextPopUp");
    // A missing popup, message object or text component ends as an empty string, so the comparison
    // in the test fails with a readable result instead of a crash.
    platform::SceneObject* message = popUp ? popUp->FindChild("Panel/Message") : nullptr;
    auto* text = message ? message->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : std::string();
}

TEST(PixelGallery, APictureThatCannotBeReadDoesNotOpenSaysWhyAndLeavesItsSaveAlone) {
    // Taken from the real file, so that the case built from it differs from a good picture by one
    // colour and nothing else.
    const std::string heart = platform::Resources::ReadText("Json/PixelArt/00_heart.json").value();
    std::string tooMany = heart;
    // The last ']' closes the colour list, so the extra entry becomes its final one.
    tooMany.insert(tooMany.rfind(']'), ",\"FFFFFF\"");  // 122 colours for 11 x 11 cells
    const std::string damaged = "This picture cannot be opened: its file is damaged.";
    const std::string tooLarge = "This picture cannot be opened: it is larger than 128 x 128 cells.";
    // Two refusals are told apart. Text that does not parse, a size that is not a positive whole
    // number and a wrong count of colours give the damaged message; whole sizes with a side over
    // 128 give the other. The oversized cases list a single colour and still expect the size
    // message, so the size must be judged before the colours are counted. 31623 x 31623 is
    // 1,000,014,129 cells, and 1 x 262,144 has as many as 512 x 512 but in one long side.
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", damaged},
        {"122 colours for 121 cells", tooMany, damaged},
        {"width as a string", R"({"width":"11","height":11,"c":["F00"]})", damaged},
        {"width as a float", R"({"width":11.5,"height":11,"c":["F00"]})", damaged},
        {"negative width", R"({"width":-11,"height":11,"c":["F00"]})", damaged},
        {"NaN width", R"({"width":NaN,"height":11,"c":["F00"]})", damaged},
        {"100,000-deep nesting", R"({"width":11,"height":11,"c":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         damaged},
        {"10^9 cells", R"({"width":31623,"height":31623,"c":["F00"]})", tooLarge},
        {"512 x 512", R"({"width":512,"height":512,"c":["F00"]})", tooLarge},
        {"1 x 262,144", R"({"width":1,"height":262144,"c":["F00"]})", tooLarge},
    };
    // Holds 121 colours, one for each cell of the 11 x 11 picture, so it is a full save of the
    // right size and not one that could be passed over as unfitting.
    const std::string realSave = [] {
        std::string s = R"({"colorsToSave":[)";
        for (int k = 0; k < 121; ++k) s += std::string(k ? "," : "") + "\"FF5A6EFF\"";
        return s + "]}";
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, so the scene and log of one do not reach the next.
        PixelApp p;
        testing::MakeGameController();
        ASSERT_TRUE(platform::Storage::CreateFolder("Saves"));
        // Written before the gallery starts, as a user's earlier painting would be.
        ASSERT_TRUE(platform::Storage::WriteFileAtomic("Saves/0.json", std::string_view(realSave)));
        platform::SceneObject* icon = GalleryOfOne(c.text);
        // This step starts the gallery, which reads the spoiled text and sets the mark and the
        // message on the icon.
        p.app->Step();
        p.app->Log().Clear();

        // The card shows a broken-picture mark without a grid, not a blank picture.
        const platform::Texture2D* shown = icon->GetComponent<platform::Image>()->material->MainTexture();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(platform::Color32(150, 146, 158, 255), shown->GetPixel32(1, 1));
        EXPECT_FALSE(icon->Child(0)->ActiveSelf());

        // Past the 2.1 s delay, so the tap below reaches the handler and is refused for its
        // message, not lost for coming early.
        p.app->RunFor(2.2f);
        // Emptied just before the tap, so a value found here afterwards could only have been
        // handed over by it.
        GlobalVariables::pixelImageMaterial = nullptr;
        GridSizeHolder::gridSize = {0, 0};
        icon->GetComponent<platform::Button>()->onClick.Invoke();
        // Long enough for a transition to have ended, so a picture opened by mistake would show as
        // the active scene.
        p.app->RunFor(3.0f);
        EXPECT_NE("6.Pixel", platform::ActiveSceneName());
        EXPECT_EQ(c.message, MessageShown());
        EXPECT_EQ(nullptr, GlobalVariables::pixelImageMaterial) << "nothing is handed to the painting screen";

        // Even a painting screen reached with what the card holds paints and writes nothing.
        GlobalVariables::drawingNo = 0;
        // Hands over by hand what the refused tap held back, to reach the painting screen without
        // the icon's check.
        GlobalVariables::pixelImageMaterial = icon->GetComponent<platform::Image>()->material;
        GridSizeHolder::gridSize = icon->Child(0)->GetComponent<UIGridRenderer>()->gridSize;
        p.app->LoadScene("6.Pixel");
        p.app->RunFor(0.6f);
        // Leaving the painting screen is when a save would be written, so the file is compared
        // after this load.
        p.app->LoadScene("3.DrawingMenu");
        p.app->Step();
        // Compared as text, so even a rewrite with the same colours in another layout would fail.
        EXPECT_EQ(realSave, p.SaveText(0));
    }
}

}  // namespace
}  // namespace huebloom
