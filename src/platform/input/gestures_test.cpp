/*
 * Drives gesture recognisers with short text scripts of fingers, mouse and wheel, and checks the
 * states and values they report. A script becomes events injected into Input; each simulated frame
 * advances the clock, applies those events and lets GestureFacility read the result, and the
 * recognisers' listeners write what they hear into locals of the test. Tests that play a script
 * attach the listener and register the recogniser first, so that the first report is caught.
 * Input, Time and GestureFacility are static and shared, so the harness clears them before each
 * case.
 */
#include "platform/input/gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60;

// Runs the real path: injected input, the input phase, then the facility reading the input state
// (with the mouse stand-ins), one frame at a time on a simulated clock.
class GestureHarness {
public:
    // Touches, clock time or recognisers left by an earlier case would otherwise leak into this
    // one. Create the harness before adding gestures, because its constructor drops whatever is
    // registered.
    GestureHarness() {
        Input::Reset();
        Time::Reset();
        GestureFacility::RemoveAll();
    }
    // Leaves no recogniser or held touch behind for the next test, even one that does not use this
    // harness.
    ~GestureHarness() {
        GestureFacility::RemoveAll();
        Input::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The order matters: BeginFrame stamps touches with the new frame's time, and the
            // facility then reads the touches BeginFrame has just published. With the facility
            // first, it would see each event one frame late.
            Time::AdvanceFrame(kFrame);
            Input::BeginFrame();
            GestureFacility::UpdateFromInput(Time::timeAsDouble());
        }
    }

    // A script of touches, its words separated by spaces:
    //   dI@X,Y  finger I down     mI@X,Y  finger I moves     uI  finger I up
    //   L@X,Y   left button down at X,Y    l  left button up
    //   R@X,Y   right button down at X,Y   r  right button up
    //   M@X,Y   the mouse moves            W<steps>  wheel
    //   +N      run N frames (what was written since the last +N lands in the first)
    // Two frames run at the end so that releases settle.
    void Play(const std::string& script) {
        std::istringstream in(script);
        std::string w;
        while (in >> w) {
            // Extraction with >> yields no empty words, so there is a first character to read.
            const char k = w[0];
            auto point = [&] {
                // For "d0@100,250" the @ is at index 2 and the comma at 6, so X is the three
                // characters from index 3 and Y is the rest of the word.
                size_t at = w.find('@');
                size_t comma = w.find(',', at);
                return Vector2(std::stof(w.substr(at + 1, comma - at - 1)), std::stof(w.substr(comma + 1)));
            };
            // Takes the digits between the letter and the @, so ids of several digits work. Up
            // words have no @ and parse their id themselves.
            auto id = [&] { return std::stoi(w.substr(1, w.find('@') - 1)); };
            switch (k) {
                case 'd': Input::InjectTouchDown(id(), point()); break;
                case 'm': Input::InjectTouchMove(id(), point()); break;
                case 'u': Input::InjectTouchUp(std::stoi(w.substr(1))); break;
                case 'L':
                    // Button events carry no position, so the mouse has to be moved first for the
                    // press to be seen at the given point. Both land in the same frame.
                    Input::InjectMouseMove(point());
                    Input::InjectMouseButton(MouseButton::Left, true);
                    break;
                case 'l': Input::InjectMouseButton(MouseButton::Left, false); break;
                case 'R':
                    Input::InjectMouseMove(point());
                    Input::InjectMouseButton(MouseButton::Right, true);
                    break;
                case 'r': Input::InjectMouseButton(MouseButton::Right, false); break;
                case 'M': Input::InjectMouseMove(point()); break;
                case 'W': Input::InjectScroll(std::stof(w.substr(1))); break;
                // Events wait in the input queue until this runs. In "d0@100,100 +3 u0 +1" the
                // press is applied in frame 1, frames 2 and 3 show the finger resting, and the
                // release is applied in frame 4.
                case '+': Frames(std::stoi(w.substr(1))); break;
                // FAIL returns from Play, so the rest of the script and the two closing frames are
                // skipped.
                default: FAIL() << "bad script word " << w;
            }
        }
        // One frame would not do for a script that ends in a press and a release with no frame
        // between them: Input reports the press in the first and holds the release back to the
        // second.
        Frames(2);
    }
};

