// The in-process app that tests drive: headless video and audio, a temporary data folder, a
// simulated clock with a fixed frame time, scenes loaded by name from the real resources/, and a
// capture of the log. Step(frames) and RunFor(seconds) run the real frame loop.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/app.h"
#include "platform/core/log.h"

namespace platform::testing {

struct HeadlessOptions {
    float frameTime = 1.0f / 60.0f;
    int width = 1280;
    int height = 720;
    std::string scene;  // empty: start on an empty runtime (no scene load)
    // Reuse this data folder (e.g. to "restart" the app); a fresh temporary one otherwise.
    std::optional<std::filesystem::path> dataDir;
    std::string ads = "none";
    std::optional<std::filesystem::path> resourcesDir;  // default: the project's resources/
};

class HeadlessApp {
public:
    explicit HeadlessApp(HeadlessOptions options = {});
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    bool Ok() const { return ok_; }
    App& app() { return *app_; }
    SceneRuntime& Runtime() { return app_->Runtime(); }
    LogCapture& Log() { return log_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // Requests a scene and steps one frame, so that it is built when this returns.
    void LoadScene(const std::string& name);
    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of simulated time have passed.
    void RunFor(float seconds);
    // Frames that `seconds` of simulated time take.
    int FramesFor(float seconds) const;
    // Resizes the window as a user would; the app sees the new size from the next frame on.
    void ResizeWindow(int width, int height);

    // Shuts the app down (as a quit would) and keeps the data folder for a restart.
    void Quit();

private:
    HeadlessOptions options_;
    LogCapture log_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<App> app_;
    bool ok_ = false;
};

}  // namespace platform::testing
