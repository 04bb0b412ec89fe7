/*
 * Plays a text of one-line commands against the running app, for scripted input and checks. The
 * whole text is parsed into commands before any of them runs; then a runner, stepped once in each
 * frame's input phase, carries out as many as it can. Each command reports either that the next
 * may start or that it wants another frame, and the runner's stage, start time and frame counter
 * belong to the command in progress. The runner reaches scenes, drawing and quitting through a set
 * of host functions. The exit code is 0 for a completed script, 1 for a failed command and 2 for
 * an unusable file.
 */
#include "platform/app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/app/app.h"
#include "platform/core/framehooks.h"
#include "platform/input/input.h"
#include "platform/core/json.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/render/screen.h"
#include "platform/render/screenshot.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {
namespace {

// Measured on the raw line, before blanks and a carriage return are trimmed.
constexpr size_t kMaxLineLength = 4096;
// Blank lines and comment lines do not count towards this.
constexpr size_t kMaxCommands = 100000;
// Generous bounds that still catch a typo such as a missing decimal point.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxFrames = 10000000;
// Bounds the magnitude, so positions left of or above the screen can still be scripted; distances
// must not be negative as well.
constexpr double kMaxCoordinate = 100000;
constexpr double kMaxWindowSide = 16384;
constexpr int kMaxFingerId = 9;
constexpr int kMaxTolerance = 255;

// The script's own fingers for taps, drags and pinches; down/move/up name theirs.
constexpr int kGestureFinger0 = 0;
// Only pinch uses the second finger. Ids 0 and 1 also lie in the range down, move and up accept,
// so a script that holds a finger of its own through these gestures should give it an id from 2
// up.
constexpr int kGestureFinger1 = 1;

// The result points into the caller's text. The carriage return is dropped at the end only, which
// is where files with Windows line ends have it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole word has to be a number: "12px" stops at "p" and is refused, as are a leading plus
// sign, infinity and NaN. out may already have been written when this returns false.
bool ParseDouble(std::string_view word, double& out) {
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && p == word.data() + word.size() && std::isfinite(out);
}

// One row drives the parsing, the usage message and the range checks. The argument names are also
// the keys CheckNumber looks at, so renaming one changes the range it is held to.
struct Syntax {
    std::string_view name;
    ScriptCommand::Kind kind;
    // Number arguments, then (when `text` is set) the rest of the line as one text.
    std::vector<std::string_view> numbers;
    // Empty means the command takes no text, and leftover words are then an error.
    std::string_view text;
};

// The order of the names in a row is the order of the values in the command's numbers, which Run
// reads by index. Reordering a row means changing its case in Run too.
const std::vector<Syntax>& Grammar() {
    using K = ScriptCommand::Kind;
    static const std::vector<Syntax> g = {
        {"wait", K::Wait, {"SECONDS"}, {}},
        {"frames", K::Frames, {"COUNT"}, {}},
        {"tap", K::Tap, {"X", "Y"}, {}},
        {"down", K::Down, {"ID", "X", "Y"}, {}},
        {"move", K::Move, {"ID", "X", "Y"}, {}},
        {"up", K::Up, {"ID"}, {}},
        {"drag", K::Drag, {"X1", "Y1", "X2", "Y2", "SECONDS"}, {}},
        {"pinch", K::Pinch, {"CX", "CY", "D1", "D2", "SECONDS"}, {}},
        {"wheel", K::Wheel, {"X", "Y", "STEPS"}, {}},
        {"mouse-drag", K::MouseDrag, {"X1", "Y1", "X2", "Y2", "SECONDS"}, "BUTTON"},
        {"key", K::Key, {}, "NAME"},
        {"screenshot", K::Screenshot, {}, "FILE"},
        {"expect-scene", K::ExpectScene, {}, "NAME"},
        {"expect-object", K::ExpectObject, {}, "PATH"},
        {"expect-no-object", K::ExpectNoObject, {}, "PATH"},
        {"expect-text", K::ExpectText, {}, "PATH TEXT"},
        {"log-contains", K::LogContains, {}, "TEXT"},
        {"wait-log", K::WaitLog, {"SECONDS"}, "TEXT"},
        {"expect-pixel", K::ExpectPixel, {"X", "Y"}, "RRGGBB [TOLERANCE]"},
        {"tap-object", K::TapObject, {}, "PATH"},
        {"resize", K::Resize, {"WIDTH", "HEIGHT"}, {}},
        {"quit", K::Quit, {}, {}},
    };
    return g;
}

// For wait-log this gives "wait-log SECONDS TEXT".
std::string Usage(const Syntax& s) {
    std::string u(s.name);
    for (auto n : s.numbers) u += " " + std::string(n);
    if (!s.text.empty()) u += " " + std::string(s.text);
    return u;
}

// Range checks per argument name; empty when the value is fine.
std::string CheckNumber(std::string_view arg, double v) {
    // The phrases complete the sentence "NAME must be ..." that ParseScript builds.
    if (arg == "SECONDS") {
        if (v < 0 || v > kMaxSeconds) return "a time from 0 to 3600 seconds";
    } else if (arg == "COUNT") {
        // The whole-number test makes the later cast to an integer exact.
        if (v < 0 || v > kMaxFrames || v != std::floor(v)) return "a whole number of frames";
    } else if (arg == "ID") {
        if (v < 0 || v > kMaxFingerId || v != std::floor(v)) return "a finger id from 0 to 9";
    } else if (arg == "WIDTH" || arg == "HEIGHT") {
        if (v < 1 || v > kMaxWindowSide || v != std::floor(v)) return "a whole number of pixels from 1 to 16384";
    } else if (arg == "D1" || arg == "D2") {
        if (v < 0 || v > kMaxCoordinate) return "a distance in pixels";
    } else if (arg == "STEPS") {
        // Fractions of a step are allowed, and the sign gives the direction.
        if (std::abs(v) > 100) return "a number of wheel steps from -100 to 100";
    } else if (std::abs(v) > kMaxCoordinate) {
        // Any name not listed above is held to this range, so a new kind of argument needs its own
        // branch unless it is a position.
        return "a position in pixels";
    }
    return {};
}

// expect-pixel's "RRGGBB [TOLERANCE]" into the command's numbers; empty when it is fine.
std::string ParsePixelExpectation(ScriptCommand& c) {
    // Expects X and Y to be in numbers already and text not to be empty; ParseScript sees to both
    // before calling.
    const std::string usage = "expect-pixel X Y RRGGBB [TOLERANCE]";
    if (c.numbers[0] < 0 || c.numbers[1] < 0 || c.numbers[0] != std::floor(c.numbers[0]) ||
        c.numbers[1] != std::floor(c.numbers[1]))
        return "X and Y must be whole pixels from the top-left: " + usage;
    std::string_view rest = c.text;
    size_t sp = rest.find_first_of(" \t");
    // Without a blank sp is npos, and substr then takes the whole text as the colour.
    std::string_view hex = rest.substr(0, sp);
    std::string_view tolerance = sp == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp));
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // The length is tested first, so three or eight digits are refused whatever else
    // ParseHtmlColor would accept.
    std::optional<Color> colour = hex.size() == 6 ? ParseHtmlColor("#" + std::string(hex)) : std::nullopt;
    if (!colour) return "'" + std::string(hex) + "' is not a colour RRGGBB: " + usage;
    const Color32 rgb = Color32::From(*colour);
    // Appends red, green and blue, then the tolerance below, at the indexes Run relies on.
    // "expect-pixel 10 20 #FF0000 4" ends up as 10, 20, 255, 0, 0, 4.
    for (uint8_t v : {rgb.r, rgb.g, rgb.b}) c.numbers.push_back(v);
    // Without a tolerance the pixel has to match exactly.
    double tol = 0;
    if (!tolerance.empty()) {
        if (tolerance.find_first_of(" \t") != std::string_view::npos) return "too many arguments: " + usage;
        if (!ParseDouble(tolerance, tol) || tol < 0 || tol > kMaxTolerance || tol != std::floor(tol))
            return "TOLERANCE must be a whole number from 0 to 255: " + usage;
    }
    c.numbers.push_back(tol);
    c.text = std::string(hex);
    return {};
}

