// The real app, saving, killed with SIGKILL at random moments, over and over on one data folder:
// after every kill each file it writes (the bucket save, its icon, settings.json) is absent or a
// complete file, never a torn one. Each run fills a region, toggles the sound setting and quits
// (quitting saves the page), so most kills land in start-up, the fill or one of the writes.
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
#include <string>
#include <thread>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKillsWanted = 200;

// Regions of the garden page at 640 x 360, one filled per run.
constexpr int kFillPoints[][2] = {{186, 94},  {287, 92},  {422, 86},  {220, 155}, {416, 150},
                                  {317, 165}, {265, 214}, {369, 220}, {320, 250}, {352, 112}};

std::string ScriptFor(int run) {
    const auto& p = kFillPoints[run % std::size(kFillPoints)];
    return "wait 0.7\ntap " + std::to_string(p[0]) + " " + std::to_string(p[1]) +
           "\nwait 0.1\ntap 603 36\nwait 0.4\ntap 603 136\nwait 0.1\nquit\n";
}

// Starts the app on the bucket page; its output goes to a log file in the work folder.
pid_t StartApp(const fs::path& work, const fs::path& data, const fs::path& script) {
    const std::string app = HUEBLOOM_APP_BINARY;
    const std::string dataArg = data.string(), scriptArg = script.string(), log = (work / "app.log").string();
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execl(app.c_str(), app.c_str(), "--headless", "--size", "640x360", "--scene", "5.Bucket", "--fixed-dt", "0.1",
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
    if (!platform::DecodeImageOfSize(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), size))
        return "not a complete picture of its size (" + std::to_string(bytes->size()) + " bytes)";
    return {};
}

// A kill in the middle of an atomic write leaves its temporary file (the next start removes it).
bool KilledMidWrite(const fs::path& data) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().ends_with(".tmp-hb")) return true;
    return false;
}

std::string TornSettings(const fs::path& file) {
    if (!fs::exists(file)) return {};
    std::optional<std::string> text = platform::Storage::ReadFile(file, 1u << 20);
    if (!text) return "unreadable";
    platform::JsonParseResult parsed = platform::ParseJson(*text);
    if (!parsed || !parsed.value->is_object() || !parsed.value->contains("isSoundOn")) return "not the settings object: " + *text;
    return {};
}

TEST(KillWhileSaving, EveryFileIsAbsentOrCompleteAfterEachKill) {
    platform::SetLogLevel(platform::LogLevel::Off);
    std::string tmpl = (fs::temp_directory_path() / "huebloom-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path work = tmpl, data = work / "data";
    fs::create_directories(data);

    std::mt19937 random(std::random_device{}());
    // One run to the end first: how long a run takes here sets the range of kill moments.
    const fs::path script = work / "run.script";
    std::ofstream(script) << ScriptFor(0);
    Clock::time_point began = Clock::now();
    pid_t first = StartApp(work, data, script);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run without a kill ends cleanly";
    const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
    ASSERT_TRUE(fs::exists(data / "Saves" / "bucket_garden.jpg"));

    // Kills fall anywhere after the first quarter of a run, where the fill and the writes are; the
    // runs that end first (a run's length varies) write new versions for the next kills to meet.
    std::uniform_int_distribution<long> moment(runLength.count() / 4, runLength.count());
    int kills = 0, finished = 1, midWrite = 0;
    const Clock::time_point start = Clock::now();
    for (int run = 1; kills < kKillsWanted; ++run) {
        std::ofstream(script, std::ios::trunc) << ScriptFor(run);
        pid_t pid = StartApp(work, data, script);
        ASSERT_GT(pid, 0);
        // Every tenth run is left to finish, so that new versions keep coming for the kills to meet
        // however slow a loaded machine makes the runs.
        if (run % 10 != 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(pid, SIGKILL);
        }
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++kills;
            if (KilledMidWrite(data)) ++midWrite;
        }
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++finished;
        else FAIL() << "run " << run << " ended with status " << status;

        for (const auto& [name, problem] :
             {std::pair{"the save", TornPicture(data / "Saves" / "bucket_garden.jpg", {1024, 724})},
              std::pair{"the icon", TornPicture(data / "icons" / "bucket_garden.jpg", {440, 330})},
              std::pair{"settings.json", TornSettings(data / "settings.json")}}) {
            ASSERT_EQ(problem, "") << name << " after run " << run << " (" << kills << " kills)";
        }
    }
    std::printf("%d kills (%d in the middle of a write) and %d finished runs in %.1f s (a run takes %.2f s)\n", kills, midWrite, finished,
                std::chrono::duration<double>(Clock::now() - start).count(), static_cast<double>(runLength.count()) / 1e6);
    EXPECT_GT(finished, 1) << "no run reached its save";
    EXPECT_GT(midWrite, 0) << "no kill met a write";
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace
