/*
 * Drives the import from handed bytes to the files on disk, mostly through a headless app showing
 * the bucket gallery. Hand pushes a file and lets frames run, so the importer's own OnUpdate takes
 * it; the tests then look at the popup that opened, press its buttons and check the gallery strip
 * and the saved files. Two plain tests call ReadPicture and UserPages::Delete directly. Saving and
 * deleting load the gallery again, so scene objects have to be looked up afresh afterwards.
 */
#include "shell/PictureImport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/handedfiles.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "shell/DeletePagePopUp.h"
#include "shell/ShellTestSupport.h"
#include "shell/SwipeController.h"
#include "shell/UserPages.h"

namespace huebloom {
namespace {

// A file that cannot be opened gives an empty string, not an error, so a test should check the
// size before relying on the contents.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "../tests/resources/photos/import" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Flat pixels with all four channels at 128: only the size of the picture matters to the tests
// that use it.
std::string Png(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 128);
    auto png = platform::EncodePng(pixels, width, height, platform::PixelLayout::Rgba, platform::RowOrder::TopDown);
    return {png->begin(), png->end()};
}

// A moving picture: a still PNG with an animation control chunk before its picture data, as
// such files have it.
std::string MovingPng() {
    std::string png = Png(64, 64);
    // Signature 8, length and type 8, header data 13 and checksum 4 make 33, the place where the
    // second chunk begins.
    const size_t afterHeader = 8 + 8 + 13 + 4;
    // The length of 20 is given because the text contains zero bytes, at the first of which a
    // plain literal would end. The pieces are separate literals because a and c are hex digits,
    // and "\x08acTL" in one piece would read them as part of the escape. The last four bytes stand
    // where the checksum belongs; IsMovingPng does not check it.
    const std::string actl(
        "\0\0\0\x08"
        "acTL"
        "\0\0\0\x02"
        "\0\0\0\0"
        "\0\0\0\0",
        20);
    return png.insert(afterHeader, actl);
}

// A header that claims 20000 x 10 pixels.
std::string LongPng() {
    std::string png = Png(40, 10);
    // Bytes 16 to 19 are the width, highest byte first: 0x4E20 is 78 * 256 + 32 = 20000. The
    // chunk's checksum is left as it was, since the size is refused from the header before
    // anything is decoded.
    png[16] = 0, png[17] = 0, png[18] = 0x4E, png[19] = 0x20;
    return png;
}

class PictureImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue of handed files is shared by the whole process, so it is emptied before and
        // after each test; a file left over would open a popup in the next one.
        platform::HandedFiles::Clear();
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        // Both the message popup and the import popup are opened through the game controller;
        // without it a refusal would only be logged.
        testing::MakeGameController();
        app->Step();
        GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
        // The category is set before the scene loads, so that the strip built is the bucket
        // gallery that Strip looks for.
        GlobalVariables::currentPaintCategory = "Bucket";
        app->LoadScene("3.DrawingMenu");
        app->Step();
    }
    void TearDown() override { platform::HandedFiles::Clear(); }

    // Pushes the file without a read error and runs half a second of frames, in which OnUpdate
    // takes it and the popup opens. While another popup is open the file just waits.
    void Hand(const std::string& name, std::string bytes) {
        platform::HandedFiles::Push({name, std::move(bytes), {}});
        app->RunFor(0.5f);
    }
    // Looked up on each call, because a pointer from before a gallery reload belongs to a scene
    // that is gone.
    platform::SceneObject* Strip() { return platform::FindObject("Canvas")->FindChild("ColoringBook_Bucket/Viewport/Pages"); }
    // A folder that does not exist gives an empty list, as the error code keeps the iterator from
    // throwing. The names are sorted because a directory lists its entries in no fixed order.
    static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
            if (entry.is_regular_file()) names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> PageFiles() { return FilesIn(app->DataDir() / UserPages::kFolder); }
    // A failed ASSERT leaves only this helper; a test that must stop as well wraps the call in
    // ASSERT_NO_FATAL_FAILURE. The second of frames lets the popup finish closing.
    void CloseTopPopUp() {
        ASSERT_NE(PopUp::TopOpen(), nullptr);
        PopUp::TopOpen()->OnCloseButtonClicked();
        app->RunFor(1.0f);
    }

    std::unique_ptr<platform::testing::HeadlessApp> app;
};

