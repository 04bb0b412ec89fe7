#include "platform/services/share.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace platform {
namespace {

// A data folder of its own (with a space in its name, so file:// addresses must be encoded) and a
// desktop backend whose opener only records what it was asked to open.
class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and folder_ can
        // be set only afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "huebloom share-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        Storage::SetDataFolder(folder_);
        // The lambda holds `this`, so the backend must be swapped out before the fixture is
        // destroyed, which TearDown does. It reads openerWorks_ at call time, so a test can still
        // change the answer after SetUp.
        previous_ = SetShareBackend(std::make_unique<DesktopShareBackend>([this](std::string_view url) {
            opened_.emplace_back(url);
            return openerWorks_;
        }));
        // The quit flag outlives a single test; clearing it here and in TearDown keeps one test's
        // Quit out of the next.
        ClearQuitRequest();
    }
    void TearDown() override {
        SetShareBackend(std::move(previous_));
        ClearQuitRequest();
        std::error_code ec;
        // The error_code overload does not throw when a removal fails, so cleanup cannot fail a
        // test that passed.
        std::filesystem::remove_all(folder_, ec);
    }
    std::optional<std::string> Exported(const std::string& name) { return Storage::ReadFile(folder_ / "exports" / name); }

    std::filesystem::path folder_;
    std::vector<std::string> opened_;
    bool openerWorks_ = true;
    std::unique_ptr<ShareBackend> previous_;
};