// The last two are plain taps that must wait for another recogniser to fail. Make returns only the
// tap; the table loop creates the other one and links them.
enum class Kind { Tap, TwoFingerTap, LongPress, Pan, TwoTouchPan, Scale, TapAfterLongPress, TapAfterPan };

std::shared_ptr<GestureRecognizer> Make(Kind kind) {
    switch (kind) {
        case Kind::Tap:
        case Kind::TapAfterLongPress:
        case Kind::TapAfterPan: return std::make_shared<TapGestureRecognizer>();
        case Kind::TwoFingerTap: {
            auto g = std::make_shared<TapGestureRecognizer>();
            // Equal limits ask for exactly two touches. They need not land together: the case
            // lifted one by one has a frame between the two presses.
            g->minimumTouchCount = g->maximumTouchCount = 2;
            return g;
        }
        case Kind::LongPress: return std::make_shared<LongPressGestureRecognizer>();
        case Kind::Pan: return std::make_shared<PanGestureRecognizer>();
        case Kind::TwoTouchPan: {
            auto g = std::make_shared<PanGestureRecognizer>();
            // With this range a right-button drag counts as the pan, and with the default range a
            // left-button drag does.
            g->minimumTouchCount = g->maximumTouchCount = 2;
            return g;
        }
        case Kind::Scale: return std::make_shared<ScaleGestureRecognizer>();
    }
    // Reached only by a value outside the enum.
    return nullptr;
}

struct GestureCase {
    const char* name;
    Kind kind;
    const char* script;
    // Names are joined by single spaces; an empty string means that the recogniser must report
    // nothing.
    const char* states;  // the states reported, in order
};

