// The real app, saving, killed with SIGKILL over and over on one data folder: after every kill each
// file it writes (the page's save, its icon, settings.json, the page's replay record) is absent or a
// complete file, never a torn one, and a record is only ever taken as the record of the page beside it. On the bucket page each
// run fills a region, toggles the sound setting and quits (quitting saves the page); on the brush page each run paints a line,
// whose save (record, page, icon) is written on the page saver's worker. One test stops the app at each of the worst moments of
// every write it makes and kills it there; the other kills it at random moments, which also land in start-up and the painting.
// Both run a fixed number of runs and judge only what they saw, so a loaded machine makes them slower, never wrong.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "shell/ReplayPlayer.h"
#include "shell/ReplayRecord.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs killed at random moments (every tenth is left to finish instead).
constexpr int kRandomRuns = 60;
// More stop points than a run has: three for each atomic write, and a run makes a handful.
constexpr int kMostStopPoints = 60;

// Regions of the garden page at 640 x 360, one filled per run.
constexpr int kFillPoints[][2] = {{186, 94},  {287, 92},  {422, 86},  {220, 155}, {416, 150},
                                  {317, 165}, {265, 214}, {369, 220}, {320, 250}, {352, 112}};

std::string FillScript(int run) {
    const auto& p = kFillPoints[run % std::size(kFillPoints)];
    return "wait 0.7\ntap " + std::to_string(p[0]) + " " + std::to_string(p[1]) +
           "\nwait 0.1\ntap 603 36\nwait 0.4\ntap 603 136\nwait 0.1\nquit\n";
}

// A line across the balloons page at 640 x 360, somewhere else each run.
std::string LineScript(int run) {
    const int x = 200 + run % 7 * 20, y = 120 + run % 5 * 25;
    return "wait 0.7\ndrag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 150) + " " +
           std::to_string(y + 90) + " 0.3\nwait 0.3\nquit\n";
}

struct Mode {
    const char* name;
    const char* scene;
    const char* page;  // its files are Saves/<page>.jpg, icons/<page>.jpg and Saves/<page>.replay
    platform::ImageSize size;
    std::string (*script)(int run);
    // The brush page writes its record before the page, so that a kill between leaves a record that
    // still names the older page beside it; the bucket page writes it after.
    bool recordFirst;
};

const Mode kModes[] = {{"Bucket", "5.Bucket", "bucket_garden", {1024, 724}, FillScript, false},
                       {"Brush", "4.Brush", "brush_balloons", {2048, 1448}, LineScript, true}};

