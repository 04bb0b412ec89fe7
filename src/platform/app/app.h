// The frame loop and the window. One frame, in this order: poll platform events into input; the
// event system dispatches pointer events; gestures update; a pending scene load; OnStart for
// components not yet started; OnUpdate; routines resume; tweens advance; OnLateUpdate; HTTP transfers
// advance; UI layout; draw and present; end-of-frame destruction. Subsystems plug into the phases
// through framehooks.h; the scene runtime's phases are called here directly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {

enum class WindowMode { Window, Headless };

struct AppOptions {
    WindowMode mode = WindowMode::Window;
    int width = 1280;
    int height = 720;
    std::optional<float> fixedDt;   // simulated clock: every frame lasts this long
    std::optional<int64_t> frames;  // quit after this many frames
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> resourcesDir;
    std::string scene = "1.Start";
    LogLevel logLevel = LogLevel::Info;
    std::optional<std::filesystem::path> screenshot;  // written when the app quits
    std::optional<std::filesystem::path> script;
    std::string ads = "none";
    std::optional<std::vector<int>> safeArea;  // x, y, width, height in pixels
    std::string title = "Huebloom";
    std::optional<std::filesystem::path> importPicture;  // handed to the app as if dropped on it
};

struct CommandLine {
    AppOptions options;
    std::string error;  // set when the arguments are wrong
    bool help = false;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string CommandLineHelp();

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current();

    // Opens the window (or the headless driver), the data folder and the first scene. False, with an
    // error logged, when the platform could not start.
    bool Init();
    // Runs frames until a quit request, the window's close or the frame limit. Returns the exit code.
    int Run();
    // One frame. False once the app should stop.
    bool Step();

    void RequestQuit(int exitCode = 0);
    bool QuitRequested() const { return quit_; }
    int ExitCode() const { return exitCode_; }
    // The app goes to the background (true) or comes back (false).
    void SetPaused(bool paused);
    // Resizes the window as a user dragging its border would: the screen size follows in the next
    // frame's input phase, through the same window event.
    void ResizeWindow(int width, int height);

    const AppOptions& Options() const { return options_; }
    SceneRuntime& Runtime() { return *runtime_; }
    int64_t FramesRun() const { return framesRun_; }

private:
    void Shutdown();

    AppOptions options_;
    std::unique_ptr<SceneRuntime> runtime_;
    bool initialised_ = false;
    bool quit_ = false;
    bool paused_ = false;
    bool shutDown_ = false;
    int exitCode_ = 0;
    int64_t framesRun_ = 0;
    double lastSeconds_ = 0;
    bool headless_ = false;
    bool windowOpen_ = false;  // a window was asked for: closed at shutdown
    double idleWaited_ = 0;    // seconds the loop slept on an idle screen since the last frame
};

}  // namespace platform