std::string HexColour(Color32 c) { return "#" + FormatHtmlColorRGB(c.ToColor()); }

}  // namespace

// All or nothing: the first error ends the parse and the result then holds no commands, so a
// script with a typo on its last line does not run halfway. Text without any commands is valid and
// gives an empty list.
ParsedScript ParseScript(std::string_view text, std::string_view fileName) {
    ParsedScript out;
    // Messages read "file:line: reason", with lines counted from 1.
    auto fail = [&](int line, const std::string& message) {
        out.commands.clear();
        out.error = std::string(fileName) + ":" + std::to_string(line) + ": " + message;
        return out;
    };
    if (text.size() > kMaxScriptBytes) return fail(1, "the script is larger than 1 MiB");
    if (text.find('\0') != std::string_view::npos) return fail(1, "the script is not text (it holds a NUL byte)");

    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNo;
        if (raw.size() > kMaxLineLength) return fail(lineNo, "the line is longer than 4096 characters");
        std::string_view line = Trim(raw);
        // A # starts a comment only as the first character of a line. Later on it belongs to the
        // arguments, as in a colour or a text to look for.
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }

        size_t cut = line.find_first_of(" \t");
        std::string_view word = line.substr(0, cut);
        std::string_view rest = cut == std::string_view::npos ? std::string_view{} : Trim(line.substr(cut));
        // Command names match exactly, including case.
        auto syntax = std::find_if(Grammar().begin(), Grammar().end(), [&](const Syntax& s) { return s.name == word; });
        if (syntax == Grammar().end()) return fail(lineNo, "unknown command '" + std::string(word) + "'");

        ScriptCommand c;
        c.kind = syntax->kind;
        c.line = lineNo;
        // Takes one word off the front of rest for each number. rest is trimmed after every word,
        // so several blanks between arguments do no harm.
        for (std::string_view arg : syntax->numbers) {
            size_t sp = rest.find_first_of(" \t");
            std::string_view n = rest.substr(0, sp);
            rest = sp == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp));
            double v = 0;
            if (n.empty()) return fail(lineNo, "missing " + std::string(arg) + ": " + Usage(*syntax));
            if (!ParseDouble(n, v)) return fail(lineNo, "'" + std::string(n) + "' is not a number: " + Usage(*syntax));
            if (std::string why = CheckNumber(arg, v); !why.empty())
                return fail(lineNo, std::string(arg) + " must be " + why + ": " + Usage(*syntax));
            c.numbers.push_back(v);
        }
        if (!syntax->text.empty()) {
            if (rest.empty()) return fail(lineNo, "missing " + std::string(syntax->text) + ": " + Usage(*syntax));
            // Blanks inside the text are kept as written, but those at the end of the line are
            // already gone, so no command can look for trailing blanks.
            c.text = std::string(rest);
            rest = {};
        }
        // Only commands without a text argument can fail here, as in "quit now"; a text takes
        // everything that is left.
        if (!rest.empty()) return fail(lineNo, "too many arguments: " + Usage(*syntax));
        // Has to be checked here, because Run treats any key other than undo and redo as back.
        if (c.kind == ScriptCommand::Kind::Key && c.text != "back" && c.text != "escape" && c.text != "undo" && c.text != "redo")
            return fail(lineNo, "unknown key '" + c.text + "' (back, escape, undo or redo)");
        // Run likewise takes any name it does not know for the left button.
        if (c.kind == ScriptCommand::Kind::MouseDrag && c.text != "left" && c.text != "right" && c.text != "middle")
            return fail(lineNo, "unknown mouse button '" + c.text + "' (left, right or middle)");
        if (c.kind == ScriptCommand::Kind::ExpectPixel)
            if (std::string why = ParsePixelExpectation(c); !why.empty()) return fail(lineNo, why);
        // Tested before adding, so exactly 100000 commands pass and the next one fails.
        if (out.commands.size() >= kMaxCommands) return fail(lineNo, "more than 100000 commands");
        out.commands.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return out;
}

