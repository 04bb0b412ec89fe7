/*
 * Runs Storage and StoredSettings against real temporary folders and checks the values returned,
 * the files left on disk and the lines logged. The fixture points the process-wide data folder at
 * a fresh folder before each test and disarms the write and sync seams afterwards, since they are
 * process-wide too. Tests mostly give Storage relative names, and use folder_ with WriteRaw or the
 * filesystem library to plant or inspect files behind its back. Where log lines are counted, the
 * LogCapture is made after the setup writes, so that it sees just the calls under test.
 */
#include "platform/data/storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/core/log.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

// Each test gets its own data folder, so the process-wide data folder and settings never leak
// between tests.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "huebloom-storage-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
        // folder_ is taken from tmpl only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        // The order matters: Reload reads the settings file of whichever data folder is current.
        Storage::SetDataFolder(folder_);
        StoredSettings::Reload();
    }
    void TearDown() override {
        // A failure armed but not used up would hit the next test's first write, and a sync
        // function that captured a test's locals would outlive them if that test stopped early.
        Storage::FailNextWriteAfterBytesForTesting(std::nullopt);
        Storage::SetSyncForTesting({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Writes the file directly, without Storage's temporary name, sync or seams. The path is not
    // resolved against the data folder, its parent must exist, and NUL bytes in the view are
    // written too.
    static void WriteRaw(const fs::path& path, std::string_view text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Walks subfolders as well, so a stray temporary file anywhere below shows up. Names are
    // relative to folder_ whatever folder is passed, and are sorted because directory order is
    // unspecified.
    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder_).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(StorageTest, WritesAndReplacesAWholeFileLeavingNoTemporaryFile) {
    ASSERT_TRUE(Storage::WriteFileAtomic("page.json", std::string_view("first")));
    ASSERT_TRUE(Storage::WriteFileAtomic("page.json", std::string_view("second, longer")));
    EXPECT_EQ(Storage::ReadFile("page.json"), "second, longer");
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"page.json"});
    // Relative paths land in the data folder, absolute ones where they say.
    EXPECT_TRUE(fs::exists(folder_ / "page.json"));
    EXPECT_EQ(Storage::ReadFile(folder_ / "page.json"), "second, longer");
}

TEST_F(StorageTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
    const std::string old = "the old contents";
    const std::string next(10000, 'n');
    // At 0 no byte is written; at 10000, the full size, every byte is out but WriteAll still
    // reports the injected error, so the write fails before the sync and the rename.
    for (uint64_t failAfter : {uint64_t{0}, uint64_t{1}, uint64_t{4096}, uint64_t{next.size() - 1}, uint64_t{next.size()}}) {
        // The old file is written before the seam is armed, because the seam is used up by the
        // next atomic write, whichever it is.
        ASSERT_TRUE(Storage::WriteFileAtomic("save.txt", old));
        Storage::FailNextWriteAfterBytesForTesting(failAfter);
        LogCapture log;
        WriteResult result = Storage::WriteFileAtomic("save.txt", next);
        EXPECT_FALSE(result.ok) << "failing after " << failAfter << " bytes";
        EXPECT_NE(result.error.find("save.txt"), std::string::npos) << result.error;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "failing after " << failAfter << " bytes";
        EXPECT_EQ(Storage::ReadFile("save.txt"), old) << "failing after " << failAfter << " bytes";
        EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"save.txt"}) << "failing after " << failAfter << " bytes";
    }
    // The seam covers one write only.
    EXPECT_TRUE(Storage::WriteFileAtomic("save.txt", next));
    EXPECT_EQ(Storage::ReadFile("save.txt"), next);
}

