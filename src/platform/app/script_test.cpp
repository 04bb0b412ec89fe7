/*
 * Checks the script language on three levels: text to commands, commands against a fake app, and a
 * script file inside a headless app. Parser tests call ParseScript on its own and compare kinds,
 * numbers, texts and error messages. Runner tests drive a ScriptRunner through a fixture whose
 * host functions read and write the fixture's own fields, so a test steers the app by changing
 * those fields between frames. Both runner and app tests depend on the script stepping before the
 * input phase of the same frame, and the input layer is global state that the runner fixture
 * resets around each test.
 */
#include "platform/app/script.h"

#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <optional>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <unistd.h>

#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/core/scene.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

using K = ScriptCommand::Kind;

// ---- Parsing ----

TEST(ScriptParse, EveryCommandWithItsArguments) {
    const char* text =
        "# a tour\n"
        "\n"
        "wait 0.5\n"
        "frames 3\n"
        "tap 10 20\n"
        "down 1 5 6\n"
        "move 1 7 8\n"
        "up 1\n"
        "drag 1 2 3 4 0.25\n"
        "pinch 100 200 50 150 1\n"
        "key back\n"
        "key escape\n"
        "screenshot out dir/shot 1.png\n"
        "expect-scene 1.Start\n"
        "expect-object Canvas/Panel/Button_Yes\n"
        "log-contains Scene 'A' # loaded\n"
        "  quit  \r\n";
    ParsedScript p = ParseScript(text, "tour.script");
    ASSERT_TRUE(p.Ok()) << p.error;
    const std::vector<K> kinds = {K::Wait,       K::Frames,      K::Tap,          K::Down,        K::Move,
                                  K::Up,         K::Drag,        K::Pinch,        K::Key,         K::Key,
                                  K::Screenshot, K::ExpectScene, K::ExpectObject, K::LogContains, K::Quit};
    // Has to be an ASSERT: the checks below index into commands by fixed position, up to 14, and a
    // shorter list would be read out of bounds.
    ASSERT_EQ(p.commands.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(p.commands[i].kind, kinds[i]) << "command " << i;
    EXPECT_EQ(p.commands[0].line, 3);
    EXPECT_EQ(p.commands[0].numbers, std::vector<double>({0.5}));
    EXPECT_EQ(p.commands[6].numbers, std::vector<double>({1, 2, 3, 4, 0.25}));
    EXPECT_EQ(p.commands[7].numbers, std::vector<double>({100, 200, 50, 150, 1}));
    EXPECT_EQ(p.commands[8].text, "back");
    EXPECT_EQ(p.commands[10].text, "out dir/shot 1.png");
    EXPECT_EQ(p.commands[12].text, "Canvas/Panel/Button_Yes");
    EXPECT_EQ(p.commands[13].text, "Scene 'A' # loaded") << "texts keep their spaces and '#'";
    EXPECT_EQ(p.commands[14].line, 17);
}

TEST(ScriptParse, MistakesNameTheLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"wait 1\nfly 2\n", "s:2: unknown command 'fly'"},
        {"tap 10", "s:1: missing Y: tap X Y"},
        {"wait soon", "s:1: 'soon' is not a number: wait SECONDS"},
        {"wait nan", "s:1: 'nan' is not a number"},
        {"wait 1e9", "s:1: SECONDS must be a time from 0 to 3600 seconds"},
        {"\n\nwait -1", "s:3: SECONDS must be a time"},
        {"frames 1.5", "s:1: COUNT must be a whole number of frames"},
        {"down 12 0 0", "s:1: ID must be a finger id from 0 to 9"},
        {"tap 1 2 3", "s:1: too many arguments: tap X Y"},
        {"up 0 1", "s:1: too many arguments: up ID"},
        {"quit now", "s:1: too many arguments: quit"},
        {"pinch 0 0 -5 10 1", "s:1: D1 must be a distance in pixels"},
        {"tap 1e7 0", "s:1: X must be a position in pixels"},
        {"key space", "s:1: unknown key 'space' (back, escape, undo or redo)"},
        {"mouse-drag 0 0 9 9 1 thumb", "s:1: unknown mouse button 'thumb' (left, right or middle)"},
        {"wheel 5 5 500", "s:1: STEPS must be a number of wheel steps from -100 to 100"},
        {"expect-scene", "s:1: missing NAME: expect-scene NAME"},
        {"log-contains   ", "s:1: missing TEXT"},
        {std::string("wait 1\nwa\0it 1", 15), "s:1: the script is not text"},
        {std::string(5000, 'x'), "s:1: the line is longer than 4096 characters"},
        {std::string(kMaxScriptBytes + 1, '#'), "s:1: the script is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        ParsedScript p = ParseScript(c.text, "s");
        // Compares a prefix, so a message may go on after the expected part. When p.error is
        // shorter than that, substr returns all of it and the comparison fails as it should.
        EXPECT_EQ(p.error.substr(0, c.error.size()), c.error) << "script: " << c.text.substr(0, 40);
        // An error leaves no commands at all, not even the valid ones before it: "wait 1" ahead of
        // "fly 2" is dropped too, so a broken script can't run halfway.
        EXPECT_TRUE(p.commands.empty()) << c.text.substr(0, 40);
    }
}

