/*
 * Drives the whole gallery to check what becomes of a photo turned into a pixel picture: import,
 * listing, painting, saving, replay and deletion. The fixture starts the app on the pixel gallery,
 * and one long test walks a single picture through these stages, each relying on the files and
 * scene the one before left. Scenes are reloaded on the way, so cards have to be looked up again
 * after a reload. A second test uses no app and checks which names deletion refuses.
 */
#include "pixel/OwnPixelPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pixel/ColoringBookPixel.h"
#include "pixel/PixelIconController.h"
#include "pixel/PixelTestSupport.h"
#include "platform/core/handedfiles.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "shell/DeletePagePopUp.h"
#include "shell/PictureImport.h"
#include "shell/ReplayHooks.h"
#include "shell/SwipeController.h"

namespace huebloom {
namespace {

using testing::PixelApp;
using testing::PixelOptions;

// Returns the JPEG's raw bytes as a string, the form in which HandedFiles takes a file's contents.
// Binary mode keeps bytes that look like line endings from being translated on platforms that do
// so.
std::string Photo() {
    std::ifstream in(std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "../tests/resources/photos/import/ladybird.jpg",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OwnPixelPicturesTest : public ::testing::Test {
protected:
    // HandedFiles is reached through static calls and is not tied to one app. Clearing it before
    // the app starts, and again in TearDown, keeps a file pushed in one test from being imported
    // in another.
    void SetUp() override {
        platform::HandedFiles::Clear();
        PixelOptions options;
        options.withGameController = true;
        p = std::make_unique<PixelApp>(options);
        ShowGallery();
    }
    void TearDown() override { platform::HandedFiles::Clear(); }

    // Also serves to leave a painting: once it has run, the test expects the save on disk.
    void ShowGallery() {
        GlobalVariables::currentPaintCategory = "Pixel";
        GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
        p->app->LoadScene("3.DrawingMenu");
        p->app->RunFor(0.5f);
    }
    platform::SceneObject* Strip() { return platform::FindObject("Canvas")->FindChild("ColoringBook_Pixel/Viewport/Pages"); }
    // An ASSERT in a helper only returns from the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. `card` must come from the gallery now
    // loaded.
    void Open(platform::SceneObject* card) {
        card->GetComponent<PixelIconController>()->OnButtonClicked();
        p->app->RunFor(3.0f);
        ASSERT_NE(p->Paint(), nullptr);
    }

    std::unique_ptr<PixelApp> p;
};

TEST_F(OwnPixelPicturesTest, APhotoBecomesAPixelPictureAfterThePackedOnesPaintedAndDeletedByItsOwnName) {
    // Taken before the import, this count is also the index the first picture of the user's will
    // get: 22 packed cards would fill 0 to 21, and the new card would be child 22.
    const int packed = Strip()->ChildCount();
    // A packed picture's painting, which nothing here may touch.
    ASSERT_TRUE(platform::Storage::CreateFolder(PixelSaveFile::kFolder));
    const std::string packedSave = R"({"colorsToSave":["3A3248FF"]})";
    ASSERT_TRUE(platform::Storage::WriteFileAtomic(PixelSaveFile::PathFor(packed - 1), packedSave));

    platform::HandedFiles::Push({"ladybird.jpg", Photo(), {}});
    p->app->RunFor(0.5f);
    auto* popUp = GlobalVariables::FindObjectWithComponent<ImportPopUp>("ImportPopUp");
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(popUp->pixel.Get()->Owner()->ActiveInHierarchy()) << "the pixel choice is offered";
    EXPECT_FALSE(popUp->grid.Get()->Owner()->ActiveSelf()) << "its controls wait until it is chosen";
    popUp->pixel.Get()->SetIsOn(true);
    EXPECT_FALSE(popUp->detail.Get()->Owner()->ActiveSelf());
    popUp->grid.Get()->SetValue(0);
    popUp->colours.Get()->SetValue(6);
    ASSERT_TRUE(popUp->MadePixels());
    EXPECT_EQ(popUp->MadePixels()->side, 16);
    EXPECT_LE(popUp->MadePixels()->palette.size(), 6u);
    EXPECT_EQ(popUp->gridLabel.Get()->text, "Grid 16 x 16");
    // Copied before OK is pressed, while the pop-up still holds its result, to compare with the
    // cells decoded from the saved file below.
    const std::vector<platform::Color32> made = ImportPopUp::ListOrder(*popUp->MadePixels());
    popUp->okButton.Get()->Press();
    p->app->RunFor(1.0f);

    // Listed after the packed pictures, the gallery centred on it; packed ones keep their places.
    ASSERT_EQ(Strip()->ChildCount(), packed + 1);
    platform::SceneObject* card = Strip()->Child(packed);
    EXPECT_EQ(card->name, "PixelArt_mypixel_1");
    EXPECT_EQ(Strip()->GetComponent<SwipeController>()->CentredPage(), packed);
    const std::optional<std::string> file = platform::Storage::ReadFile(OwnPixelPictures::FilePathFor("mypixel_1"));
    ASSERT_TRUE(file);
    const std::optional<PixelArtPicture> picture = PixelArtFile::Decode(*file, "mypixel_1");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->cells, made);

    ASSERT_NO_FATAL_FAILURE(Open(card));
    EXPECT_EQ(p->Paint()->width, 16);
    p->TapCell(3, 4);
    const platform::Color32 painted = p->Cell(3, 4);
    EXPECT_NE(painted, testing::kWhite);
    ShowGallery();
    EXPECT_TRUE(platform::Storage::Exists(OwnPixelPictures::SavePathFor("mypixel_1")));
    EXPECT_FALSE(platform::Storage::Exists(std::filesystem::path(PixelSaveFile::kFolder) / (std::to_string(packed) + ".json")))
        << "the painting goes by the picture's name, not its place";
    ASSERT_NO_FATAL_FAILURE(Open(Strip()->Child(packed)));
    EXPECT_EQ(p->Cell(3, 4), painted);
    ShowGallery();
    ASSERT_TRUE(platform::Storage::Exists(ReplaySession::RecordPathFor(OwnPixelPictures::SavePathFor("mypixel_1"))));
    // The card's replay button plays that record.
    EXPECT_EQ(ReplayHooks::Find(PaintType::Pixel)->cardPicture(*Strip()->Child(packed)),
              OwnPixelPictures::SavePathFor("mypixel_1"));

    Strip()->Child(packed)->FindChild("Button_Delete")->GetComponent<OwnPixelDeleteBadge>()->AskToDelete();
    p->app->RunFor(0.5f);
    auto* question = GlobalVariables::FindObjectWithComponent<DeletePagePopUp>("DeletePagePopUp");
    ASSERT_NE(question, nullptr);
    question->yesButton.Get()->Press();
    p->app->RunFor(1.0f);
    for (const std::filesystem::path& gone :
         {OwnPixelPictures::FilePathFor("mypixel_1"), OwnPixelPictures::SavePathFor("mypixel_1"),
          ReplaySession::RecordPathFor(OwnPixelPictures::SavePathFor("mypixel_1"))})
        EXPECT_FALSE(platform::Storage::Exists(gone)) << gone;
    EXPECT_EQ(Strip()->ChildCount(), packed);
    EXPECT_EQ(platform::Storage::ReadFile(PixelSaveFile::PathFor(packed - 1)), packedSave);
}

// Each id misses the naming in its own way: no prefix, a path, no number, letters for a number,
// the number 0 (the first picture is 1), and the prefix of the bucket pages.
TEST(OwnPixelPictures, OnlyNamesTheAppMadeAreDeleted) {
    for (const char* id : {"3", "../Saves/3", "mypixel_", "mypixel_x", "mypixel_0", "mine_1"})
        EXPECT_FALSE(OwnPixelPictures::Delete(id)) << id;
}

}  // namespace
}  // namespace huebloom