// The active object at a path of names from a root ("Canvas/ExitPopUp/Panel"), or of that name.
SceneObject* ScriptFindActive(std::string_view path) {
    // Without a scene runtime nothing is found: expect-object then fails and expect-no-object
    // passes.
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    if (!rt) return nullptr;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // "Canvas/ExitPopUp/Panel" splits into the start "Canvas" and the remaining path
    // "ExitPopUp/Panel", which FindChild gets in one piece.
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return FindObject(path);
    std::string_view first = path.substr(0, slash);
    std::string_view rest = path.substr(slash + 1);
    // Both ends have to be active in the hierarchy, so a path into a hidden pop-up counts as
    // absent.
    auto found = [&](SceneObject* start) -> SceneObject* {
        if (!start || !start->ActiveInHierarchy()) return nullptr;
        SceneObject* o = start->FindChild(rest);
        return (o && o->ActiveInHierarchy()) ? o : nullptr;
    };
    // Several roots may share a name. The search goes on when one of them lacks an active object
    // at the path, instead of settling for the first match.
    for (SceneObject* root : rt->Roots())
        if (root->name == first)
            if (SceneObject* o = found(root)) return o;
    // Last resort: the first name need not be a root, so a path can also start at an object deeper
    // in the scene.
    return found(FindObject(first));
}