// A crash right after a save must find the new file: its bytes are synced before it takes the old
// one's place, and the folder (which holds the rename) after. A sync that fails fails the write.
TEST_F(StorageTest, TheWholeFileIsSyncedBeforeItReplacesTheOldOneAndTheFolderAfter) {
    ASSERT_TRUE(Storage::WriteFileAtomic("save.txt", std::string_view("old")));
    struct Sync {
        bool folder;
        off_t size;
        std::optional<std::string> target;  // the file being replaced, as it was at the sync
    };
    std::vector<Sync> syncs;
    // Sync copies this function and releases the state's lock before calling it, so calling back
    // into Storage from here cannot meet that lock already held by the same thread.
    Storage::SetSyncForTesting([&](int fd) {
        struct stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0);
        syncs.push_back({S_ISDIR(info.st_mode), info.st_size, Storage::ReadFile(folder_ / "save.txt")});
        return ::fsync(fd);
    });
    const std::string next(10000, 'n');
    ASSERT_TRUE(Storage::WriteFileAtomic("save.txt", next));
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_FALSE(syncs[0].folder);
    EXPECT_EQ(syncs[0].size, static_cast<off_t>(next.size()));
    EXPECT_EQ(syncs[0].target, "old") << "the file is synced before the rename";
    EXPECT_TRUE(syncs[1].folder);
    EXPECT_EQ(syncs[1].target, next) << "the folder is synced after the rename";

    // EIO ends the write at once. EINTR would make Sync call this again without end, and EINVAL or
    // ENOTSUP would be accepted for the folder.
    Storage::SetSyncForTesting([](int) {
        errno = EIO;
        return -1;
    });
    LogCapture log;
    WriteResult result = Storage::WriteFileAtomic("save.txt", std::string_view("newer"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorCode, EIO);
    EXPECT_NE(result.error.find("could not sync the file"), std::string::npos) << result.error;
    // The failed sync is the file's, which comes before the rename, so the target still holds the
    // previous write.
    EXPECT_EQ(Storage::ReadFile("save.txt"), next);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"save.txt"});
}

TEST_F(StorageTest, AWriteIntoAMissingFolderIsReportedNotCreated) {
    // The walk from the data folder stops at "no" with ENOENT; folders are opened on the way,
    // never created.
    WriteResult result = Storage::WriteFileAtomic("no/such/folder/file.txt", std::string_view("x"));
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(Storage::Exists("no"));
    ASSERT_TRUE(Storage::CreateFolder("no/such/folder"));
    EXPECT_TRUE(Storage::IsFolder("no/such/folder"));
    EXPECT_TRUE(Storage::WriteFileAtomic("no/such/folder/file.txt", std::string_view("x")));
}

TEST_F(StorageTest, SettingTheDataFolderRemovesOnlyLeftoverTemporaryFiles) {
    fs::create_directories(folder_ / "pages");
    WriteRaw(folder_ / "settings.json.1a2b3c4d.tmp-hb", "torn");
    WriteRaw(folder_ / "pages" / "Page1.jpg.00000000.tmp-hb", "torn");
    WriteRaw(folder_ / "pages" / "Page1.jpg", "kept");
    WriteRaw(folder_ / "notes.tmp", "kept");
    WriteRaw(folder_ / "x.tmp-hb.txt", "kept");
    fs::create_directories(folder_ / "folder.tmp-hb");  // not a file: left alone

    LogCapture log;
    Storage::SetDataFolder(folder_);
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"notes.tmp", "pages/Page1.jpg", "x.tmp-hb.txt"}));
    EXPECT_TRUE(fs::is_directory(folder_ / "folder.tmp-hb"));
    // Two: one at the top and one in "pages", as the walk is recursive.
    EXPECT_TRUE(log.Contains("Removed 2 temporary file(s)"));
}