TEST(ScriptParse, PixelExpectations) {
    struct Case {
        const char* text;
        std::vector<double> numbers;  // X, Y, R, G, B, TOLERANCE
        const char* error;            // "" when valid
    };
    // The colour is turned into three numbers after X and Y: a0B1c2 gives 160, 177, 194, in either
    // letter case and with or without a leading '#'. A tolerance that is left out is stored as 0,
    // so valid commands hold six numbers here. 0 and 255 are both accepted as channel values, and
    // 255 is the highest tolerance while 256 is refused.
    const Case cases[] = {
        {"expect-pixel 10 20 FF0000", {10, 20, 255, 0, 0, 0}, ""},
        {"expect-pixel 0 719 #a0B1c2 12", {0, 719, 160, 177, 194, 12}, ""},
        {"expect-pixel 5 5 000000 255", {5, 5, 0, 0, 0, 255}, ""},
        {"expect-pixel 10 20", {}, "s:1: missing RRGGBB [TOLERANCE]: expect-pixel X Y RRGGBB [TOLERANCE]"},
        {"expect-pixel 1.5 2 FF0000", {}, "s:1: X and Y must be whole pixels from the top-left"},
        {"expect-pixel -1 2 FF0000", {}, "s:1: X and Y must be whole pixels from the top-left"},
        {"expect-pixel 1 2 FF00", {}, "s:1: 'FF00' is not a colour RRGGBB"},
        {"expect-pixel 1 2 GG0000", {}, "s:1: 'GG0000' is not a colour RRGGBB"},
        {"expect-pixel 1 2 FF0000 256", {}, "s:1: TOLERANCE must be a whole number from 0 to 255"},
        {"expect-pixel 1 2 FF0000 2.5", {}, "s:1: TOLERANCE must be a whole number from 0 to 255"},
        {"expect-pixel 1 2 FF0000 -1", {}, "s:1: TOLERANCE must be a whole number from 0 to 255"},
        {"expect-pixel 1 2 FF0000 3 4", {}, "s:1: too many arguments: expect-pixel X Y RRGGBB [TOLERANCE]"},
    };
    for (const Case& c : cases) {
        ParsedScript p = ParseScript(c.text, "s");
        // An empty expected error marks a valid case; its first character is then the closing NUL.
        if (!*c.error) {
            ASSERT_TRUE(p.Ok()) << c.text << ": " << p.error;
            ASSERT_EQ(p.commands.size(), 1u);
            EXPECT_EQ(p.commands[0].kind, K::ExpectPixel) << c.text;
            EXPECT_EQ(p.commands[0].numbers, c.numbers) << c.text;
        } else {
            EXPECT_EQ(p.error.substr(0, std::string(c.error).size()), c.error) << c.text << "\ngot: " << p.error;
        }
    }
}