TEST_F(PictureImportTest, APictureThatCannotBeUsedIsToldWhyAndChangesNothing) {
    const std::string photo = Fixture("ladybird.jpg");
    // Half of an empty fixture would be refused as an empty file, and the first case would then
    // test something else.
    ASSERT_GT(photo.size(), 1000u);
    struct Case {
        std::string name, bytes, why;
    };
    // Each case passes the checks before the one it is meant for: the 1 x 1 picture is not too
    // thin, so it reaches the smallest size, while 400 x 40 is ten times as long as it is high and
    // stops at the shape.
    const Case cases[] = {
        {"cut.jpg", photo.substr(0, photo.size() / 2), "damaged or cut short"},
        {"dot.png", Png(1, 1), "too small (1 x 1 pixels)"},
        {"long.png", LongPng(), "larger than 8192 pixels on a side"},
        {"moving.png", MovingPng(), "moving picture"},
        {"notes.txt", "these are not the pixels you are looking for", "not a JPEG or PNG picture"},
        {"strip.png", Png(400, 40), "too long and thin"},
    };
    for (const Case& c : cases) {
        Hand(c.name, c.bytes);
        ASSERT_NE(PopUp::TopOpen(), nullptr) << c.name;
        EXPECT_EQ(platform::FindObject("ImportPopUp"), nullptr) << c.name;
        EXPECT_NE(GlobalVariables::popUpText.find("\"" + c.name + "\" cannot be used"), std::string::npos)
            << GlobalVariables::popUpText;
        EXPECT_NE(GlobalVariables::popUpText.find(c.why), std::string::npos) << GlobalVariables::popUpText;
        // Needed before the next case: with this popup still open the next file would stay in the
        // queue and the old text would be checked again.
        CloseTopPopUp();
        EXPECT_TRUE(PageFiles().empty()) << c.name;
    }
}

TEST_F(PictureImportTest, APhotoBecomesAPageOfTheGalleryAndItsDeleteRemovesEveryFile) {
    // Counts the "+" card along with the packed pages, so one saved page makes it packed + 1.
    const size_t packed = static_cast<size_t>(Strip()->ChildCount());
    EXPECT_EQ(Strip()->Child(0)->name, "Page_Add");
    // The desktop has no file chooser: its "+" card says how to bring a picture in.
    Strip()->Child(0)->GetComponent<AddPictureCard>()->Open();
    app->RunFor(0.5f);
    EXPECT_EQ(GlobalVariables::popUpText, PictureImporter::kHowToBringIn);
    ASSERT_NO_FATAL_FAILURE(CloseTopPopUp());

    Hand("ladybird.jpg", Fixture("ladybird.jpg"));
    auto* popUp = GlobalVariables::FindObjectWithComponent<ImportPopUp>("ImportPopUp");
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(popUp->Made());
    EXPECT_FALSE(popUp->drawing.Get()->IsOn()) << "a photo is not taken for a drawing";
    // The detail control makes the page again: fewer regions at its low end than at its high end.
    popUp->detail.Get()->SetValue(0);
    // Setting the slider calls Remake at once, so no frame has to run before Made is read. The
    // count is copied because the next Remake replaces the page.
    const size_t fewer = popUp->Made()->regions.size();
    popUp->detail.Get()->SetValue(100);
    const size_t more = popUp->Made()->regions.size();
    EXPECT_LT(fewer, more);

    popUp->okButton.Get()->Press();
    // Time for the popup to close and the gallery scene to load again with the new page.
    app->RunFor(1.0f);
    EXPECT_EQ(PageFiles(), (std::vector<std::string>{"mine_1.png", "mine_1_icon.png", "mine_1_sharp.png"}));
    platform::SceneObject* strip = Strip();
    ASSERT_EQ(static_cast<size_t>(strip->ChildCount()), packed + 1);
    EXPECT_EQ(strip->Child(0)->name, "Page_Add");
    EXPECT_EQ(strip->Child(1)->name, "Page_mine_1");
    // Place 0 is the "+" card, so the newest page is at 1.
    EXPECT_EQ(strip->GetComponent<SwipeController>()->CentredPage(), 1) << "the gallery opens on the newest page";
    // The page's pictures are the made page's, at the packed pages' sizes.
    const platform::PageConfiguration page = UserPages::List().at(0);
    EXPECT_EQ(page.Outline()->width(), 1024);
    // The sharp outline is twice the page's height of 724.
    EXPECT_EQ(page.OutlineSharp()->height(), 1448);

    // A colouring of it (as the bucket screen leaves one) goes with it.
    ASSERT_TRUE(platform::Storage::CreateFolder("icons"));
    ASSERT_TRUE(platform::Storage::WriteFileAtomic("icons/mine_1.jpg", std::string_view("thumbnail")));
    strip->Child(1)->FindChild("Button_Delete")->GetComponent<DeletePageBadge>()->AskToDelete();
    app->RunFor(0.5f);
    auto* question = GlobalVariables::FindObjectWithComponent<DeletePagePopUp>("DeletePagePopUp");
    ASSERT_NE(question, nullptr);
    // Refusing comes first, so that the same page can then be deleted for real.
    question->noButton.Get()->Press();
    app->RunFor(1.0f);
    EXPECT_EQ(PageFiles().size(), 3u) << "no keeps the page";

    // The strip and its badge are fetched again rather than kept from before the question was
    // asked.
    Strip()->Child(1)->FindChild("Button_Delete")->GetComponent<DeletePageBadge>()->AskToDelete();
    app->RunFor(0.5f);
    GlobalVariables::FindObjectWithComponent<DeletePagePopUp>("DeletePagePopUp")->yesButton.Get()->Press();
    app->RunFor(1.0f);
    EXPECT_TRUE(PageFiles().empty());
    EXPECT_FALSE(platform::Storage::Exists("icons/mine_1.jpg"));
    EXPECT_EQ(static_cast<size_t>(Strip()->ChildCount()), packed);
    EXPECT_EQ(Strip()->FindChild("Page_mine_1"), nullptr);
}