// Starts the app on the mode's page; its output goes to a log file in the work folder. With a stop
// point the app stops itself there (SIGSTOP) in one of its writes (see storage.cpp).
pid_t StartApp(const Mode& mode, const fs::path& work, const fs::path& data, const fs::path& script, int stopPoint = 0) {
    const std::string app = HUEBLOOM_APP_BINARY;
    const std::string dataArg = data.string(), scriptArg = script.string(), log = (work / "app.log").string();
    const std::string stopAt = std::to_string(stopPoint);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (stopPoint > 0) setenv("HUEBLOOM_TEST_STOP_AT_WRITE_POINT", stopAt.c_str(), 1);
        execl(app.c_str(), app.c_str(), "--headless", "--size", "640x360", "--scene", mode.scene, "--fixed-dt", "0.1",
              "--data-dir", dataArg.c_str(), "--script", scriptArg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Empty when the file is absent or complete; else what is wrong with it.
std::string TornPicture(const fs::path& file, platform::ImageSize size) {
    if (!fs::exists(file)) return {};
    std::optional<std::string> bytes = platform::Storage::ReadFile(file, 64u << 20);
    if (!bytes) return "unreadable";
    if (!platform::DecodeImageOfSize(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                                     size))
        return "not a complete picture of its size (" + std::to_string(bytes->size()) + " bytes)";
    return {};
}

// A kill in the middle of an atomic write leaves its temporary file (the next start removes it).
std::set<std::string> TemporaryFiles(const fs::path& data) {
    std::set<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().ends_with(".tmp-hb")) found.insert(it->path().string());
    return found;
}

// Empty when the record is absent, complete and either names no page on disk (a kill between the
// page's write and its own, when the page is written first: the replay is off) or replays to the
// page on disk within the JPEG's own error; else what is wrong with it.
std::string TornOrMixedRecord(const fs::path& record, const fs::path& page, const Mode& mode) {
    if (!fs::exists(record)) return {};
    std::optional<std::string> bytes = platform::Storage::ReadFile(record, 64u << 20);
    std::optional<std::string> pageBytes = platform::Storage::ReadFile(page, 64u << 20);
    if (!bytes || !pageBytes) return "unreadable, or no page beside it";
    auto asBytes = [](const std::string& s) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    std::optional<huebloom::ReplayRecord> decoded = huebloom::ReplayRecord::Decode(asBytes(*bytes), "record");
    if (!decoded) return "torn (" + std::to_string(bytes->size()) + " bytes)";
    std::optional<huebloom::ReplayRecord> asOfPage = decoded->AsOf(asBytes(*pageBytes), "record");
    if (!asOfPage) return mode.recordFirst ? "names no page beside it" : "";
    std::optional<platform::DecodedImage> picture = platform::DecodeImageOfSize(asBytes(*pageBytes), mode.size);
    if (!picture) return {};  // the page's own check tells
    huebloom::ReplayPlayer player(*asOfPage);
    player.ShowSteps(player.StepCount());
    uint64_t error = 0;
    for (size_t i = 0; i < picture->rgba.size(); ++i)
        error += static_cast<uint64_t>(std::abs(picture->rgba[i] - player.Pixels()[i]));
    if (error > 2 * picture->rgba.size()) return "replays to another page than the one beside it";
    return {};
}

std::string TornSettings(const fs::path& file) {
    if (!fs::exists(file)) return {};
    std::optional<std::string> text = platform::Storage::ReadFile(file, 1u << 20);
    if (!text) return "unreadable";
    platform::JsonParseResult parsed = platform::ParseJson(*text);
    if (!parsed || !parsed.value->is_object() || !parsed.value->contains("isSoundOn")) return "not the settings object: " + *text;
    return {};
}

class KillWhileSaving : public ::testing::TestWithParam<Mode> {
protected:
    fs::path work, data, script;

    void SetUp() override {
        platform::SetLogLevel(platform::LogLevel::Off);
        std::string tmpl = (fs::temp_directory_path() / "huebloom-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        work = tmpl;
        data = work / "data";
        script = work / "run.script";
        fs::create_directories(data);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    pid_t Start(int run, int stopPoint = 0) {
        std::ofstream(script, std::ios::trunc) << GetParam().script(run);
        return StartApp(GetParam(), work, data, script, stopPoint);
    }

    // A run without a kill ends cleanly and leaves the save.
    void FinishRun(int run) {
        pid_t pid = Start(run);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << " ended with status " << status;
        ASSERT_TRUE(fs::exists(Saved(".jpg")));
    }

    fs::path Saved(const char* extension) const { return data / "Saves" / (std::string(GetParam().page) + extension); }

    void ExpectNothingTorn(const std::string& after) {
        for (const auto& [name, problem] :
             {std::pair{"the save", TornPicture(Saved(".jpg"), GetParam().size)},
              std::pair{"the icon", TornPicture(data / "icons" / (std::string(GetParam().page) + ".jpg"), {440, 330})},
              std::pair{"settings.json", TornSettings(data / "settings.json")},
              std::pair{"the replay record", TornOrMixedRecord(Saved(".replay"), Saved(".jpg"), GetParam())}}) {
            EXPECT_EQ(problem, "") << name << " after " << after;
        }
    }
};

// Every write of a run met at its three worst moments: half written, synced but not in place, in
// place but its folder not synced. Run N stops at the N-th of these points and is killed there,
// until a run has fewer points than asked for and ends by itself. Every run starts from the files
// the first run left (and whatever temporary files the kill before left), so each makes the same
// writes: the fill (or the line) changes the page, so the save, its icon and its record are written,
// and on the bucket page settings.json.
TEST_P(KillWhileSaving, AKillAtEachStageOfEveryWriteLeavesEachFileAbsentOrComplete) {
    ASSERT_NO_FATAL_FAILURE(FinishRun(0));
    const fs::path first = work / "first";
    fs::copy(data, first, fs::copy_options::recursive);
    int stops = 0, leftTemporary = 0;
    std::set<std::string> leftovers;
    for (int point = 1;; ++point) {
        ASSERT_LE(point, kMostStopPoints) << "every run stopped: the stop points never run out";
        fs::copy(first, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        pid_t pid = Start(1, point);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        const bool stopped = WIFSTOPPED(status);
        if (stopped) {
            ::kill(pid, SIGKILL);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << point << " ended with status " << status;
        }
        ExpectNothingTorn("a kill at write point " + std::to_string(point));
        const std::set<std::string> temporary = TemporaryFiles(data);
        for (const std::string& old : leftovers)
            EXPECT_EQ(temporary.count(old), 0u) << old << ", left by the kill before, is still there after the next start";
        if (!stopped) {
            EXPECT_TRUE(temporary.empty()) << "a run that ends by itself leaves no temporary file";
            break;
        }
        ++stops;
        if (!temporary.empty()) ++leftTemporary;
        leftovers = temporary;
    }
    std::printf("%d kills at write points, %d of them before the file was in place\n", stops, leftTemporary);
    // Three of the save, its icon, its record and settings.json at least, each with three points, two
    // of them before the rename.
    EXPECT_GE(stops, 9);
    EXPECT_EQ(leftTemporary * 3, stops * 2) << "a kill before the rename leaves the temporary file; one after it, none";
}

TEST_P(KillWhileSaving, KillsAtRandomMomentsLeaveEachFileAbsentOrComplete) {
    // One run to the end first: how long a run takes here sets the range of kill moments.
    const Clock::time_point began = Clock::now();
    ASSERT_NO_FATAL_FAILURE(FinishRun(0));
    const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);

    // Kills fall anywhere after the first quarter of a run, where the painting and the writes are; every
    // tenth run is left to finish, so that new versions keep coming for the kills to meet. A loaded
    // machine moves where the kills land, not what is checked.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> moment(runLength.count() / 4, runLength.count());
    int kills = 0, finished = 1, midWrite = 0;
    for (int run = 1; run <= kRandomRuns; ++run) {
        pid_t pid = Start(run);
        ASSERT_GT(pid, 0);
        if (run % 10 != 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++kills;
            if (!TemporaryFiles(data).empty()) ++midWrite;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ++finished;
        } else {
            FAIL() << "run " << run << " ended with status " << status;
        }
        ExpectNothingTorn("run " + std::to_string(run) + " (" + std::to_string(kills) + " kills)");
    }
    std::printf("%d kills (%d in the middle of a write) and %d finished runs (a run takes %.2f s)\n", kills, midWrite, finished,
                static_cast<double>(runLength.count()) / 1e6);
    EXPECT_GE(finished, 1 + kRandomRuns / 10) << "the runs left alone reach their save";
}

INSTANTIATE_TEST_SUITE_P(Modes, KillWhileSaving, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