bool ScriptObjectActive(std::string_view path) { return ScriptFindActive(path) != nullptr; }

// No value means there was no active object or no text on it, while an empty string is a text that
// shows nothing. expect-text relies on the difference.
std::optional<std::string> ScriptObjectText(std::string_view path) {
    SceneObject* o = ScriptFindActive(path);
    Text* text = o ? o->GetComponentInChildren<Text>() : nullptr;
    if (!text) return std::nullopt;
    return text->text;
}

// The middle of two opposite corners is the rectangle's centre even when it is rotated: corners at
// 100,50 and 300,150 give 200,100. The result is already in the engine's screen coordinates, so it
// must not go through ToScreen.
std::optional<Vector2> ScriptObjectCentre(std::string_view path) {
    SceneObject* o = ScriptFindActive(path);
    UiLayer* layer = o && o->Rect() ? UiLayer::Of(o) : nullptr;
    if (!layer) return std::nullopt;
    const std::array<Vector3, 4> corners = UiLayout::WorldCorners(o);
    return layer->WorldToScreen((corners[0] + corners[2]) * 0.5f);
}

// Each function looks up the current app or runtime when it is called and keeps no pointer, so the
// host stays usable across scene changes.
ScriptHost AppScriptHost() {
    ScriptHost h;
    // The app's frame clock, not the wall clock: with --fixed-dt the timed commands take the same
    // number of frames on every machine.
    h.now = [] { return Time::timeAsDouble(); };
    h.loading = [] {
        SceneRuntime* rt = SceneRuntime::TryCurrent();
        return rt && rt->HasPendingLoad();
    };
    h.activeScene = [] {
        SceneRuntime* rt = SceneRuntime::TryCurrent();
        return rt ? rt->ActiveSceneName() : std::string();
    };
    h.objectActive = ScriptObjectActive;
    h.objectText = ScriptObjectText;
    h.screenHeight = [] { return static_cast<float>(Screen::height()); };
    h.objectCentre = ScriptObjectCentre;
    h.resize = [](int width, int height) {
        if (App* app = App::Current()) app->ResizeWindow(width, height);
    };
    h.screenshot = [](const std::filesystem::path& p, std::function<void(bool)> done) { RequestScreenshot(p, std::move(done)); };
    h.framePixels = [](std::function<void(std::optional<FramePixels>)> done) { RequestFramePixels(std::move(done)); };
    h.quit = [](int code) {
        if (App* app = App::Current()) app->RequestQuit(code);
    };
    return h;
}

// The host must supply now, activeScene, objectActive, screenHeight, screenshot and quit, which
// are called unchecked. The other functions may be left empty: Run then fails the command that
// needs one, except that resize does nothing and a missing loading means no waiting for scenes.
ScriptRunner::ScriptRunner(std::string name, std::vector<ScriptCommand> commands, ScriptHost host)
    : name_(std::move(name)), commands_(std::move(commands)), host_(std::move(host)) {}

ScriptRunner::~ScriptRunner() = default;

// On a screen 720 high the script's 100,20 becomes 100,700. The height is read at each call, so
// points given after a resize follow the new size.
Vector2 ScriptRunner::ToScreen(double x, double y) const {
    // Script pixels count from the top-left, as in a screenshot; the engine's from the bottom-left.
    return {static_cast<float>(x), host_.screenHeight() - static_cast<float>(y)};
}

// Ends the whole script, not just this command. Run returns Later after it, which keeps Step from
// moving on.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) {
    LogError(name_ + ":" + std::to_string(c.line) + ": " + message);
    Finish(1);
}

