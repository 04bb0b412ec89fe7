/*
 * Runs SaveKeeper against the headless app's data folder and compares the disk, the pending copies
 * and the popup's text. Failures are made either by a plain file standing where a folder must go,
 * or by an injected write error. Each can be lifted again, which lets a test follow one picture
 * from the failed save to the later write. The fixture builds a canvas and a controller because
 * the popup needs both; the wording test needs neither.
 */
#include "shell/SaveKeeper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

std::vector<uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A missing file reads as an empty string, so a comparison with expected text fails in the
// ordinary way.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A code-built screen with the app-wide controller, so that the message popup can open.
class SaveKeeperTest : public ::testing::Test {
protected:
    // The app comes first, since the canvas and the controller are created inside it; one frame
    // then runs before the test body.
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        testing::MakeCanvas();
        testing::MakeGameController();
        app->Step();
    }
    // The text the open message popup shows, or empty when none is open.
    std::string ShownMessage() {
        // Some time passes first, so that a popup just opened or just destroyed has settled before
        // it is looked for.
        app->RunFor(0.3f);
        platform::SceneObject* popUp = platform::FindObject("Canvas")->FindChild("SimpleTextPopUp");
        if (!popUp) return {};
        platform::SceneObject* message = popUp->FindChild("Panel/Message");
        auto* text = message ? message->GetComponent<platform::Text>() : nullptr;
        // The placeholder tells a popup without a text component from no popup at all, which gives
        // an empty string.
        return text ? text->text : std::string("(no text)");
    }
    std::filesystem::path Data(const std::string& relative) const { return app->DataDir() / relative; }

    std::unique_ptr<platform::testing::HeadlessApp> app;
};

// Goes from error code to cause to sentence, so both the mapping and the wording are covered.
TEST(SaveKeeperMessages, EachCauseIsToldInPlainWords) {
    struct Case {
        int errorCode;
        const char* told;
    };
    const Case cases[] = {
        {ENOSPC, "Your picture could not be saved: the device is full."},
        {EDQUOT, "Your picture could not be saved: the device is full."},
        {EROFS, "Your picture could not be saved: the app may not write to its folder."},
        {EACCES, "Your picture could not be saved: the app may not write to its folder."},
        {ENOTDIR, "Your picture could not be saved: a file is in the way of its folder."},
        {EIO, "Your picture could not be saved: the device reported an error."},
    };
    for (const Case& c : cases) {
        const std::string message = SaveKeeper::MessageFor(SaveKeeper::CauseOf(c.errorCode));
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the expected words. The closing sentence about keeping the
        // picture is not compared.
        EXPECT_EQ(message.rfind(c.told, 0), 0u) << c.errorCode << ": " << message;
    }
}

// A file where the save folder should be: the user is told once, the picture stays in memory in
// place of the missing file, and the first chance after the way is clear writes it.
TEST_F(SaveKeeperTest, AFailedSaveIsToldKeptAndWrittenAtTheNextChance) {
    // The temporary stream closes at the end of this statement, so the blocking file is on disk
    // before the save begins.
    std::ofstream(Data("Saves")) << "in the way";
    const SaveOutcome failed =
        SaveKeeper::Save({{"Saves/page.jpg", BytesOf("new page")}, {"icons/page.jpg", BytesOf("new icon")}});
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.cause, SaveFailureCause::FolderBlocked);
    // The page is the first file and fails, so the icon is not tried although nothing blocks its
    // own folder.
    EXPECT_EQ(failed.filesWritten, 0u);
    EXPECT_EQ(ShownMessage().rfind("Your picture could not be saved: a file is in the way of its folder.", 0), 0u);
    ASSERT_TRUE(SaveKeeper::PendingBytes("Saves/page.jpg"));
    ASSERT_TRUE(SaveKeeper::PendingBytes("icons/page.jpg")) << "the icon waits behind its page";
    EXPECT_FALSE(std::filesystem::exists(Data("icons/page.jpg")));

    // A second failure in the same run is logged, not told again.
    platform::Destroy(platform::FindObject("Canvas")->FindChild("SimpleTextPopUp"));
    // The same path fails again, so "newer page" replaces "new page" in memory while the icon
    // stays kept.
    EXPECT_FALSE(SaveKeeper::Save({{"Saves/page.jpg", BytesOf("newer page")}}));
    EXPECT_EQ(ShownMessage(), "");
    // The folder is still blocked: the page fails once more and remains pending.
    EXPECT_FALSE(SaveKeeper::RetryPending());

    std::filesystem::remove(Data("Saves"));
    // With the way clear the list empties completely, which is what a true result means.
    EXPECT_TRUE(SaveKeeper::RetryPending());
    EXPECT_FALSE(SaveKeeper::HasPending());
    EXPECT_EQ(FileText(Data("Saves/page.jpg")), "newer page") << "the newest kept copy is the one written";
    EXPECT_EQ(FileText(Data("icons/page.jpg")), "new icon");
}

