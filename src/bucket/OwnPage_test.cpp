// The user's own picture through the whole app: handed in, made into a page on the import popup,
// listed in the gallery, coloured on the bucket screen like any page, kept, and deleted with
// everything it left in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bucket/BucketTestSupport.h"
#include "platform/core/handedfiles.h"
#include "platform/ui/button.h"
#include "shell/DeletePagePopUp.h"
#include "shell/IconButtonController.h"
#include "shell/PictureImport.h"
#include "shell/UserPages.h"

namespace huebloom::testing {
namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "../tests/resources/photos/import" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

platform::SceneObject* Card(const std::string& id) {
    return platform::FindObject("Canvas")->FindChild("ColoringBook_Bucket/Viewport/Pages/Page_" + id);
}

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() != ".jsonl") files.push_back(entry.path());
    return files;
}

TEST(OwnPage, APhotoBecomesAPageThatColoursKeepsItsColoursAndIsDeletedWhole) {
    BucketOptions options;
    options.withGameController = true;
    BucketApp b(options);
    ASSERT_TRUE(b.app->Ok());
    platform::HandedFiles::Clear();
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
    const auto before = FilesUnder(b.app->DataDir());

    // Bytes of a PNG photo handed in, the page made with the popup's settings and kept.
    platform::HandedFiles::Push({"yellowflower.png", Fixture("yellowflower.png"), {}});
    b.app->LoadScene("3.DrawingMenu");
    b.app->RunFor(0.5f);
    auto* popUp = GlobalVariables::FindObjectWithComponent<ImportPopUp>("ImportPopUp");
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(popUp->Made());
    const phototrace::Page made = *popUp->Made();
    ASSERT_GE(made.regions.size(), 2u);
    popUp->okButton.Get()->Press();
    b.app->RunFor(1.0f);

    // Its card opens the bucket screen on it.
    ASSERT_NE(Card("mine_1"), nullptr);
    Card("mine_1")->GetComponent<IconButtonController>()->OnButtonClick();
    b.app->RunFor(4.0f);
    ASSERT_EQ(GlobalVariables::TopScene(), "5.Bucket");
    ASSERT_NE(b.Canvas(), nullptr);
    ASSERT_EQ(b.Canvas()->texWidth, 1024);

    // Region seeds are rows from the top; the colour layer's rows are from the bottom.
    const phototrace::Region& filled = made.regions[0];
    const phototrace::Region& other = made.regions[1];
    b.TapPixel(filled.seedX, 723 - filled.seedY);
    const platform::Color32 fill = b.Canvas()->paintColor;
    ASSERT_EQ(b.PixelAt(filled.seedX, 723 - filled.seedY), fill) << "the region takes the colour";
    EXPECT_TRUE(Near(b.PixelAt(other.seedX, 723 - other.seedY), platform::Color32{255, 255, 255, 255}, 0))
        << "and the fill stays inside its outline";

    // Leave through the exit question (which saves) and come back: the colour is there.
    b.controller->OpenPopUp("ExitPopUp");
    b.app->RunFor(0.1f);
    EXPECT_TRUE(std::filesystem::exists(b.DataPath("Saves/mine_1.jpg")));
    b.app->LoadScene("5.Bucket");
    b.app->RunFor(0.65f);
    EXPECT_TRUE(Near(b.PixelAt(filled.seedX, 723 - filled.seedY), fill, 8))
        << ToText(b.PixelAt(filled.seedX, 723 - filled.seedY));

    // Deleted from its card: no file of it is left, nor its card.
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
    GlobalVariables::isPopUpOpen = false;
    b.app->LoadScene("3.DrawingMenu");
    b.app->RunFor(0.5f);
    Card("mine_1")->FindChild("Button_Delete")->GetComponent<DeletePageBadge>()->AskToDelete();
    b.app->RunFor(0.5f);
    GlobalVariables::FindObjectWithComponent<DeletePagePopUp>("DeletePagePopUp")->yesButton.Get()->Press();
    b.app->RunFor(1.0f);
    EXPECT_EQ(Card("mine_1"), nullptr);
    EXPECT_EQ(FilesUnder(b.app->DataDir()), before) << "the data folder is as it was before the import";
}

}  // namespace
}  // namespace huebloom::testing