TEST_F(StorageTest, ReadsAreCappedInSize) {
    WriteRaw(folder_ / "ten.bin", "0123456789");
    // The limit itself is allowed. After ten bytes the buffer grows to 11, one past the limit, and
    // the next read returns 0, which shows the file ends there.
    EXPECT_EQ(Storage::ReadFile("ten.bin", 10), "0123456789");
    {
        LogCapture log;
        EXPECT_EQ(Storage::ReadFile("ten.bin", 9), std::nullopt);
        EXPECT_TRUE(log.Contains("over the limit")) << "a refused read says why";
    }
    WriteRaw(folder_ / "empty.bin", "");
    // An empty file is a successful read of an empty string, distinct from nullopt, even with a
    // limit of 0.
    EXPECT_EQ(Storage::ReadFile("empty.bin", 0), "");
    // A file that is not there yet is an ordinary answer, not a warning.
    LogCapture log;
    EXPECT_EQ(Storage::ReadFile("missing.bin"), std::nullopt);
    EXPECT_EQ(Storage::ReadFile(folder_), std::nullopt);  // a folder is not a file
    // The warning is the folder's: open() accepts a folder for reading, and the regular-file check
    // then refuses it. A missing file gives ENOENT, which is not logged.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// Odd files planted in the data folder are refused at once, each with a line that names it: a
// named pipe (which would block the reader for ever), a link (to a file outside the folder) and a
// folder where a file should be. settings.json is read the same way, so the app still starts.
TEST_F(StorageTest, PipesLinksAndFoldersInPlaceOfAFileAreRefusedWithoutBlocking) {
    // The link's target exists and can be read, so a refusal is due to the link itself.
    WriteRaw(folder_ / "outside.txt", "secret");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"link", [this](const fs::path& p) { fs::create_symlink(folder_ / "outside.txt", p); }, "it is a link"},
        {"folder", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Saves/page.jpg", "settings.json"}) {
            const fs::path path = folder_ / name;
            fs::remove_all(path);
            fs::create_directories(path.parent_path());
            c.plant(path);
            LogCapture log;
            EXPECT_FALSE(Storage::ReadFile(name));
            EXPECT_TRUE(log.Contains(path.string())) << name;
            EXPECT_TRUE(log.Contains(c.logged)) << name;
            // In the settings.json round the odd file is still in place here, so the default below
            // shows that it counted as empty settings.
            StoredSettings::Reload();
            EXPECT_EQ(StoredSettings::GetString("anything", "default"), "default");
            // For the link this removes the link and not its target, so outside.txt stays for the
            // second name.
            fs::remove_all(path);
        }
    }
}

TEST_F(StorageTest, DeleteFileIsTrueOnceTheFileIsGone) {
    WriteRaw(folder_ / "a.txt", "a");
    EXPECT_TRUE(Storage::DeleteFile("a.txt"));
    EXPECT_FALSE(Storage::Exists("a.txt"));
    EXPECT_TRUE(Storage::DeleteFile("a.txt"));
}