// At 60 frames a second the default tap limit and long-press hold time (0.5 s) are 30 frames.
TEST(GestureStates, ScriptedTouchesReportTheseStates) {
    // Rows set gestures beside near misses. A wobble of 10,5 is about 11 px and still taps, while
    // 30 px fails. Where a move and a release share a frame, the touch ends at 200,100, so the tap
    // must judge that last position and not the one from the frame before. A 15 px move is small
    // enough for a tap but starts a pan, which is why the dependent tap reports EndPending and
    // then Failed.
    const GestureCase cases[] = {
        {"tap", Kind::Tap, "d0@100,100 +3 u0 +1", "Ended"},
        {"tap held too long", Kind::Tap, "d0@100,100 +40 u0 +1", "Failed"},
        {"tap that wanders off", Kind::Tap, "d0@100,100 +2 m0@130,100 +2 u0 +1", "Failed"},
        {"tap with a small wobble", Kind::Tap, "d0@100,100 +2 m0@110,105 +2 u0 +1", "Ended"},
        {"tap released after a big move in the same frame", Kind::Tap, "d0@100,100 +2 m0@200,100 u0 +1", "Failed"},
        {"second finger on a one-finger tap", Kind::Tap, "d0@100,100 +2 d1@200,100 +2 u0 u1 +1", "Failed"},
        {"two fingers at once never start a one-finger tap", Kind::Tap, "d0@100,100 d1@200,100 +2 u0 u1 +1", ""},
        {"two-finger tap", Kind::TwoFingerTap, "d0@100,100 d1@200,100 +2 u0 u1 +1", "Ended"},
        {"two-finger tap lifted one by one", Kind::TwoFingerTap, "d0@100,100 +1 d1@200,100 +2 u0 +1 u1 +1", "Ended"},
        {"one finger is not a two-finger tap", Kind::TwoFingerTap, "d0@100,100 +2 u0 +1", "Failed"},
        {"a left click is a tap", Kind::Tap, "L@100,100 +2 l +1", "Ended"},
        {"tap waiting for a long press that fails", Kind::TapAfterLongPress, "d0@100,100 +3 u0 +1", "EndPending Ended"},
        {"tap waiting for a pan that starts", Kind::TapAfterPan, "d0@100,100 +2 m0@115,100 +2 u0 +1", "EndPending Failed"},

        {"long press", Kind::LongPress, "d0@100,100 +40 u0 +1", "Began Ended"},
        {"long press dragged", Kind::LongPress, "d0@100,100 +40 m0@150,100 +1 m0@200,100 +3 u0 +1",
         "Began Executing Executing Ended"},
        {"long press released early", Kind::LongPress, "d0@100,100 +10 u0 +1", "Failed"},
        {"long press moved before the hold time", Kind::LongPress, "d0@100,100 +5 m0@150,100 +40 u0 +1", "Failed"},
        {"second finger ends a long press", Kind::LongPress, "d0@100,100 +40 d1@300,300 +2 u0 u1 +1", "Began Ended"},
        {"long press by the mouse", Kind::LongPress, "L@100,100 +40 M@140,100 +1 l +1", "Began Executing Ended"},

        {"pan", Kind::Pan, "d0@100,100 +1 m0@105,100 +1 m0@120,100 +1 m0@140,100 +1 u0 +1", "Began Executing Ended"},
        {"pan silent while the finger rests", Kind::Pan, "d0@100,100 +1 m0@130,100 +5 m0@160,100 +5 u0 +1",
         "Began Executing Ended"},
        {"pan that never moves", Kind::Pan, "d0@100,100 +5 u0 +1", "Failed"},
        {"second finger ends a one-finger pan", Kind::Pan,
         "d0@100,100 +1 m0@130,100 +1 d1@300,300 +1 m0@160,100 +1 u1 +1 m0@190,100 +1 u0 +1", "Began Ended"},
        {"one touch does not move a two-touch pan", Kind::TwoTouchPan, "d0@100,100 +1 m0@160,100 +1 u0 +1", ""},
        {"two-touch pan", Kind::TwoTouchPan,
         "d0@100,100 d1@200,100 +1 m0@130,100 m1@230,100 +1 m0@160,100 m1@260,100 +1 u0 u1 +1", "Began Executing Ended"},
        {"lifting one of two ends a two-touch pan", Kind::TwoTouchPan,
         "d0@100,100 d1@200,100 +1 m0@130,100 m1@230,100 +1 u1 +1 m0@200,100 +1 u0 +1", "Began Ended"},
        {"a right-button drag is a two-touch pan", Kind::TwoTouchPan, "R@100,100 +1 M@150,100 +1 M@200,100 +1 r +1",
         "Began Executing Ended"},
        {"a right-button drag is not a one-finger pan", Kind::Pan, "R@100,100 +1 M@150,100 +1 r +1", ""},
        {"a left-button drag is a one-finger pan", Kind::Pan, "L@100,100 +1 M@130,100 +1 M@160,100 +1 l +1",
         "Began Executing Ended"},

        {"pinch apart", Kind::Scale, "d0@100,100 d1@200,100 +1 m1@230,100 +1 m1@260,100 +1 u0 u1 +1", "Began Executing Ended"},
        {"two touches moving together do not scale", Kind::Scale, "d0@100,100 d1@200,100 +1 m0@150,100 m1@250,100 +1 u0 u1 +1",
         "Failed"},
        {"lifting one touch ends a pinch", Kind::Scale, "d0@100,100 d1@200,100 +1 m1@260,100 +1 u1 +1 u0 +1", "Began Ended"},
        {"a wheel step", Kind::Scale, "M@300,300 W1 +1", "Began Executing Ended"},
        {"wheel steps in a row", Kind::Scale, "M@300,300 W1 +1 W-1 +1", "Began Executing Executing Ended"},
        {"the wheel does nothing during a left drag", Kind::Scale, "L@300,300 +1 W1 +1 l +1", ""},
    };

    for (const GestureCase& c : cases) {
        // A new harness and recogniser for each row keep the leftovers of one row out of the next.
        GestureHarness h;
        std::shared_ptr<GestureRecognizer> g = Make(c.kind);
        std::shared_ptr<GestureRecognizer> other;
        if (c.kind == Kind::TapAfterLongPress) other = std::make_shared<LongPressGestureRecognizer>();
        if (c.kind == Kind::TapAfterPan) other = std::make_shared<PanGestureRecognizer>();
        if (other) {
            // The tap holds its success back as EndPending until the other recogniser is decided.
            // That one is registered too, because it has to see the same touches in order to fail
            // or begin; its own states are not recorded.
            g->RequireFailureOf(other);
            GestureFacility::AddGesture(other);
        }
        std::string states;
        // The listener holds states by reference, which is sound because frames run only inside
        // Play, while the string is alive.
        g->AddStateUpdated([&](GestureRecognizer& r) {
            if (!states.empty()) states += ' ';
            states += GestureStateName(r.State());
        });
        GestureFacility::AddGesture(g);
        h.Play(c.script);
        EXPECT_EQ(states, c.states) << c.name << ": " << c.script;
        // A gesture at rest is in one of these three states. Began, Executing or EndPending here
        // would mean it is still unfinished after the settling frames, even if the reported list
        // matched.
        EXPECT_EQ(g->State() == GestureState::Possible || g->State() == GestureState::Ended || g->State() == GestureState::Failed,
                  true)
            << c.name << ": left in " << GestureStateName(g->State());
    }
}