TEST_F(SaveKeeperTest, AFullDeviceKeepsTheOldFileAndTellsWhy) {
    // Puts a good file on disk first, so there is something the failed write could damage.
    ASSERT_TRUE(SaveKeeper::Save({{"Saves/page.jpg", BytesOf("old")}}));
    // The write breaks off after 2 of the 3 bytes of "new". Finding "old" intact afterwards shows
    // that a partial write does not touch the target file.
    platform::Storage::FailNextWriteAfterBytesForTesting(2, ENOSPC);
    const SaveOutcome failed = SaveKeeper::Save({{"Saves/page.jpg", BytesOf("new")}});
    EXPECT_EQ(failed.cause, SaveFailureCause::DeviceFull);
    EXPECT_EQ(ShownMessage().rfind("Your picture could not be saved: the device is full.", 0), 0u);
    EXPECT_EQ(FileText(Data("Saves/page.jpg")), "old");
    // The picture is kept as the page should be; going to the background writes it.
    app->app().SetPaused(true);
    EXPECT_EQ(FileText(Data("Saves/page.jpg")), "new");
    EXPECT_FALSE(SaveKeeper::HasPending());
}

TEST_F(SaveKeeperTest, WhenOnlyTheGalleryPictureFailsTheNoticeSaysThePictureIsSaved) {
    // Blocks only the icon's folder: the page is written at index 0 and the failure comes at index
    // 1.
    std::ofstream(Data("icons")) << "in the way";
    const SaveOutcome failed = SaveKeeper::Save({{"Saves/page.jpg", BytesOf("page")}, {"icons/page.jpg", BytesOf("icon")}});
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.filesWritten, 1u);
    EXPECT_EQ(ShownMessage().rfind(
                  "Your picture is saved, but its gallery picture could not be saved: a file is in the way of its folder.", 0),
              0u);
    EXPECT_EQ(FileText(Data("Saves/page.jpg")), "page");
    // The page must not be kept once it is on disk, or a later retry could write it over a newer
    // one.
    EXPECT_FALSE(SaveKeeper::PendingBytes("Saves/page.jpg"));
    EXPECT_TRUE(SaveKeeper::PendingBytes("icons/page.jpg"));
}

TEST_F(SaveKeeperTest, KeptCopiesWaitWhileAnotherWriterSaysItsWritesAreStillGoing) {
    std::ofstream(Data("Saves")) << "in the way";
    // LogOnly keeps the file like any other failure but leaves the popup closed.
    EXPECT_FALSE(SaveKeeper::Save({{"Saves/page.jpg", BytesOf("kept page")}}, FailureNotice::LogOnly));
    std::filesystem::remove(Data("Saves"));
    // Shared ownership lets the test change the answer while the gate, stored in the keeper's
    // static state, holds its own copy of the pointer.
    auto writing = std::make_shared<bool>(true);
    SaveKeeper::SetRetryGate([writing] { return !*writing; });
    // The folder is free by now, so it is the gate alone that holds the write back.
    EXPECT_FALSE(SaveKeeper::RetryPending());
    EXPECT_FALSE(std::filesystem::exists(Data("Saves/page.jpg"))) << "a newer page may be on its way there";
    EXPECT_TRUE(SaveKeeper::HasPending());
    *writing = false;
    EXPECT_TRUE(SaveKeeper::RetryPending());
    EXPECT_EQ(FileText(Data("Saves/page.jpg")), "kept page");
    // ResetForTesting carries the gate over, so it is removed here to keep it out of later tests.
    SaveKeeper::SetRetryGate({});
}

}  // namespace
}  // namespace huebloom