TEST(StorageNames, IsSafeFileName) {
    struct Case {
        std::string name;
        bool safe;
    };
    // The limit is 128 characters, tried on both sides. ".." falls to the leading dot, while
    // "a..b" passes because dots inside are allowed. The NUL case gives its length because a plain
    // literal would end at the NUL and become "nul", an accepted name.
    const Case cases[] = {
        {"Art.jpg", true},
        {"Page_12-b.json", true},
        {"a", true},
        {"a..b", true},
        {std::string(128, 'x'), true},
        {std::string(129, 'x'), false},
        {"", false},
        {".hidden", false},
        {"..", false},
        {"../escape", false},
        {"dir/file", false},
        {"back\\slash", false},
        {"with space", false},
        {"semi;colon", false},
        {std::string("nul\0byte", 8), false},
        {"caf\xC3\xA9", false},
        {"~home", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Storage::IsSafeFileName(c.name), c.safe)
            << "name \"" << c.name << "\" expected " << (c.safe ? "safe" : "refused");
}

TEST(StorageFolder, AnExplicitFolderWinsOverTheEnvironmentWhichWinsOverThePrefPath) {
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const char* saved = std::getenv("HUEBLOOM_DATA_DIR");
    std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;

    setenv("HUEBLOOM_DATA_DIR", "/tmp/from-env", 1);
    EXPECT_EQ(Storage::DefaultDataFolder(fs::path("/tmp/explicit")), fs::path("/tmp/explicit"));
    EXPECT_EQ(Storage::DefaultDataFolder(std::nullopt), fs::path("/tmp/from-env"));
    unsetenv("HUEBLOOM_DATA_DIR");
    fs::path pref = Storage::DefaultDataFolder(std::nullopt);
    EXPECT_NE(pref, fs::path("/tmp/from-env"));
    EXPECT_NE(pref.string().find("Huebloom"), std::string::npos) << pref;

    if (restore) setenv("HUEBLOOM_DATA_DIR", restore->c_str(), 1);
}

TEST_F(StorageTest, SettingsKeepTextsAndIntegersByKey) {
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_EQ(StoredSettings::GetInt("Level", 7), 7);
    StoredSettings::SetInt("Level", 3);
    StoredSettings::SetString("Name", "Mona");
    EXPECT_TRUE(StoredSettings::HasKey("Level"));
    EXPECT_EQ(StoredSettings::GetInt("Level"), 3);
    EXPECT_EQ(StoredSettings::GetString("Name"), "Mona");
    // A key holds one kind; asking for the other gives the default.
    EXPECT_EQ(StoredSettings::GetString("Level", "none"), "none");
    EXPECT_EQ(StoredSettings::GetInt("Name", -1), -1);
    StoredSettings::SetString("Level", "text now");
    EXPECT_EQ(StoredSettings::GetString("Level"), "text now");

    StoredSettings::DeleteKey("Level");
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_TRUE(StoredSettings::HasKey("Name"));
    StoredSettings::DeleteAll();
    EXPECT_FALSE(StoredSettings::HasKey("Name"));
    EXPECT_TRUE(StoredSettings::LastWrite());
}

TEST_F(StorageTest, SettingsSurviveARestart) {
    // These values strain the JSON round trip: a negative number, the largest 32-bit int, a text
    // with quotes, a newline and non-ASCII bytes, and an empty text.
    StoredSettings::SetInt("Coins", -42);
    StoredSettings::SetInt("Big", 2147483647);
    StoredSettings::SetString("Quote", "say \"hi\"\n\xC3\xA9");
    StoredSettings::SetString("Empty", "");
    StoredSettings::SetInt("Gone", 1);
    StoredSettings::DeleteKey("Gone");

    // Every change was written: a restart reads the file afresh.
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("Coins"), -42);
    EXPECT_EQ(StoredSettings::GetInt("Big"), 2147483647);
    EXPECT_EQ(StoredSettings::GetString("Quote"), "say \"hi\"\n\xC3\xA9");
    // HasKey is asked because GetString would return an empty text for a missing key as well.
    EXPECT_TRUE(StoredSettings::HasKey("Empty"));
    EXPECT_FALSE(StoredSettings::HasKey("Gone"));
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(StorageTest, SettingsFollowTheDataFolder) {
    StoredSettings::SetInt("Here", 1);
    std::string tmpl = (fs::temp_directory_path() / "huebloom-storage-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Storage::SetDataFolder(tmpl);
    // No Reload is called here: changing the data folder alone has to bring the other folder's
    // settings.
    EXPECT_FALSE(StoredSettings::HasKey("Here"));
    Storage::SetDataFolder(folder_);
    EXPECT_EQ(StoredSettings::GetInt("Here"), 1);
    fs::remove_all(tmpl);
}

TEST_F(StorageTest, ADamagedSettingsFileIsLoggedAndReadAsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // The torn text holds a complete "Level" pair, yet nothing may be salvaged from it. The junk
    // passes its length, 7, to keep its NUL bytes. The last case is valid JSON of just over 2 MiB,
    // so its size alone is the reason to refuse it.
    const Case cases[] = {
        {"torn JSON", "{\"Level\": 3, \"Na"},
        {"not an object", "[1, 2, 3]"},
        {"binary junk", std::string("\x89PNG\0\0\xff", 7)},
        {"over the size cap", "{\"a\":\"" + std::string(2u << 20, 'a') + "\"}"},
    };
    for (const Case& c : cases) {
        WriteRaw(folder_ / "settings.json", c.contents);
        LogCapture log;
        StoredSettings::Reload();
        EXPECT_FALSE(StoredSettings::HasKey("Level")) << c.name;
        EXPECT_GE(log.Count(LogLevel::Warning), 1u) << c.name;
        EXPECT_TRUE(log.Contains("starting with empty settings")) << c.name;
        // The next change replaces the damaged file with a good one.
        StoredSettings::SetInt("Level", 5);
        StoredSettings::Reload();
        EXPECT_EQ(StoredSettings::GetInt("Level"), 5) << c.name;
        StoredSettings::DeleteAll();
    }
}

TEST_F(StorageTest, SettingsKeepGoodValuesBesideValuesOfTheWrongKind) {
    WriteRaw(folder_ / "settings.json", R"({"Level": 4, "Ratio": 0.5, "List": [1], "Huge": 99999999999, "Name": "x"})");
    LogCapture log;
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 4);
    EXPECT_EQ(StoredSettings::GetString("Name"), "x");
    EXPECT_FALSE(StoredSettings::HasKey("Ratio"));
    EXPECT_FALSE(StoredSettings::HasKey("List"));
    EXPECT_FALSE(StoredSettings::HasKey("Huge"));
    // One each for a fraction, a list and 99999999999, which does not fit an int.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST_F(StorageTest, AFailedSettingsWriteIsReportedAndKeepsTheOldFile) {
    StoredSettings::SetInt("Level", 1);
    // The next SetInt's write fails after 3 bytes of its temporary file, which is then removed, so
    // settings.json is never touched.
    Storage::FailNextWriteAfterBytesForTesting(3);
    StoredSettings::SetInt("Level", 2);
    EXPECT_FALSE(StoredSettings::LastWrite());
    EXPECT_EQ(StoredSettings::GetInt("Level"), 2) << "the running app keeps the value it was given";
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 1) << "the file still holds the last good write";
}