// The first call decides the exit code; later ones are ignored.
void ScriptRunner::Finish(int exitCode) {
    if (finished_) return;
    finished_ = true;
    busy_ = false;
    host_.quit(exitCode);
}

// Called once a frame. The loading test applies only between commands, so a gesture already under
// way goes on during a scene load and still gets to release its finger.
void ScriptRunner::Step() {
    if (finished_) return;
    // A scene being loaded is not there to be checked or touched yet.
    if (!busy_ && host_.loading && host_.loading()) return;
    // Commands that finish at once all run in the same frame, before the pointer events of that
    // frame are dispatched. A check straight after a tap therefore sees the scene before the
    // release took effect; put "frames 1" between them.
    while (!finished_ && next_ < commands_.size()) {
        if (Run(commands_[next_]) == Progress::Later) return;
        // Clearing busy_ is what makes the next call to Run a first call, with a new start time.
        busy_ = false;
        stage_ = 0;
        ++next_;
    }
    if (!finished_) {
        // Running out of commands quits the app with success, so a closing quit is optional.
        LogInfo("Script " + name_ + " finished");
        Finish(0);
    }
}

// Called again each frame with the same command until it returns Next. Whatever has to be
// remembered between those calls lives in members, not in locals.
ScriptRunner::Progress ScriptRunner::Run(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const auto& n = c.numbers;
    const double now = host_.now();
    const bool first = !busy_;
    if (first) {
        busy_ = true;
        startTime_ = now;
        stage_ = 0;
    }
    // Fraction of a timed movement done by now: 1 once its time is up (at once for a zero time).
    // A tiny margin keeps "wait 1" at 60 frames on a clock that adds up 1/60 in floats.
    constexpr double kTimeSlack = 1e-6;
    // The early return also keeps a zero time away from the division. With 0.25 s gone of a 1 s
    // drag the result is 0.25.
    auto fraction = [&](double seconds) {
        if (now - startTime_ + kTimeSlack >= seconds) return 1.0;
        return std::clamp((now - startTime_) / seconds, 0.0, 1.0);
    };

    switch (c.kind) {
        case K::Wait: return now - startTime_ + kTimeSlack >= n[0] ? Progress::Next : Progress::Later;

        case K::Frames:
            // The next command runs N frames later.
            if (first) {
                // "frames 2" counts 2 in this call, 1 in the next frame and 0 in the one after,
                // where the following command starts. "frames 0" passes without waiting.
                framesLeft_ = static_cast<int64_t>(n[0]);
                return framesLeft_ <= 0 ? Progress::Next : Progress::Later;
            }
            return --framesLeft_ <= 0 ? Progress::Next : Progress::Later;

        case K::Tap:
            // Down this frame, up the next: a press and release the screens see as a tap.
            if (stage_ == 0) {
                Input::InjectTouchDown(kGestureFinger0, ToScreen(n[0], n[1]));
                stage_ = 1;
                return Progress::Later;
            }
            Input::InjectTouchUp(kGestureFinger0);
            return Progress::Next;

        // These three finish at once, so down, move and up on consecutive lines all land in one
        // frame. A script that wants them seen apart puts frames or wait between them.
        case K::Down: Input::InjectTouchDown(static_cast<int>(n[0]), ToScreen(n[1], n[2])); return Progress::Next;
        case K::Move: Input::InjectTouchMove(static_cast<int>(n[0]), ToScreen(n[1], n[2])); return Progress::Next;
        case K::Up: Input::InjectTouchUp(static_cast<int>(n[0])); return Progress::Next;

        case K::Drag: {
            // Stage 0: down at the start; 1: moving; 2: at the end, released the frame after.
            const Vector2 a = ToScreen(n[0], n[1]), b = ToScreen(n[2], n[3]);
            if (stage_ == 0) {
                Input::InjectTouchDown(kGestureFinger0, a);
                stage_ = 1;
                return Progress::Later;
            }
            if (stage_ == 1) {
                const float t = static_cast<float>(fraction(n[4]));
                // Worked out from the start point each time rather than added up, so uneven frames
                // leave no error and the last move lands on the end point. From x 100 to 300 at a
                // quarter of the time the finger is at 150.
                Input::InjectTouchMove(kGestureFinger0, a + (b - a) * t);
                // Even a drag of zero seconds takes three frames: press, move to the end, release.
                if (t >= 1) stage_ = 2;
                return Progress::Later;
            }
            Input::InjectTouchUp(kGestureFinger0);
            return Progress::Next;
        }

        case K::Pinch: {
            const Vector2 centre = ToScreen(n[0], n[1]);
            // Puts the two fingers level with each other, half the distance to either side of the
            // centre.
            auto place = [&](double distance, bool down) {
                const Vector2 half{static_cast<float>(distance * 0.5), 0};
                if (down) {
                    Input::InjectTouchDown(kGestureFinger0, centre - half);
                    Input::InjectTouchDown(kGestureFinger1, centre + half);
                } else {
                    Input::InjectTouchMove(kGestureFinger0, centre - half);
                    Input::InjectTouchMove(kGestureFinger1, centre + half);
                }
            };
            if (stage_ == 0) {
                place(n[2], true);
                stage_ = 1;
                return Progress::Later;
            }
            if (stage_ == 1) {
                const double t = fraction(n[4]);
                // From 100 to 300 pixels at half the time the distance is 200, so each finger is
                // 100 from the centre.
                place(n[2] + (n[3] - n[2]) * t, false);
                if (t >= 1) stage_ = 2;
                return Progress::Later;
            }
            Input::InjectTouchUp(kGestureFinger0);
            Input::InjectTouchUp(kGestureFinger1);
            return Progress::Next;
        }

        case K::Wheel:
            // The pointer moves first so that the scroll happens at the given place.
            Input::InjectMouseMove(ToScreen(n[0], n[1]));
            Input::InjectScroll(static_cast<float>(n[2]));
            return Progress::Next;

        case K::MouseDrag: {
            // As drag, with a mouse button: pressed at the start, released the frame after the end.
            const MouseButton button = c.text == "right"    ? MouseButton::Right
                                       : c.text == "middle" ? MouseButton::Middle
                                                            : MouseButton::Left;
            const Vector2 a = ToScreen(n[0], n[1]), b = ToScreen(n[2], n[3]);
            if (stage_ == 0) {
                // Moving before pressing makes the press land on the start point instead of
                // wherever the mouse was.
                Input::InjectMouseMove(a);
                Input::InjectMouseButton(button, true);
                stage_ = 1;
                return Progress::Later;
            }
            if (stage_ == 1) {
                const float t = static_cast<float>(fraction(n[4]));
                Input::InjectMouseMove(a + (b - a) * t);
                if (t >= 1) stage_ = 2;
                return Progress::Later;
            }
            Input::InjectMouseButton(button, false);
            return Progress::Next;
        }

        case K::Key:
            if (c.text == "undo") Input::InjectShortcut(EditShortcut::Undo);
            else if (c.text == "redo") Input::InjectShortcut(EditShortcut::Redo);
            else Input::InjectBack();
            return Progress::Next;

        case K::Screenshot:
            if (first) {
                // 0 while the picture is awaited, 1 once it is written, -1 when writing failed.
                shot_ = std::make_shared<int>(0);
                framesLeft_ = kScreenshotFrames;
                // The callback may come after the runner is gone. It holds only a weak reference,
                // so a late answer is dropped instead of writing to freed memory.
                std::weak_ptr<int> shot = shot_;
                host_.screenshot(std::filesystem::path(c.text), [shot](bool ok) {
                    if (auto s = shot.lock()) *s = ok ? 1 : -1;
                });
            }
            if (*shot_ == 1) return Progress::Next;
            if (*shot_ == -1) {
                Fail(c, "screenshot " + c.text + " could not be written");
                return Progress::Later;
            }
            // The first call counts as well: with a budget of 3 the counter goes 2, 1, 0 and the
            // fourth call without an answer fails.
            if (--framesLeft_ < 0) {
                Fail(c, "screenshot " + c.text + " was not taken within " + std::to_string(kScreenshotFrames) + " frames");
                return Progress::Later;
            }
            return Progress::Later;

        case K::ExpectScene: {
            // Like the other expect commands this looks once and does not wait for the state to
            // come about.
            std::string active = host_.activeScene();
            if (active != c.text) {
                Fail(c, "expect-scene: the active scene is '" + active + "', not '" + c.text + "'");
                return Progress::Later;
            }
            return Progress::Next;
        }

        case K::ExpectObject:
            if (!host_.objectActive(c.text)) {
                Fail(c, "expect-object: no active object '" + c.text + "'");
                return Progress::Later;
            }
            return Progress::Next;

        case K::ExpectNoObject:
            // An object that exists but is inactive passes.
            if (host_.objectActive(c.text)) {
                Fail(c, "expect-no-object: an active object '" + c.text + "' is there");
                return Progress::Later;
            }
            return Progress::Next;

        case K::ExpectText: {
            // The path is the first word; the expected text is the rest of the line, exactly.
            const size_t space = c.text.find(' ');
            // Split at the first space, so a name containing a space cannot be used here, though
            // expect-object can take one. "Canvas/Title Well done!" looks for "Well done!" at
            // Canvas/Title.
            const std::string path = c.text.substr(0, space);
            // With only a path given, the text is expected to be empty.
            const std::string expected = space == std::string::npos ? std::string() : c.text.substr(space + 1);
            std::optional<std::string> shown = host_.objectText ? host_.objectText(path) : std::nullopt;
            if (!shown) {
                Fail(c, "expect-text: no active text at '" + path + "'");
                return Progress::Later;
            }
            if (*shown != expected) {
                Fail(c, "expect-text: '" + path + "' shows '" + *shown + "', not '" + expected + "'");
                return Progress::Later;
            }
            return Progress::Next;
        }

        case K::LogContains:
            // Nothing clears log_ between commands, so a line from any earlier command satisfies
            // this, and wait-log too.
            if (!log_.Contains(c.text)) {
                Fail(c, "log-contains: no log line so far contains '" + c.text + "'");
                return Progress::Later;
            }
            return Progress::Next;

        case K::WaitLog:
            // For work that runs beside the frames on a worker in real time (an export, a save): a
            // fixed wait would pass or fail by the machine's speed, this waits for the work itself.
            if (log_.Contains(c.text)) return Progress::Next;
            // Tested after the log, so a line that arrives in the very frame the time runs out
            // still counts. With 0 seconds this looks once, as log-contains does.
            if (now - startTime_ + kTimeSlack >= n[0]) {
                std::ostringstream seconds;
                // A stream prints 2.5 as "2.5", where std::to_string would give "2.500000".
                seconds << n[0];
                Fail(c, "wait-log: no log line contained '" + c.text + "' within " + seconds.str() + " s");
            }
            return Progress::Later;

        case K::ExpectPixel: {
            if (!host_.framePixels) {
                Fail(c, "expect-pixel: this run cannot read frame pixels");
                return Progress::Later;
            }
            if (first) {
                pixels_ = std::make_shared<PixelRead>();
                framesLeft_ = kScreenshotFrames;
                // Weak for the same reason as in the screenshot command.
                std::weak_ptr<PixelRead> read = pixels_;
                host_.framePixels([read](std::optional<FramePixels> frame) {
                    if (auto r = read.lock()) {
                        r->done = true;
                        r->frame = std::move(frame);
                    }
                });
            }
            // The request is made in the input phase, before the frame is drawn, so the pixels
            // normally arrive after this call and are examined in a later one.
            if (!pixels_->done) {
                if (--framesLeft_ < 0)
                    Fail(c, "expect-pixel: no frame was drawn within " + std::to_string(kScreenshotFrames) + " frames");
                return Progress::Later;
            }
            const int x = static_cast<int>(n[0]), y = static_cast<int>(n[1]);
            const std::string where = std::to_string(x) + "," + std::to_string(y);
            // The callback came but brought no frame, unlike the case above where it has not come
            // yet.
            if (!pixels_->frame) {
                Fail(c, "expect-pixel: the frame's pixels could not be read");
                return Progress::Later;
            }
            const std::optional<Color32> got = pixels_->frame->At(x, y);
            if (!got) {
                Fail(c, "expect-pixel: " + where + " is outside the " + std::to_string(pixels_->frame->width) + " x " +
                            std::to_string(pixels_->frame->height) + " frame");
                return Progress::Later;
            }
            // Indexes 2 to 5 are the values ParsePixelExpectation appended. Alpha is filled in but
            // not compared.
            const Color32 want{static_cast<uint8_t>(n[2]), static_cast<uint8_t>(n[3]), static_cast<uint8_t>(n[4]), 255};
            const int tolerance = static_cast<int>(n[5]);
            // The largest difference in a single channel, not their sum. Wanting 255,128,0 and
            // getting 250,130,0 is off by 5, which passes with tolerance 5 and fails with 4.
            const int off = std::max({std::abs(got->r - want.r), std::abs(got->g - want.g), std::abs(got->b - want.b)});
            // Frees the frame's pixels now instead of at the next expect-pixel. got is a copy, so
            // it stays valid for the message below.
            pixels_.reset();
            if (off > tolerance) {
                Fail(c, "expect-pixel: the pixel at " + where + " is " + HexColour(*got) + ", not " + HexColour(want) +
                            " (off by " + std::to_string(off) + ", tolerance " + std::to_string(tolerance) + ")");
                return Progress::Later;
            }
            return Progress::Next;
        }

        case K::TapObject: {
            // As tap, at the object's middle wherever the layout put it on this screen.
            if (stage_ == 0) {
                // Looked up only for the press. The release needs just the finger, so the object
                // may move or vanish in between.
                const std::optional<Vector2> centre = host_.objectCentre ? host_.objectCentre(c.text) : std::nullopt;
                if (!centre) {
                    Fail(c, "tap-object: no active object with a rectangle at '" + c.text + "'");
                    return Progress::Later;
                }
                Input::InjectTouchDown(kGestureFinger0, *centre);
                stage_ = 1;
                return Progress::Later;
            }
            Input::InjectTouchUp(kGestureFinger0);
            return Progress::Next;
        }

        case K::Resize:
            // The new size is in place from the next frame on.
            if (first) {
                // This only asks for the size. The app learns of it from a window event, which it
                // polls before the next frame's input phase, hence the wait of one frame.
                if (host_.resize) host_.resize(static_cast<int>(n[0]), static_cast<int>(n[1]));
                return Progress::Later;
            }
            return Progress::Next;

        // Commands after quit do not run: Finish has set finished_, which stops Step.
        case K::Quit: Finish(0); return Progress::Later;
    }
    return Progress::Next;
}