// An empty command list is also what a failed parse returns, so Ok() is what tells a script with
// nothing to do from one with a mistake.
TEST(ScriptParse, EmptyAndCommentOnlyScriptsAreValid) {
    for (const char* text : {"", "\n\n", "# nothing\n   # at all"}) {
        ParsedScript p = ParseScript(text, "s");
        EXPECT_TRUE(p.Ok()) << p.error;
        EXPECT_TRUE(p.commands.empty());
    }
}

// ---- Running against a fake app ----

class ScriptRun : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60;

    // Input is static and outlives the fixture, so touches or key presses left by one test would
    // show up in the first frame of the next.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // Each function captures this and looks at the fixture when it is called, so changes made
    // between frames reach the runner at once. objectCentre and resize stay empty, and calling an
    // empty std::function throws, so a test whose script needs either one must set it here first.
    ScriptHost Host() {
        ScriptHost h;
        h.now = [this] { return now; };
        h.loading = [this] { return loadingFrames > 0; };
        h.activeScene = [this] { return scene; };
        h.objectActive = [this](std::string_view p) { return objects.count(std::string(p)) > 0; };
        h.objectText = [this](std::string_view p) -> std::optional<std::string> {
            auto it = texts.find(std::string(p));
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
        h.screenHeight = [] { return 720.0f; };
        // Keeps the callback instead of calling it. The test then chooses the frame in which the
        // screenshot succeeds or fails, or never answers. Only the newest request is kept.
        h.screenshot = [this](const std::filesystem::path& p, std::function<void(bool)> done) {
            shots.push_back(p.string());
            pendingShot = std::move(done);
        };
        // Works like screenshot above: the request stays pending until beforeStep answers it, and
        // the counter shows that the runner really asked for pixels.
        h.framePixels = [this](std::function<void(std::optional<FramePixels>)> done) {
            ++pixelReads;
            pendingPixels = std::move(done);
        };
        // Only the first exit code is kept, so a later quit can't hide a failure. A test that
        // calls Run more than once has to reset exitCode in between.
        h.quit = [this](int code) {
            if (!exitCode) exitCode = code;
        };
        return h;
    }

    // Runs the script frame by frame (runner, then the input phase) and returns what each frame's
    // touches were, as "id:Phase@x,y" words.
    std::vector<std::string> Run(const std::string& text, int maxFrames = 1000) {
        ParsedScript p = ParseScript(text, "s");
        EXPECT_TRUE(p.Ok()) << p.error;
        // A new runner for each call also means a new log capture inside it, so lines logged
        // during an earlier Run can't satisfy this script's log commands.
        runner = std::make_unique<ScriptRunner>("s", p.commands, Host());
        std::vector<std::string> frames;
        int after = 2;  // frames run after the end, for releases the input layer held back
        // The countdown is only touched once the runner has finished, because || skips it before
        // that. A script that finishes in frame 3 therefore still gets frames 4 and 5, where Step
        // is called on a finished runner. maxFrames keeps a script that never ends from hanging
        // the test.
        for (frame = 1; frame <= maxFrames && (!runner->Finished() || after-- > 0); ++frame) {
            now += kDt;
            // Counted down before Step, so a value of N blocks only the first N - 1 frames: with
            // 4, the runner sees loading in frames 1 to 3 and is free in frame 4.
            if (loadingFrames > 0) --loadingFrames;
            // Comes after the clock and before Step, so whatever a test logs or answers here is
            // seen by the script in the same frame.
            if (beforeStep) beforeStep();
            runner->Step();
            // Has to follow Step: the runner only queues its touches and keys, and this call turns
            // them into the state of the current frame. With the two swapped, all results would
            // come one frame late.
            Input::BeginFrame();
            if (Input::BackPressed()) backFrames.push_back(frame);
            std::ostringstream o;
            for (const Touch& t : Input::Touches()) {
                if (o.tellp() > 0) o << ' ';
                // Indexed by the numeric value of TouchPhase, so the names must stay in the order
                // of that enum.
                const char* phase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
                // Positions to a hundredth of a pixel: interpolation over frame times is not exact.
                auto r = [](float v) { return std::round(v * 100) / 100; };
                o << t.fingerId << ':' << phase[static_cast<int>(t.phase)] << '@' << r(t.position.x) << ',' << r(t.position.y);
            }
            // A frame without touches adds an empty string, so entry i always belongs to frame i +
            // 1.
            frames.push_back(o.str());
        }
        return frames;
    }

    // Runs on across several Run calls in one test, so a script's waits have to be measured from
    // the time they began, not from zero.
    double now = 0;
    // The number of the current frame, from 1. It is a field and not a loop variable so that
    // beforeStep can act in a chosen frame.
    int frame = 0;
    int loadingFrames = 0;
    std::string scene = "1.Start";
    std::set<std::string> objects;
    std::map<std::string, std::string> texts;
    std::vector<std::string> shots;
    std::function<void(bool)> pendingShot;
    std::function<void(std::optional<FramePixels>)> pendingPixels;
    int pixelReads = 0;
    // Stays in place from one Run to the next until a test replaces or clears it.
    std::function<void()> beforeStep;
    // Empty until the script quits. An empty optional is not equal to 0, so comparing with 0 also
    // proves that quit was called.
    std::optional<int> exitCode;
    std::vector<int> backFrames;
    // As the last field it is destroyed first, while the fields that its host functions refer to
    // still exist.
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRun, TouchCommandsFrameByFrame) {
    struct Case {
        const char* script;
        std::vector<std::string> frames;
    };
    // The screen is 720 pixels high: script y 20 is engine y 700.
    const Case cases[] = {
        {"tap 100 20", {"0:Began@100,700", "0:Ended@100,700"}},
        {"drag 0 0 60 0 0.05", {"0:Began@0,720", "0:Moved@20,720", "0:Moved@40,720", "0:Moved@60,720", "0:Ended@60,720"}},
        {"drag 10 10 30 10 0", {"0:Began@10,710", "0:Moved@30,710", "0:Ended@30,710"}},
        {"pinch 100 100 20 80 0.05",
         {"0:Began@90,620 1:Began@110,620", "0:Moved@80,620 1:Moved@120,620", "0:Moved@70,620 1:Moved@130,620",
          "0:Moved@60,620 1:Moved@140,620", "0:Ended@60,620 1:Ended@140,620"}},
        {"down 3 10 10\nframes 2\nmove 3 20 10\nframes 1\nup 3",
         {"0:Began@10,710", "0:Stationary@10,710", "0:Moved@20,710", "0:Ended@20,710"}},
        {"down 0 1 1\ndown 1 2 2\nframes 1\nup 0\nup 1", {"0:Began@1,719 1:Began@2,718", "0:Ended@1,719 1:Ended@2,718"}},
        {"tap 5 5\ntap 7 7", {"0:Began@5,715", "0:Ended@5,715", "0:Began@7,713", "0:Ended@7,713"}},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, not for each case, so the loop has to clear the
        // input state and the exit code itself.
        Input::Reset();
        exitCode.reset();
        std::vector<std::string> frames = Run(c.script);
        // The frame the script finished in may still show the last release; later ones are empty.
        while (!frames.empty() && frames.back().empty()) frames.pop_back();
        EXPECT_EQ(frames, c.frames) << c.script;
        EXPECT_EQ(exitCode, 0) << c.script;
    }
}

TEST_F(ScriptRun, WaitsAndFrameCountsDelayTheNextCommand) {
    Run("key back\nframes 3\nkey back\nwait 0.5\nkey back\nwait 0\nframes 0\nkey back");
    // Frame 1, then 3 frames later, then 30 frames (0.5 s) later; zero waits take no frame, and the
    // input layer reports a second press of one frame on the next.
    EXPECT_EQ(backFrames, std::vector<int>({1, 4, 34, 35}));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ScriptRun, ExpectationsPassOrQuitWithTheLine) {
    struct Case {
        const char* script;
        int exitCode;
        const char* error;  // logged error, "" for none
    };
    // expect-text takes the first word as the path and the rest as the text, which must match in
    // full: the start of the shown text is not enough. The case with a failing scene check after
    // quit ends with 0, which shows that quit stops the script there. An empty script also ends
    // with 0.
    const Case cases[] = {
        {"expect-scene 1.Start", 0, ""},
        {"# first\n\nexpect-scene 2.Menu", 1, "s:3: expect-scene: the active scene is '1.Start', not '2.Menu'"},
        {"expect-object Canvas/Panel", 0, ""},
        {"expect-object Canvas/Missing\nexpect-scene 1.Start", 1, "s:1: expect-object: no active object 'Canvas/Missing'"},
        {"expect-no-object Canvas/Missing", 0, ""},
        {"expect-no-object Canvas/Panel\nexpect-scene 1.Start", 1,
         "s:1: expect-no-object: an active object 'Canvas/Panel' is there"},
        {"expect-text Canvas/Text_Confirmation Are you sure to exit from the App?", 0, ""},
        {"expect-text Canvas/Text_Confirmation Are you sure", 1,
         "s:1: expect-text: 'Canvas/Text_Confirmation' shows 'Are you sure to exit from the App?', not 'Are you sure'"},
        {"expect-text Canvas/Nothing hi", 1, "s:1: expect-text: no active text at 'Canvas/Nothing'"},
        {"log-contains hello", 0, ""},
        {"log-contains goodbye", 1, "s:1: log-contains: no log line so far contains 'goodbye'"},
        {"quit\nexpect-scene never", 0, ""},
        {"", 0, ""},
    };
    objects = {"Canvas/Panel"};
    texts = {{"Canvas/Text_Confirmation", "Are you sure to exit from the App?"}};
    for (const Case& c : cases) {
        exitCode.reset();
        // Created anew for each case, so the error count at the end of the loop covers this case
        // alone.
        LogCapture log;
        beforeStep = [] { LogInfo("hello world"); };
        Run(c.script);
        EXPECT_EQ(exitCode, c.exitCode) << c.script;
        if (*c.error) EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.script << "\nwanted: " << c.error;
        else EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.script;
    }
}

TEST_F(ScriptRun, WaitLogWaitsForTheLineAndFailsWhenItNeverComes) {
    beforeStep = [this] {
        // Frame 40 is about 0.67 s into the run, well within the 5 s limit. The line is logged
        // before Step, so the wait ends and the key is pressed in that same frame.
        if (frame == 40) LogInfo("export done");
    };
    Run("wait-log 5 export done\nkey back");
    EXPECT_EQ(backFrames, std::vector<int>({40}));
    EXPECT_EQ(exitCode, 0);

    LogCapture log;
    exitCode.reset();
    backFrames.clear();
    // The hook from above is still set, but its line has other text, and the 0.5 s limit runs out
    // after about 30 frames, before frame 40.
    Run("wait-log 0.5 never logged\nkey back");
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(backFrames.empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "s:1: wait-log: no log line contained 'never logged' within 0.5 s"));
}

TEST_F(ScriptRun, AFailedExpectationStopsTheScript) {
    Run("expect-scene other\nkey back");
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(backFrames.empty());
}

TEST_F(ScriptRun, ScreenshotsAreAwaited) {
    beforeStep = [this] {
        // The request is made by Step in frame 1 and answered before Step in frame 3, so the next
        // command runs in frame 3. The second test avoids calling an empty function.
        if (frame == 3 && pendingShot) pendingShot(true);
    };
    Run("screenshot a.png\nkey back");
    EXPECT_EQ(shots, std::vector<std::string>({"a.png"}));
    EXPECT_EQ(backFrames, std::vector<int>({3}));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ScriptRun, AScreenshotThatFailsOrNeverComesFailsTheScript) {
    LogCapture log;
    beforeStep = [this] {
        if (frame == 2 && pendingShot) pendingShot(false);
    };
    Run("\nscreenshot a.png");
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, "s:2: screenshot a.png could not be written"));

    exitCode.reset();
    beforeStep = {};
    // The frame limit is set just above the runner's own, so it is the runner that gives up. If it
    // didn't, Run would still return and the missing exit code would fail the test.
    Run("screenshot b.png", ScriptRunner::kScreenshotFrames + 10);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(log.Contains("s:1: screenshot b.png was not taken within"));
}