TEST_F(StorageTest, SettingsSurviveARestartOfTheApp) {
    // Both runs use these options and so the same folder, which lies inside folder_ and goes with
    // it in TearDown.
    platform::testing::HeadlessOptions options;
    options.dataDir = folder_ / "app";
    {
        platform::testing::HeadlessApp first(options);
        ASSERT_TRUE(first.Ok());
        StoredSettings::SetInt("Level", 9);
        StoredSettings::SetString("Page", "Page12");
        first.Quit();
    }
    // Something else in memory meanwhile, so the second run can only get the values from the file.
    Storage::SetDataFolder(folder_ / "elsewhere");
    StoredSettings::SetInt("Level", 1);

    platform::testing::HeadlessApp second(options);
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(StoredSettings::GetInt("Level"), 9);
    EXPECT_EQ(StoredSettings::GetString("Page"), "Page12");
}

TEST_F(StorageTest, AFolderOnTheWayThatIsALinkIsRefusedAndNothingLandsOutside) {
    std::string tmpl = (fs::temp_directory_path() / "huebloom-outside-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path outside = tmpl;
    // "sub" exists outside, so the folder of "Linked/sub/page.jpg" would open if the link were
    // followed: the refusal cannot come from a missing folder.
    fs::create_directories(outside / "sub");
    const struct {
        const char* what;
        const char* link;  // made a link to the outside folder
        const char* file;
    } cases[] = {
        {"the first folder", "Saves", "Saves/1.json"},
        {"a deeper folder", "icons/sub", "icons/sub/page.jpg"},
        {"a link to a folder with a folder in it", "Linked", "Linked/sub/page.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The link's parents are real folders: for "icons/sub" the walk opens "icons" and stops at
        // "sub".
        fs::create_directories((folder_ / c.link).parent_path());
        fs::create_symlink(outside, folder_ / c.link);
        LogCapture log;
        const WriteResult written = Storage::WriteFileAtomic(c.file, std::string_view("picture"));
        EXPECT_FALSE(written);
        // OpenFolderOf checks the refused entry with fstatat and sets ELOOP itself, whatever error
        // openat gave.
        EXPECT_EQ(ELOOP, written.errorCode);
        EXPECT_NE(std::string::npos, written.error.find("is a link")) << written.error;
        EXPECT_TRUE(log.Contains("Could not write " + (folder_ / c.file).string()));
        // Takes away the link alone; "icons/sub" can then be made as a real folder below.
        fs::remove(folder_ / c.link);
    }
    std::vector<std::string> leaked;
    for (const auto& e : fs::recursive_directory_iterator(outside))
        if (e.is_regular_file()) leaked.push_back(e.path().string());
    // front() is evaluated only when the check fails, so the vector is not empty then.
    EXPECT_TRUE(leaked.empty()) << leaked.front();
    // The same folders as real folders take the files.
    ASSERT_TRUE(Storage::CreateFolder("icons/sub"));
    EXPECT_TRUE(Storage::WriteFileAtomic("icons/sub/page.jpg", std::string_view("picture")));
    EXPECT_EQ(Storage::ReadFile("icons/sub/page.jpg"), "picture");
    fs::remove_all(outside);
}

}  // namespace
}  // namespace platform