namespace {

// Holds the one script that can run at a time; the frame hooks reach it through here.
std::unique_ptr<ScriptRunner> g_runner;
int g_stepHook = 0;
int g_shutdownHook = 0;

// Does nothing harmful when no script is installed, since 0 stands for no hook. The hooks go
// before the runner they use. It is also called from the shutdown hook that it removes.
void Uninstall() {
    if (g_stepHook) RemoveFrameHook(g_stepHook);
    if (g_shutdownHook) RemoveFrameHook(g_shutdownHook);
    g_stepHook = g_shutdownHook = 0;
    g_runner.reset();
}

// App::Init carries on after this, but the quit is already recorded, so the first App::Step
// returns false without running a frame.
void QuitForBadScript(const std::string& message) {
    LogError(message);
    if (App* app = App::Current()) app->RequestQuit(2);
}

}  // namespace

// A script installed earlier is stopped first, even when the new file then turns out to be
// unusable.
bool InstallScript(const std::filesystem::path& file) {
    Uninstall();
    const std::string name = file.string();
    // A named pipe given by mistake would block the start-up until something writes to it.
    std::error_code ec;
    // A missing file passes this test and is reported by the failed open below.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        QuitForBadScript("Script " + name + " is not a regular file");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        QuitForBadScript("Script " + name + " could not be opened");
        return false;
    }
    std::string text;
    // Reads one byte more than allowed: a full buffer proves the file is too large without loading
    // the rest, while a script of exactly the limit still fits.
    text.resize(kMaxScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        QuitForBadScript("Script " + name + " is larger than 1 MiB");
        return false;
    }
    ParsedScript parsed = ParseScript(text, name);
    if (!parsed.Ok()) {
        QuitForBadScript("Script error: " + parsed.error);
        return false;
    }
    g_runner = std::make_unique<ScriptRunner>(name, std::move(parsed.commands), AppScriptHost());
    LogInfo("Running script " + name);
    g_stepHook = AddFrameHook(FramePhase::Input, "script", [] {
        if (g_runner) g_runner->Step();
    });
    // Drops the runner while the app shuts down, rather than leaving it to the destruction of
    // globals at program exit.
    g_shutdownHook = AddFrameHook(FramePhase::Shutdown, "script", [] { Uninstall(); });
    return true;
}

}  // namespace platform