TEST_F(ScriptRun, PixelExpectationsReadTheNextFrame) {
    // A 2 x 2 frame, rows from the top: red, green / blue, grey 128.
    FramePixels frame;
    frame.width = 2;
    frame.height = 2;
    // Four bytes a pixel, so pixel x,y starts at byte 4 * (y * 2 + x): 1,1 starts at byte 12, the
    // grey one.
    frame.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 255};
    struct Case {
        const char* script;
        bool served;  // the frame's pixels could be read
        int exitCode;
        const char* error;
    };
    // The tolerance is inclusive and applies to each channel on its own: 848484 is off from 808080
    // by 4 in all three channels and passes with 4, while 858080 is off by 5 in red alone and
    // fails. Columns count from 0, so x 2 is already outside a frame 2 pixels wide.
    const Case cases[] = {
        {"expect-pixel 0 0 FF0000\nexpect-pixel 1 0 00FF00\nexpect-pixel 0 1 0000FF", true, 0, ""},
        {"expect-pixel 1 1 808080", true, 0, ""},
        {"expect-pixel 1 1 848484 4", true, 0, ""},
        {"expect-pixel 1 1 858080 4", true, 1,
         "s:1: expect-pixel: the pixel at 1,1 is #808080, not #858080 (off by 5, tolerance 4)"},
        {"\nexpect-pixel 2 0 FF0000", true, 1, "s:2: expect-pixel: 2,0 is outside the 2 x 2 frame"},
        {"expect-pixel 0 0 FF0000", false, 1, "s:1: expect-pixel: the frame's pixels could not be read"},
    };
    for (const Case& c : cases) {
        exitCode.reset();
        pixelReads = 0;
        LogCapture log;
        // The host serves each read on the frame after it was asked for, as the draw phase would.
        beforeStep = [&] {
            if (!pendingPixels) return;
            // Taken out of the field before the call, so each request is answered once and a new
            // request made during the call would not be wiped.
            auto done = std::exchange(pendingPixels, {});
            done(c.served ? std::optional<FramePixels>(frame) : std::nullopt);
        };
        Run(c.script);
        EXPECT_EQ(exitCode, c.exitCode) << c.script;
        if (*c.error) EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.script << "\nwanted: " << c.error;
        else EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.script;
        // Not an exact count, since the first script holds three expectations and the others one.
        EXPECT_GE(pixelReads, 1) << c.script;
    }

    // A read that never comes gives up like a screenshot does.
    exitCode.reset();
    // Must be cleared before the next Run: the hook holds references to variables of the loop
    // above, which no longer exist.
    beforeStep = {};
    LogCapture log;
    Run("expect-pixel 0 0 FF0000", ScriptRunner::kScreenshotFrames + 10);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(log.Contains("s:1: expect-pixel: no frame was drawn within"));
}

TEST_F(ScriptRun, NothingRunsWhileASceneLoads) {
    loadingFrames = 4;
    Run("expect-scene 1.Start\nkey back");
    EXPECT_EQ(backFrames, std::vector<int>({4}));
}

// ---- Installed in the real app ----

