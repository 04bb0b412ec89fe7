// Scripted runs (--script FILE): a small line-based language of waits, touches, keys, screenshots
// and expectations that drives the real app frame by frame, for end-to-end tests and tours. The
// language is described in docs/scripts.md. The runner injects input through input.h and asks for
// screenshots and frame pixels (for pixel expectations) through screenshot.h. A failed expectation logs an
// error with the script's line number and quits the app with exit code 1; a finished script quits
// with 0; a script that cannot be read or parsed quits with 2 before the first frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "platform/core/types.h"

namespace platform {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Pinch,
        Wheel,
        MouseDrag,
        Key,
        Screenshot,
        ExpectScene,
        ExpectObject,
        ExpectNoObject,
        ExpectText,
        LogContains,
        WaitLog,
        ExpectPixel,
        TapObject,
        Resize,
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;                 // 1-based line in the file
    std::vector<double> numbers;  // in the order written (expect-pixel: X, Y, R, G, B, TOLERANCE)
    std::string text;             // the name, path, file or text argument (expect-pixel: RRGGBB)
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "file:line: message" when the text is not a valid script
    bool Ok() const { return error.empty(); }
};

// Refuses texts over this size before reading them line by line.
constexpr size_t kMaxScriptBytes = 1u << 20;

ParsedScript ParseScript(std::string_view text, std::string_view fileName);

// What the runner acts on. AppScriptHost() binds it to the running app; tests give their own.
struct ScriptHost {
    std::function<double()> now;    // seconds of simulated time
    std::function<bool()> loading;  // a scene load is pending
    std::function<std::string()> activeScene;
    std::function<bool(std::string_view path)> objectActive;
    // The text of the first Text element at or under the active object at a path, if any.
    std::function<std::optional<std::string>(std::string_view path)> objectText;
    std::function<float()> screenHeight;  // to turn top-left script pixels around
    // The screen point (bottom-left origin) at the middle of the active object at a path, if it has a
    // rectangle on a layer.
    std::function<std::optional<Vector2>(std::string_view path)> objectCentre;
    std::function<void(int width, int height)> resize;
    std::function<void(const std::filesystem::path&, std::function<void(bool ok)>)> screenshot;
    // The pixels of the next drawn frame (nothing when they cannot be read).
    std::function<void(std::function<void(std::optional<FramePixels>)>)> framePixels;
    std::function<void(int exitCode)> quit;
};
ScriptHost AppScriptHost();

// An active object by a path of names from a root ("Canvas/Panel/Button_Yes"), or by its name alone
// when the path has no '/' or its first name is not a root.
bool ScriptObjectActive(std::string_view path);

class ScriptRunner {
public:
    ScriptRunner(std::string name, std::vector<ScriptCommand> commands, ScriptHost host);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // One frame: runs commands until one of them needs later frames (a wait, a drag, a screenshot),
    // the script fails or it ends. Its touches are queued for the input phase.
    void Step();
    bool Finished() const { return finished_; }

    // Frames a screenshot may take before the script gives up on it.
    static constexpr int kScreenshotFrames = 300;

private:
    enum class Progress { Next, Later };
    Progress Run(const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& message);
    void Finish(int exitCode);
    Vector2 ToScreen(double x, double y) const;

    std::string name_;
    std::vector<ScriptCommand> commands_;
    ScriptHost host_;
    LogCapture log_;  // what log-contains searches: every line since the script was loaded
    size_t next_ = 0;
    bool finished_ = false;

    // The command under way across frames.
    bool busy_ = false;
    double startTime_ = 0;
    int64_t framesLeft_ = 0;
    int stage_ = 0;
    std::shared_ptr<int> shot_;  // 0 waiting, 1 written, -1 failed; shared with the request
    struct PixelRead {
        bool done = false;
        std::optional<FramePixels> frame;
    };
    std::shared_ptr<PixelRead> pixels_;  // shared with the request
};

// Reads and parses `file` and runs it from the app's input phase, ahead of the input hook (App::Init
// calls it before InstallInput). False, with an error logged and a quit with code 2 requested, when
// the script cannot be used.
bool InstallScript(const std::filesystem::path& file);

}  // namespace platform