TEST(GestureValues, PanReportsFocusAndMovementSinceTheLastReport) {
    GestureHarness h;
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<std::string> seen;
    pan->AddStateUpdated([&](GestureRecognizer& g) {
        std::ostringstream o;
        // Whole floats stream without decimals, so 112.0f prints as 112 and the exact string
        // comparison below works.
        o << GestureStateName(g.State()) << " at " << g.FocusX() << ',' << g.FocusY() << " by " << g.DeltaX() << ','
          << g.DeltaY();
        seen.push_back(o.str());
    });
    GestureFacility::AddGesture(pan);
    h.Play("d0@100,100 +1 m0@104,100 +1 m0@112,106 +1 m0@120,110 +1 u0 +1");
    // The first 4 px are too little to begin and are not reported, but they are not lost: Began
    // gives 12,6, measured from the start at 100,100, not 8,6 from 104,100. Executing then gives
    // only the step from 112,106, and the release adds no movement.
    const std::vector<std::string> expected = {"Began at 112,106 by 12,6", "Executing at 120,110 by 8,4",
                                               "Ended at 120,110 by 0,0"};
    EXPECT_EQ(seen, expected);
}

TEST(GestureValues, TwoTouchPanFollowsTheMidpoint) {
    GestureHarness h;
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->minimumTouchCount = pan->maximumTouchCount = 2;
    Vector2 moved{0, 0};
    pan->AddStateUpdated([&](GestureRecognizer& g) {
        // The movement that came with Began is left out of the sum on purpose; the check below
        // counts on it.
        if (g.State() == GestureState::Executing) moved += g.DeltaTranslation();
    });
    GestureFacility::AddGesture(pan);
    // The midpoint goes from 150,100 to 170,100, which begins the pan, and then to 200,90, which
    // is the 30,-10 expected from Executing.
    h.Play("d0@100,100 d1@200,100 +1 m0@120,100 m1@220,100 +1 m0@150,90 m1@250,90 +1 u0 u1 +1");
    EXPECT_EQ(moved, Vector2(30, -10)) << "Executing moves after the 20 px that began it";
    EXPECT_EQ(pan->FocusPosition(), Vector2(200, 90));
}