TEST_F(PictureImportTest, EachChoiceShowsItsYesAtTheSizeOfTheYesButtonAndNothingLeavesThePanel) {
    // Registered before the picture is handed over, because OnStart hides the pixel toggle when
    // there is no keeper, and the toggle has to be visible to be measured.
    ImportPopUp::SetPixelPictureKeeper([](int, const std::vector<platform::Color32>&) { return platform::Outcome<>::Success(); });
    Hand("ladybird.jpg", Fixture("ladybird.jpg"));
    ImportPopUp::SetPixelPictureKeeper({});
    auto* popUp = GlobalVariables::FindObjectWithComponent<ImportPopUp>("ImportPopUp");
    ASSERT_NE(popUp, nullptr);
    // Corners 0 and 2 lie opposite each other, lower left and upper right, so their difference is
    // the width and height as laid out on the screen.
    auto size = [](platform::SceneObject* o) {
        const auto corners = platform::UiLayout::WorldCorners(o);
        return std::pair{corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    };
    for (auto [w, h] : testing::kScreenShapes) {
        app->ResizeWindow(w, h);
        app->Step();
        const auto yes = size(popUp->okButton.Get()->Owner());
        for (platform::Toggle* choice : {popUp->drawing.Get(), popUp->pixel.Get()}) {
            SCOPED_TRACE(choice->Owner()->name + " at " + std::to_string(w) + " x " + std::to_string(h));
            ASSERT_TRUE(choice->Owner()->ActiveInHierarchy());
            const auto tick = size(choice->graphic.Get()->Owner());
            EXPECT_FLOAT_EQ(tick.first, yes.first);
            EXPECT_FLOAT_EQ(tick.second, yes.second);
        }
        // Within the panel's lavender border, in both modes: the panel's sprite ends about 2 % of
        // its width inside its rectangle and the border takes as much again.
        platform::SceneObject* panel = popUp->Owner()->FindChild("Panel");
        ASSERT_NE(panel, nullptr);
        const auto frame = platform::UiLayout::WorldCorners(panel);
        // For a panel 1000 wide this is 40 on each side. Only left and right are held to it; above
        // and below, the panel's plain rectangle is the limit.
        const float inset = 0.04f * (frame[2].x - frame[0].x);
        for (bool pixel : {false, true}) {
            popUp->pixel.Get()->SetIsOn(pixel);
            app->Step();
            for (int i = 0; i < panel->ChildCount(); ++i) {
                platform::SceneObject* control = panel->Child(i);
                if (!control->ActiveInHierarchy() || control->name == "Header") continue;
                SCOPED_TRACE(control->name + (pixel ? " (pixel)" : "") + " at " + std::to_string(w) + " x " + std::to_string(h));
                const auto c = platform::UiLayout::WorldCorners(control);
                EXPECT_GE(c[0].x, frame[0].x + inset);
                EXPECT_LE(c[2].x, frame[2].x - inset);
                EXPECT_GE(c[0].y, frame[0].y);
                EXPECT_LE(c[2].y, frame[2].y);
            }
        }
        popUp->pixel.Get()->SetIsOn(false);
    }
}

TEST(ReadPicture, APhonesTwelveMegapixelPhotoIsTakenAtThePagesSize) {
    const int w = 4000, h = 3000;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    // A grey ramp from left to right: i / 3 is the pixel, % w its column, and the scaling takes
    // column 0 to 0 and column 3999 to 254.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i / 3 % w * 255 / w);
    const auto jpeg = platform::EncodeJpeg(pixels, w, h, platform::PixelLayout::Rgb, platform::RowOrder::TopDown, 80);
    ASSERT_TRUE(jpeg);
    const PictureResult picture = ReadPicture(*jpeg);
    ASSERT_TRUE(picture) << picture.error;
    // The photo's 4:3 is narrower than the page's shape, yet the result has exactly the page's
    // size, since FitToPage fills up the rest with paper.
    EXPECT_EQ(picture.width, phototrace::kPageWidth);
    EXPECT_EQ(picture.height, phototrace::kPageHeight);
}

TEST(UserPages, PackedPagesAreNeverDeleted) {
    platform::PageConfiguration packed;
    packed.uniqueId = "bucket_cat";
    EXPECT_FALSE(UserPages::Delete(packed));
    // The id that a first saved page gets, on a configuration that did not come from
    // UserPages::List, so the refusal cannot rest on the id alone.
    packed.uniqueId = "mine_1";
    EXPECT_FALSE(UserPages::Delete(packed)) << "a page from the packed list is not the user's, whatever its name";
}

}  // namespace
}  // namespace huebloom