class ScriptInApp : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& text) {
        // mkstemp overwrites the X characters in place, so the template has to be a string of its
        // own that can be written to. The file is created at once, and the descriptor is closed
        // because the stream below opens it again by name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "huebloom-script-XXXXXX").string();
        int fd = mkstemp(tmpl.data());
        if (fd >= 0) close(fd);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file, so the script can be read as soon as Write returns.
        std::ofstream(tmpl) << text;
        files.push_back(tmpl);
        return tmpl;
    }
    void TearDown() override {
        // Runs even when an ASSERT ends the test early, so script files aren't left behind.
        for (auto& f : files) std::filesystem::remove(f);
    }
    std::vector<std::filesystem::path> files;
};

TEST_F(ScriptInApp, ChecksTheRealSceneAndObjects) {
    testing::HeadlessOptions o;
    o.scene = "1.Start";
    testing::HeadlessApp app(o);
    ASSERT_TRUE(app.Ok());
    SceneObject* panel = CreateObject("Panel");
    CreateObject("Button", panel);
    SceneObject* hidden = CreateObject("Hidden", panel);
    hidden->SetActive(false);
    auto file = Write(
        "expect-scene 1.Start\n"
        "expect-object Panel/Button\n"
        "expect-object Button\n"
        "expect-object /Panel\n"
        "expect-object Panel/Hidden\n");
    ASSERT_TRUE(InstallScript(file));
    app.Step(3);
    EXPECT_TRUE(app.app().QuitRequested());
    EXPECT_EQ(app.app().ExitCode(), 1);
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, file.string() + ":5: expect-object: no active object 'Panel/Hidden'"));
}

TEST_F(ScriptInApp, TouchesApplyInTheFrameTheScriptGivesThem) {
    // Started the way --script starts it, so the runner's hook sits ahead of the input phase.
    std::string dataDir = (std::filesystem::temp_directory_path() / "huebloom-script-data-XXXXXX").string();
    // Fills in the X characters of dataDir in place, so the options below must copy the string
    // after this call.
    ASSERT_TRUE(mkdtemp(dataDir.data()));
    AppOptions o;
    o.mode = WindowMode::Headless;
    o.fixedDt = 1.0f / 60;
    o.dataDir = dataDir;
    o.logLevel = LogLevel::Warning;
    o.script = Write("tap 100 20\nexpect-scene 1.Start\n");
    {
        App app(o);
        ASSERT_TRUE(app.Init());
        app.Step();  // the first scene loads; the script waits for it
        EXPECT_EQ(Input::TouchCount(), 0);
        app.Step();
        // An ASSERT, because GetTouch(0) below needs a touch to be there.
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 700));
        // The tap ends in this frame, and the scene check and the end of the script follow in the
        // same step, so the release and the quit are seen together.
        app.Step();
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
        EXPECT_TRUE(app.QuitRequested());
        EXPECT_EQ(app.ExitCode(), 0);
    }
    std::filesystem::remove_all(dataDir);
}

TEST_F(ScriptInApp, AScriptThatCannotBeUsedQuitsWithTwo) {
    {
        // Each half has an app of its own, so the exit code 2 of the first can't make the second
        // pass.
        testing::HeadlessApp app;
        ASSERT_TRUE(app.Ok());
        auto bad = Write("wait 1\njump\n");
        EXPECT_FALSE(InstallScript(bad));
        EXPECT_TRUE(app.app().QuitRequested());
        EXPECT_EQ(app.app().ExitCode(), 2);
        EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Script error: " + bad.string() + ":2: unknown command 'jump'"));
    }
    {
        testing::HeadlessApp app;
        ASSERT_TRUE(app.Ok());
        EXPECT_FALSE(InstallScript("/nonexistent/huebloom.script"));
        EXPECT_EQ(app.app().ExitCode(), 2);
        EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Script /nonexistent/huebloom.script could not be opened"));
    }
}

}  // namespace
}  // namespace platform
