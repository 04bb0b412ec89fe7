/*
 * Checks how packed page lists are read, how a layout names a page, and how the gallery selection
 * is kept. The first test reads the bucket list under the resources root already in place; the
 * others use a fixture that points Resources at a temporary folder, where each test writes the
 * JSON it needs. The resources root, the list cache and the selection are shared by the whole
 * process, so the fixture resets them before and after each of its tests.
 */
#include "platform/brushcanvas/brushcanvas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Lists are read from a private resources folder so broken files can be written freely.
class PageListTest : public ::testing::Test {
protected:
    // The old root is saved before SetRoot replaces it. Lists are cached by path and two tests
    // write different text to pages/list.json, so without the cache clear the later one could be
    // given the earlier one's records.
    void SetUp() override {
        previousRoot = Resources::Root();
        // The process id keeps test programs running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("huebloom-pages-" + std::to_string(::getpid()));
        fs::create_directories(root / "pages");
        Resources::SetRoot(root);
        ClearPageListCache();
        PageSelection::Clear();
    }
    void TearDown() override {
        Resources::SetRoot(previousRoot);
        ClearPageListCache();
        PageSelection::Clear();
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it. Binary mode keeps the bytes exactly as given.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }

    fs::path previousRoot;
    fs::path root;
};

TEST(PackedPageLists, TheBucketListGivesEveryPageWithItsFilesNamedAfterItsId) {
    ClearPageListCache();
    PageListResult list = LoadPageList("pages/bucket/pages.json");
    ASSERT_TRUE(list.ok) << list.error;
    EXPECT_TRUE(list.problems.empty());
    // Asserted rather than expected, because front() below must not run on an empty list.
    ASSERT_GE(list.pages.size(), 2u) << "a gallery needs at least two pages to page through";
    const PageConfiguration& first = list.pages.front();
    EXPECT_EQ(first.uniqueId, "bucket_garden");
    EXPECT_EQ(first.assetName, "Flower garden");
    EXPECT_EQ(first.outlinePath, "pages/bucket/bucket_garden.png");
    EXPECT_EQ(first.iconSpritePath, "pages/bucket/bucket_garden_icon.png");
    EXPECT_EQ(first.iconPath, "icons/bucket_garden.jpg");
    EXPECT_TRUE(first.isColoringPage);
    for (const auto& p : list.pages) {
        EXPECT_TRUE(Resources::Find(p.outlinePath)) << p.uniqueId << ": outline " << p.outlinePath << " is not packed";
        EXPECT_TRUE(Resources::Find(p.iconSpritePath)) << p.uniqueId << ": icon " << p.iconSpritePath << " is not packed";
    }
}

TEST_F(PageListTest, BrokenRecordsAreLeftOutAndReportedWhileTheOthersStay) {
    // Seven entries, two of them good. Entries count from 0, so the one without an id is entry 1,
    // and problems follow file order: no id, unsafe id, repeated id, a coloringPage that is not a
    // boolean, and a bare string. For the repeated id the first record wins. The last entry shows
    // that a missing assetName is accepted and stays empty.
    Write("pages/list.json", R"([
        {"id": "good_one", "assetName": "Good", "outline": "o.png", "icon": "i.png"},
        {"assetName": "No id"},
        {"id": "../escape", "assetName": "Leaves the data folder"},
        {"id": "good_one", "assetName": "Twice"},
        {"id": "plain", "coloringPage": "yes"},
        "not a record",
        {"id": "blank_page", "coloringPage": false}
    ])");
    LogCapture log;
    PageListResult list = LoadPageList("pages/list.json");
    ASSERT_TRUE(list.ok) << list.error;
    ASSERT_EQ(list.pages.size(), 2u);
    EXPECT_EQ(list.pages[0].uniqueId, "good_one");
    EXPECT_EQ(list.pages[0].assetName, "Good");
    EXPECT_EQ(list.pages[1].uniqueId, "blank_page");
    EXPECT_FALSE(list.pages[1].isColoringPage);
    EXPECT_EQ(list.pages[1].assetName, "");
    ASSERT_EQ(list.problems.size(), 5u);
    EXPECT_NE(list.problems[0].find("entry 1"), std::string::npos) << list.problems[0];
    EXPECT_NE(list.problems[1].find("not a safe file name"), std::string::npos) << list.problems[1];
    EXPECT_NE(list.problems[2].find("used twice"), std::string::npos) << list.problems[2];
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
}

TEST_F(PageListTest, FilesThatAreNoListAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // An empty text means the file is not written at all. The length 5 given for nul.json keeps
    // the bytes after the NUL; without it the string would end at "[]", a valid empty list.
    // huge.json is also valid JSON, but its two brackets around kMaxPageListBytes spaces put it 2
    // bytes over the limit, so only the size check can refuse it.
    const Case cases[] = {
        {"missing.json", "", "missing"},
        {"object.json", R"({"id": "x"})", "not a list"},
        {"broken.json", "[{\"id\": ", "not JSON"},
        {"nul.json", std::string("[]\0[]", 5), "not JSON"},
        {"huge.json", "[" + std::string(kMaxPageListBytes, ' ') + "]", "larger than"},
    };
    for (const auto& c : cases) {
        if (!c.text.empty()) Write(std::string("pages/") + c.name, c.text);
        LogCapture log;
        PageListResult list = LoadPageList(std::string("pages/") + c.name);
        EXPECT_FALSE(list.ok) << c.name;
        EXPECT_TRUE(list.pages.empty()) << c.name;
        EXPECT_NE(list.error.find(c.expected), std::string::npos)
            << c.name << ": expected a reason with '" << c.expected << "', got '" << list.error << "'";
        EXPECT_GE(log.Count(LogLevel::Error), 1u) << c.name;
    }
}

TEST_F(PageListTest, ALayoutNamesAPageOfAListOrGivesTheRecord) {
    Write("pages/list.json", R"([{"id": "a_page", "assetName": "A"}, {"id": "b_page", "assetName": "B"}])");
    LoadContext ctx("test.json");
    std::string error;
    PageConfiguration page;
    ASSERT_TRUE(
        PageConfiguration::ReadFromLayout(Json::parse(R"({"pages": "pages/list.json", "id": "b_page"})"), page, ctx, error))
        << error;
    EXPECT_EQ(page.assetName, "B");

    ASSERT_TRUE(PageConfiguration::ReadFromLayout(Json::parse(R"({"id": "inline", "assetName": "Inline"})"), page, ctx, error))
        << error;
    EXPECT_EQ(page.uniqueId, "inline");
    // The record gives no icon path; it is derived from the id.
    EXPECT_EQ(page.iconPath, "icons/inline.jpg");

    EXPECT_FALSE(
        PageConfiguration::ReadFromLayout(Json::parse(R"({"pages": "pages/list.json", "id": "c_page"})"), page, ctx, error));
    EXPECT_NE(error.find("c_page"), std::string::npos) << error;
    // A bare string is neither a reference to a list nor a record, even when it matches an id in
    // the list.
    EXPECT_FALSE(PageConfiguration::ReadFromLayout(Json::parse(R"("a_page")"), page, ctx, error));
}

TEST_F(PageListTest, TheSelectionHoldsACopyUntilAnotherPageReplacesIt) {
    EXPECT_FALSE(PageSelection::Selected().has_value());
    PageConfiguration first;
    first.uniqueId = "first";
    PageSelection::Select(first);
    first.uniqueId = "changed afterwards";
    // Stops the test here if nothing is selected, since the next line dereferences the optional.
    ASSERT_TRUE(PageSelection::Selected().has_value());
    EXPECT_EQ(PageSelection::Selected()->uniqueId, "first");
    PageConfiguration second;
    second.uniqueId = "second";
    PageSelection::Select(second);
    EXPECT_EQ(PageSelection::Selected()->uniqueId, "second");
    PageSelection::Clear();
    EXPECT_FALSE(PageSelection::Selected().has_value());
}

}  // namespace
}  // namespace platform