ShareRequest ArtRequest() {
    ShareRequest request;
    request.text = "Look what I painted! https://example.com/app";
    request.files.push_back({"Art.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}});
    return request;
}

TEST_F(ShareTest, DesktopWritesTheFilesAndTheTextIntoExportsThenOpensTheFolder) {
    ShareResult result = Share(ArtRequest());
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(Exported("Art.jpg"), std::string("\xFF\xD8\xFF\xE0\x01\x02\x03", 7));
    EXPECT_EQ(Exported("Art.txt"), "Look what I painted! https://example.com/app");
    // The order matters in this comparison: the shared files come first, then the text, which
    // borrows the first file's base name (Art.jpg gives Art.txt).
    std::vector<std::filesystem::path> expected = {folder_ / "exports" / "Art.jpg", folder_ / "exports" / "Art.txt"};
    EXPECT_EQ(result.written, expected);

    ASSERT_EQ(opened_.size(), 1u);
    std::string encodedFolder = folder_.string();
    // The opener receives an encoded address, not a path: the one space the template puts in the
    // folder name must arrive as %20.
    encodedFolder.replace(encodedFolder.find(' '), 1, "%20");
    EXPECT_EQ(opened_[0], "file://" + encodedFolder + "/exports");

    // Sharing again keeps the earlier export: the new one takes the next free number, its text too.
    ShareRequest again = ArtRequest();
    // A different single byte tells the second export from the first when both are read back.
    again.files[0].bytes = {9};
    ShareResult second = Share(again);
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(Exported("Art.jpg"), std::string("\xFF\xD8\xFF\xE0\x01\x02\x03", 7)) << "the first export is kept";
    EXPECT_EQ(Exported("Art-2.jpg"), std::string("\x09"));
    expected = {folder_ / "exports" / "Art-2.jpg", folder_ / "exports" / "Art-2.txt"};
    EXPECT_EQ(second.written, expected) << "the result names the files as written";
}

TEST_F(ShareTest, EachExportTakesTheFirstFreeNumberWhateverHoldsTheTakenNames) {
    ASSERT_TRUE(std::filesystem::create_directories(folder_ / "exports" / "Art-2.jpg"));      // a folder holds one name
    std::filesystem::create_symlink(folder_ / "nowhere", folder_ / "exports" / "Art-3.jpg");  // a dangling link another
    struct Case {
        const char* expected;
    } cases[] = {{"Art.jpg"}, {"Art-4.jpg"}, {"Art-5.jpg"}};
    for (const Case& c : cases) {
        ShareRequest request;
        request.files.push_back({"Art.jpg", {7}});
        ShareResult result = Share(request);
        ASSERT_TRUE(result) << result.error;
        ASSERT_EQ(result.written.size(), 1u);
        EXPECT_EQ(result.written[0].filename(), c.expected);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "exports" / "Art-3.jpg")) << "a link is never written through";
}

TEST_F(ShareTest, TextAloneAndNameClashesGetTheirOwnTextFile) {
    ShareRequest textOnly;
    // With no file to borrow a base name from, the text goes to Shared.txt.
    textOnly.text = "just words";
    ASSERT_TRUE(Share(textOnly));
    EXPECT_EQ(Exported("Shared.txt"), "just words");

    ShareRequest clash;
    clash.text = "caption";
    // The text would take the name Note.txt from this first file, but the second file in the same
    // request claims it, so the text moves to Note-text.txt.
    clash.files.push_back({"Note", {1}});
    clash.files.push_back({"Note.txt", {2}});
    ASSERT_TRUE(Share(clash));
    EXPECT_EQ(Exported("Note.txt"), std::string("\x02")) << "a shared file is never overwritten by the text";
    EXPECT_EQ(Exported("Note-text.txt"), "caption");
}

TEST_F(ShareTest, NothingToOpenWithIsInformationNotAnError) {
    // Share still succeeds with a failing opener, because the files are written by then; OpenUrl
    // has nothing else to deliver and returns false.
    openerWorks_ = false;
    LogCapture log;
    EXPECT_TRUE(Share(ArtRequest()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains("Nothing on this system could open"));
    EXPECT_TRUE(Exported("Art.jpg"));

    EXPECT_FALSE(OpenUrl("https://example.com/page?token=secret123"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // The message stops before the query, so a token carried there does not reach the log.
    EXPECT_TRUE(log.Has(LogLevel::Info, "Nothing on this system could open https://example.com/page."));
    EXPECT_FALSE(log.Contains("secret123"));
}

TEST_F(ShareTest, BadFileNamesRefuseTheWholeRequestBeforeWriting) {
    const char* names[] = {"../escape.jpg", "/etc/passwd", "sub/Art.jpg", ".hidden", "", "two words.jpg"};
    for (const char* name : names) {
        ShareRequest request = ArtRequest();
        request.files.push_back({name, {1}});
        LogCapture log;
        ShareResult result = Share(request);
        EXPECT_FALSE(result) << "name \"" << name << "\"";
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "name \"" << name << "\"";
        EXPECT_FALSE(Storage::Exists(folder_ / "exports" / "Art.jpg"))
            << "name \"" << name << "\": the good file was written anyway";
    }
    ShareRequest twice = ArtRequest();
    twice.files.push_back(twice.files.front());
    EXPECT_FALSE(Share(twice));
    EXPECT_FALSE(Share(ShareRequest{}));
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(Storage::Exists(folder_ / "escape.jpg"));
}

// The checks are the share sheet's, not a backend's: no backend (the browser's included) ever sees
// a request that failed them.
TEST_F(ShareTest, RefusedRequestsNeverReachTheBackend) {
    ShareRecorder recorder;
    ShareRequest bad = ArtRequest();
    bad.files.push_back({"../escape.jpg", {1}});
    ShareRequest twice = ArtRequest();
    twice.files.push_back(twice.files.front());
    for (const ShareRequest& request : {bad, twice, ShareRequest{}}) EXPECT_FALSE(Share(request));
    EXPECT_TRUE(recorder.Shares().empty());
    EXPECT_TRUE(Share(ArtRequest()));
    EXPECT_EQ(recorder.Shares().size(), 1u);
}

TEST_F(ShareTest, OnlyWebAndStoreAddressesAreOpened) {
    struct Case {
        std::string address;
        bool opened;
    };
    // The accepted cases show that the scheme's case does not matter and that a query and fragment
    // may follow. The refused ones include web schemes without a host, a space or a line break
    // inside the address, and an otherwise valid address of 20 + 5000 = 5020 characters, refused
    // for its length.
    const Case cases[] = {
        {"https://example.com/app", true},
        {"HTTPS://Example.com", true},
        {"http://example.com/a?b=c#d", true},
        {"market://details?id=com.example.app", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"example.com", false},
        {"https:example.com", false},
        {"https:///path-only", false},
        {"https://", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--new-window", false},
        {"market:", false},
        {"", false},
        {"https://example.com/" + std::string(5000, 'a'), false},
    };
    for (const Case& c : cases) {
        // opened_ lasts for the whole test, so without this an accepted address would still be
        // counted in the next case.
        opened_.clear();
        LogCapture log;
        bool result = OpenUrl(c.address);
        EXPECT_EQ(result, c.opened) << "address \"" << c.address << "\"";
        EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u) << "address \"" << c.address << "\"";
        EXPECT_EQ(log.Count(LogLevel::Error), c.opened ? 0u : 1u) << "address \"" << c.address << "\"";
        if (!c.opened) {
            EXPECT_FALSE(log.Contains("alert")) << "refusals name the scheme, not the address";
        }
    }
}

TEST_F(ShareTest, QuitRaisesTheFlagTheFrameLoopReads) {
    EXPECT_FALSE(QuitRequested());
    Quit();
    // Reading the flag does not lower it; only ClearQuitRequest does.
    EXPECT_TRUE(QuitRequested());
    ClearQuitRequest();
    EXPECT_FALSE(QuitRequested());
}

TEST_F(ShareTest, TheRecorderTakesEveryCallWhileItLives) {
    {
        // The inner block sets the recorder's lifetime: calls go to it until the closing brace,
        // and after that the fixture's backend answers again.
        ShareRecorder recorder;
        ASSERT_TRUE(Share(ArtRequest()));
        EXPECT_TRUE(OpenUrl("market://details?id=x"));
        // Refused before it reaches the recorder, which is why OpenedUrls below holds the market
        // address alone.
        EXPECT_FALSE(OpenUrl("ftp://example.com")) << "the scheme check comes before any backend";
        Quit();

        ASSERT_EQ(recorder.Shares().size(), 1u);
        EXPECT_EQ(recorder.Shares()[0].text, ArtRequest().text);
        ASSERT_EQ(recorder.Shares()[0].files.size(), 1u);
        EXPECT_EQ(recorder.Shares()[0].files[0].name, "Art.jpg");
        EXPECT_EQ(recorder.OpenedUrls(), std::vector<std::string>{"market://details?id=x"});
        EXPECT_EQ(recorder.QuitCount(), 1);
        EXPECT_FALSE(QuitRequested()) << "a recorded quit leaves the app running";
        // Neither the exports folder nor opened_ changes, so the desktop backend was not called
        // behind the recorder.
        EXPECT_FALSE(Storage::Exists(folder_ / "exports"));
        EXPECT_TRUE(opened_.empty());
    }
    // Gone: the backend it replaced is back.
    ASSERT_TRUE(Share(ArtRequest()));
    EXPECT_TRUE(Exported("Art.jpg"));
}

}  // namespace
}  // namespace platform