TEST(GestureValues, ScaleReportsTheRatioOfDistancesAboutTheMidpoint) {
    GestureHarness h;
    auto scale = std::make_shared<ScaleGestureRecognizer>();
    std::vector<float> ratios;
    Vector2 focus{0, 0};
    scale->AddStateUpdated([&](GestureRecognizer& g) {
        // Listeners receive the base type. The cast holds because this listener is attached to a
        // ScaleGestureRecognizer only.
        auto& s = static_cast<ScaleGestureRecognizer&>(g);
        if (g.State() == GestureState::Began || g.State() == GestureState::Executing) {
            ratios.push_back(s.DeltaScale());
            focus = g.FocusPosition();
        }
    });
    GestureFacility::AddGesture(scale);
    // 100 apart, then 150 (began: 1.5 against the start), then 300 (2x), then 150 (0.5x).
    h.Play("d0@100,100 d1@200,100 +1 m1@250,100 +1 m0@50,100 m1@350,100 +1 m0@125,100 m1@275,100 +1 u0 u1 +1");
    // ASSERT stops the test here, since the lines below would index past the end of a shorter
    // list.
    ASSERT_EQ(ratios.size(), 3u);
    EXPECT_FLOAT_EQ(ratios[0], 1.5f);
    EXPECT_FLOAT_EQ(ratios[1], 2.0f);
    EXPECT_FLOAT_EQ(ratios[2], 0.5f);
    // The midpoint is 175,100 at the first report and 200,100 at the next two; focus keeps the
    // last one written.
    EXPECT_EQ(focus, Vector2(200, 100));
}

TEST(GestureValues, WheelZoomsAboutTheCursor) {
    GestureHarness h;
    auto scale = std::make_shared<ScaleGestureRecognizer>();
    std::vector<float> ratios;
    scale->AddStateUpdated([&](GestureRecognizer& g) {
        // A wheel zoom reports Began and Ended as well, so counting Executing alone gives one
        // ratio for each frame with a wheel step.
        if (g.State() == GestureState::Executing) {
            ratios.push_back(static_cast<ScaleGestureRecognizer&>(g).DeltaScale());
            EXPECT_EQ(g.FocusPosition(), Vector2(300, 200));
        }
    });
    GestureFacility::AddGesture(scale);
    h.Play("M@300,200 W2 +1 W-1 +1");
    ASSERT_EQ(ratios.size(), 2u);
    // Steps multiply: two steps in one frame give the step factor squared, and one step back gives
    // its reciprocal.
    EXPECT_NEAR(ratios[0], GestureFacility::kWheelStepScale * GestureFacility::kWheelStepScale, 1e-5);
    EXPECT_NEAR(ratios[1], 1 / GestureFacility::kWheelStepScale, 1e-5);
}

TEST(GestureValues, TapAndLongPressReportWhereTheFingerWas) {
    GestureHarness h;
    auto tap = std::make_shared<TapGestureRecognizer>();
    auto press = std::make_shared<LongPressGestureRecognizer>();
    Vector2 tapAt{0, 0}, pressAt{0, 0};
    tap->AddStateUpdated([&](GestureRecognizer& g) {
        if (g.State() == GestureState::Ended) tapAt = g.FocusPosition();
    });
    press->AddStateUpdated([&](GestureRecognizer& g) {
        if (g.State() == GestureState::Began) pressAt = g.FocusPosition();
    });
    GestureFacility::AddGesture(tap);
    GestureFacility::AddGesture(press);
    // Both recognisers see both touches. The first is short, so only the tap succeeds, at 14,20
    // where the finger was lifted and not at 10,20 where it landed. The second is held for 40
    // frames, so only the long press begins.
    h.Play("d0@10,20 +2 m0@14,20 +2 u0 +2 d0@50,60 +40 u0 +1");
    EXPECT_EQ(tapAt, Vector2(14, 20));
    EXPECT_EQ(pressAt, Vector2(50, 60));
}

TEST(GestureSettings, HoldTimeAndToleranceAreSettings) {
    GestureHarness h;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    // 0.1 s is 6 frames, against 30 by default.
    press->minimumDurationSeconds = 0.1f;
    press->thresholdPixels = 50;
    std::string states;
    press->AddStateUpdated([&](GestureRecognizer& g) { states += GestureStateName(g.State()) + std::string(" "); });
    GestureFacility::AddGesture(press);
    // The move lands in frame 3, before the 6 frames of hold time are over, so it really tests the
    // tolerance. With default settings a 50 px move at that stage fails the press, as the state
    // table shows.
    h.Play("d0@100,100 +2 m0@140,100 +10 u0 +1");
    EXPECT_EQ(states, "Began Ended ") << "a 40 px move is inside a 50 px tolerance, 12 frames are past 0.1 s";
}

