// Cold start, side by side: the wall time of `huebloom --headless --frames 1` (start, the first
// scene's first frame, quit) against a bare SDL program that opens a hidden window with the same
// drivers, presents once and quits. Both are fresh processes, run alternately in each iteration
// so that a loaded machine slows both alike; the counters give each one's mean and their ratio.
// This program is the bare one too: run with --bare-window it does only that.
// Run with `make bench` (huebloom must be built beside this program).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace {

std::filesystem::path BuildFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

int BareWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Seconds from spawning the program to its exit; negative when it could not run or failed.
double TimeRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ColdStartFirstFrameVersusBareSdl(benchmark::State& state) {
    const std::filesystem::path build = BuildFolder();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("huebloom-bench-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    const std::vector<std::string> app = {
        (build / "huebloom").string(), "--headless", "--frames", "1", "--data-dir", data.string(), "--log-level", "error"};
    const std::vector<std::string> bare = {(build / "bench_startup").string(), "--bare-window"};
    double appTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        const double b = TimeRun(bare);
        const double a = TimeRun(app);
        if (a < 0 || b < 0) {
            state.SkipWithError("huebloom or the bare window program did not run (build huebloom first)");
            break;
        }
        bareTotal += b;
        appTotal += a;
        state.SetIterationTime(a);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (state.iterations() == 0 || bareTotal <= 0) return;
    const double n = static_cast<double>(state.iterations());
    state.counters["app_ms"] = appTotal / n * 1000;
    state.counters["bare_sdl_ms"] = bareTotal / n * 1000;
    state.counters["ratio"] = appTotal / bareTotal;
}
BENCHMARK(BM_ColdStartFirstFrameVersusBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();
    return platform::bench::RunBenchmarks(argc, argv);
}
