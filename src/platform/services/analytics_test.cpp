/*
 * Drives the static Analytics interface against a temporary folder and checks both places a call
 * ends up: the event file on disk and any living recorder. The fixture points Analytics at a fresh
 * folder and resets its process-wide state around each test, so no setting leaks into the next
 * one. Tests then make calls, read the file back line by line and parse the lines as JSON, or
 * compare what recorders saw. The later tests put obstacles in the file's way and expect one
 * warning rather than a failure.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/core/framehooks.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Returns the lines without their newlines; a file that is missing or empty gives an empty vector,
// so callers check the count before indexing.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string; afterwards it holds the real path.
        std::string tmpl = (fs::temp_directory_path() / "huebloom-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
        // The reset comes first because it restores defaults, which would undo the folder set on
        // the next line.
        Analytics::ResetForTesting();
        Analytics::SetFolder(folder / "analytics");
    }
    void TearDown() override {
        Analytics::ResetForTesting();
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path EventFile() const { return folder / "analytics" / "events.jsonl"; }
};

TEST_F(AnalyticsTest, EveryCallIsOneJsonObjectALine) {
    Analytics::SetCollection(AnalyticsCollection::Enabled);
    Analytics::SetUserProperty(Analytics::kSignUpMethodProperty, "desktop");
    Analytics::SetUserId("user-7");
    // Given as minutes but written as seconds: 30 minutes must appear as 1800 in the file.
    Analytics::SetSessionTimeout(std::chrono::minutes(30));
    Analytics::LogEvent("Level_Selection", "Splash");
    Analytics::LogEvent("Art_Selection", "Pixel_12");
    ASSERT_EQ(Analytics::EventFile(), EventFile());

    // Each expected line: the members it must have, as written (the time varies and is checked apart).
    const std::vector<std::string> expected = {
        R"({"call":"collection","enabled":true})",
        R"({"call":"user_property","name":"sign_up_method","value":"desktop"})",
        R"({"call":"user_id","value":"user-7"})",
        R"({"call":"session_timeout","seconds":1800})",
        R"({"call":"event","name":"Level_Selection","parameters":{"type":"Splash"}})",
        R"({"call":"event","name":"Art_Selection","parameters":{"type":"Pixel_12"}})",
    };
    std::vector<std::string> lines = ReadLines(EventFile());
    // Fatal on a mismatch, because the loop below indexes expected with the position of each line
    // read.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        JsonParseResult parsed = ParseJson(lines[i]);
        ASSERT_TRUE(parsed) << "line " << i << " is not JSON: " << lines[i];
        Json value = *parsed.value;
        ASSERT_TRUE(value.contains("time")) << lines[i];
        // Twenty characters is the length of a form such as 2024-01-01T00:00:00Z: 10 for the date,
        // 1 for T, 8 for the time and 1 for Z.
        EXPECT_EQ(value["time"].get<std::string>().size(), 20u) << "ISO time in UTC: " << lines[i];
        // With the varying time removed the rest is fixed, so it is compared as text; the order of
        // members and the spacing count too.
        value.erase("time");
        EXPECT_EQ(WriteJson(value), expected[i]) << "line " << i;
    }
}

TEST_F(AnalyticsTest, EventsWhileCollectionIsOffAreRecordedButNotWritten) {
    // Created before collection is switched off, so it witnesses both events while the file should
    // hold only the second.
    AnalyticsRecorder recorder;
    Analytics::SetCollection(AnalyticsCollection::Disabled);
    Analytics::LogEvent("Rate_Open", "Setting");
    Analytics::SetCollection(AnalyticsCollection::Enabled);
    Analytics::LogEvent("Rate_Cancel", "Rating_Cancel");

    EXPECT_TRUE(recorder.HasEvent("Rate_Open", "Setting"));
    EXPECT_TRUE(recorder.HasEvent("Rate_Cancel", "Rating_Cancel"));
    std::string file;
    for (const std::string& l : ReadLines(EventFile())) file += l + "\n";
    EXPECT_EQ(file.find("Rate_Open"), std::string::npos) << file;
    EXPECT_NE(file.find("Rate_Cancel"), std::string::npos) << file;
}

TEST_F(AnalyticsTest, FileRotatesBeforeALineWouldPassTheLimitAndKeepsOrder) {
    // An event line here takes roughly 103 bytes with its time and newline, so three fit in 400
    // and a fourth would pass it. Twenty-five events therefore force several rotations, and early
    // events are dropped for good.
    const uint64_t limit = 400;
    Analytics::SetRotationBytes(limit);
    const int count = 25;
    for (int i = 1; i <= count; ++i) Analytics::LogEvent("Art_Selection", "Bucket_" + std::to_string(i));

    fs::path older = folder / "analytics" / "events.1.jsonl";
    // Fatal because file_size without an error_code throws when the file does not exist.
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(EventFile()), limit);
    EXPECT_LE(fs::file_size(older), limit);

    // The two files hold the latest events, consecutive, oldest first, ending with the last one.
    std::vector<std::string> lines = ReadLines(older);
    for (const std::string& l : ReadLines(EventFile())) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    // Works back from the last event: with 4 lines left, first is 25 - 4 + 1 = 22, so the lines
    // must run from Bucket_22 to Bucket_25. A gap, a repeat or a swapped order breaks the match.
    int first = count - static_cast<int>(lines.size()) + 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        JsonParseResult parsed = ParseJson(lines[i]);
        ASSERT_TRUE(parsed) << lines[i];
        EXPECT_EQ((*parsed.value)["parameters"]["type"], "Bucket_" + std::to_string(first + static_cast<int>(i))) << "line " << i;
    }
}

TEST_F(AnalyticsTest, RecordersNestAndSeeOnlyCallsMadeWhileTheyLive) {
    Analytics::LogEvent("Before", "x");
    AnalyticsRecorder outer;
    Analytics::SetUserId("id");
    // Declared outside the block so that the inner recorder's calls can still be compared after
    // that recorder is gone.
    std::vector<AnalyticsCall> innerCalls;
    {
        AnalyticsRecorder inner;
        Analytics::LogEvent("Share_Click", "Brush_Share_Image");
        innerCalls = inner.Calls();
    }
    Analytics::LogEvent("After", "y");

    // "Before" is absent because it was logged before outer existed; the inner recorder's event is
    // present because nesting does not hide calls from the outer one.
    const std::vector<AnalyticsCall> expectedOuter = {
        {AnalyticsCall::Kind::UserId, "", "id"},
        {AnalyticsCall::Kind::Event, "Share_Click", "Brush_Share_Image"},
        {AnalyticsCall::Kind::Event, "After", "y"},
    };
    EXPECT_EQ(outer.Calls(), expectedOuter);
    ASSERT_EQ(innerCalls.size(), 1u);
    EXPECT_EQ(innerCalls[0], expectedOuter[1]);
    // Of the three recorded calls one is a user id, which Events() leaves out.
    EXPECT_EQ(outer.Events().size(), 2u);
}

TEST_F(AnalyticsTest, BrokenTextIsWrittenReplacedNotThrown) {
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so the text cannot go into JSON
    // unchanged.
    Analytics::LogEvent("Art_Selection", std::string("bad\xff\xfe", 5));
    std::vector<std::string> lines = ReadLines(EventFile());
    ASSERT_EQ(lines.size(), 1u);
    JsonParseResult parsed = ParseJson(lines[0]);
    ASSERT_TRUE(parsed) << lines[0];
    EXPECT_EQ((*parsed.value)["parameters"]["type"], "bad\xEF\xBF\xBD\xEF\xBF\xBD") << "each broken byte becomes U+FFFD";
}

TEST_F(AnalyticsTest, DependencyCheckCompletesOnTheFrameLoopWithTheStatus) {
    struct Case {
        std::optional<DependencyStatus> set;
        DependencyStatus expected;
    } cases[] = {
        {std::nullopt, DependencyStatus::Available},
        {DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableMissing},
    };
    for (const Case& c : cases) {
        Analytics::SetDependencyStatusForTesting(c.set);
        std::optional<DependencyStatus> got;
        // The callback writes to a local by reference, so it has to run before this pass of the
        // loop ends; running the Network phase below sees to that.
        Analytics::CheckDependencies([&](DependencyStatus s) { got = s; });
        EXPECT_FALSE(got.has_value()) << "must not complete inside the call";
        RunFramePhase(FramePhase::Network);
        ASSERT_TRUE(got.has_value()) << "expected " << DependencyStatusName(c.expected);
        EXPECT_EQ(*got, c.expected) << "expected " << DependencyStatusName(c.expected) << ", actual "
                                    << DependencyStatusName(*got);
    }
}

TEST_F(AnalyticsTest, UnwritableFolderWarnsOnceAndKeepsRecording) {
    // A regular file as the parent makes creating the folder fail whatever the user's rights,
    // which a permission change would not do for root.
    fs::path blocker = folder / "blocker";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is used.
    std::ofstream(blocker) << "a file where a folder should be";
    Analytics::SetFolder(blocker / "analytics");
    AnalyticsRecorder recorder;
    LogCapture log;
    Analytics::LogEvent("A", "1");
    Analytics::LogEvent("B", "2");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(recorder.Events().size(), 2u);
}

// A link planted at the event file is not written through: the file it points to, outside the data
// folder, stays as it was.
TEST_F(AnalyticsTest, ALinkAtTheEventFileIsNotFollowed) {
    const fs::path outside = folder / "outside.txt";
    std::ofstream(outside) << "keep";
    // The folder must exist before a link can be placed in it, since no event has been logged yet.
    fs::create_directories(EventFile().parent_path());
    fs::create_symlink(outside, EventFile());
    LogCapture log;
    Analytics::LogEvent("A", "1");
    Analytics::LogEvent("B", "2");
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // Two events were refused but only one warning is expected, so the refusal is reported once
    // and not per event.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("it is a link"));
}

// At its cap with the rotation blocked (a folder where the older file goes), the file stops
// growing and says so once.
TEST_F(AnalyticsTest, AFullFileThatCannotRotateStopsWritingWithOneWarning) {
    Analytics::SetRotationBytes(300);
    // The nested folder makes events.1.jsonl a directory that is not empty, so neither a rename
    // over it nor a plain remove can succeed.
    fs::create_directories(folder / "analytics" / "events.1.jsonl" / "full");
    AnalyticsRecorder recorder;
    LogCapture log;
    // At roughly 103 bytes a line, two fit under 300 and the third needs a rotation, so nearly all
    // of the 40 events meet the blocked path.
    for (int i = 0; i < 40; ++i) Analytics::LogEvent("Art_Selection", "Bucket_" + std::to_string(i));
    EXPECT_LE(fs::file_size(EventFile()), 300u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("could not be rotated"));
    EXPECT_EQ(recorder.Events().size(), 40u) << "recorders still see every event";
}

}  // namespace
}  // namespace platform