TEST(GestureFacilityTest, RemovedAndOrphanedRecognisersHearNothing) {
    GestureHarness h;
    auto removed = std::make_shared<TapGestureRecognizer>();
    auto orphaned = std::make_shared<TapGestureRecognizer>();
    auto kept = std::make_shared<TapGestureRecognizer>();
    int heardRemoved = 0, heardOrphaned = 0, heardKept = 0;
    removed->AddStateUpdated([&](GestureRecognizer&) { ++heardRemoved; });
    orphaned->AddStateUpdated([&](GestureRecognizer&) { ++heardOrphaned; });
    kept->AddStateUpdated([&](GestureRecognizer&) { ++heardKept; });
    auto owner = std::make_unique<Object>();
    GestureFacility::AddGesture(removed);
    // Ties the registration to the life of the owner, which is destroyed below before any input is
    // played.
    GestureFacility::AddGesture(orphaned, owner.get());
    GestureFacility::AddGesture(kept);
    GestureFacility::AddGesture(kept);  // twice is once
    EXPECT_EQ(GestureFacility::GestureCount(), 3);

    GestureFacility::RemoveGesture(removed.get());
    owner.reset();
    h.Play("d0@100,100 +2 u0 +1");
    EXPECT_EQ(heardRemoved, 0);
    EXPECT_EQ(heardOrphaned, 0);
    // One tap is one report, Ended. A second registration of the same recogniser would have shown
    // up here as 2.
    EXPECT_EQ(heardKept, 1);
    // Checked after the frames have run, by which time the entry of the destroyed owner must be
    // gone as well as the removed one.
    EXPECT_EQ(GestureFacility::GestureCount(), 1);
}

TEST(GestureFacilityTest, AListenerMayRemoveItsGestureAndAFailingOneIsLogged) {
    GestureHarness h;
    LogCapture log;
    auto pan = std::make_shared<PanGestureRecognizer>();
    int heard = 0;
    pan->AddStateUpdated([&](GestureRecognizer& g) {
        ++heard;
        // Removal happens while the facility is still delivering this very report, and the throw
        // follows it, so a single call covers both cases.
        GestureFacility::RemoveGesture(&g);
        throw std::runtime_error("boom");
    });
    GestureFacility::AddGesture(pan);
    h.Play("d0@100,100 +1 m0@150,100 +1 m0@200,100 +1 u0 +1");
    // Only Began is heard, at the 50 px move. The later move and release find no listener, and the
    // frames go on running, so the exception did not escape from the update.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains("A gesture listener failed: boom"));
    EXPECT_EQ(GestureFacility::GestureCount(), 0);
}

TEST(GestureFacilityTest, ADisabledRecogniserIgnoresTouches) {
    GestureHarness h;
    auto tap = std::make_shared<TapGestureRecognizer>();
    int heard = 0;
    tap->AddStateUpdated([&](GestureRecognizer&) { ++heard; });
    GestureFacility::AddGesture(tap);
    tap->enabled = false;
    h.Play("d0@100,100 +2 u0 +1");
    EXPECT_EQ(heard, 0);
    tap->enabled = true;
    // The same script is replayed on the same harness, so the flag is the only setting that
    // differs. It also shows that touches ignored while disabled do not block the next tap.
    h.Play("d0@100,100 +2 u0 +1");
    EXPECT_EQ(heard, 1);
}

// Each state is a separate power of two, so several can be combined in one mask. Renumbering them
// would break code that stores or tests such masks.
TEST(GestureStateValues, AreBits) {
    EXPECT_EQ(static_cast<int>(GestureState::Possible), 1);
    EXPECT_EQ(static_cast<int>(GestureState::Began), 2);
    EXPECT_EQ(static_cast<int>(GestureState::Executing), 4);
    EXPECT_EQ(static_cast<int>(GestureState::Ended), 8);
    EXPECT_EQ(static_cast<int>(GestureState::EndPending), 16);
    EXPECT_EQ(static_cast<int>(GestureState::Failed), 32);
}

}  // namespace
}  // namespace platform
