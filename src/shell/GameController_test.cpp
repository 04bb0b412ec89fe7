/*
 * Runs the game controller inside a headless app and checks what it leaves behind: popups under
 * the canvas, shared flags, log lines and recorded push calls. The first tests load the real start
 * scene. The popup tests share a fixture that builds a canvas and a controller in code, and the
 * internet tests extend that fixture with a loopback HTTP server, compiled in when
 * HUEBLOOM_TEST_HTTP_SERVER is defined. Delays are measured on the app's simulated clock, which
 * moves when a test calls Step or RunFor, while the server answers in real time; StepUntil brings
 * the two together.
 */
#include "shell/GameController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/buildconfig.h"
#include "platform/ui/graphic.h"
#include "platform/core/layout.h"
#include "platform/core/runtime.h"
#include "platform/services/services.h"
#include "platform/testing/loopback_server.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"
#include "shell/HelpPopUp.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using namespace std::chrono_literals;
using platform::testing::HeadlessApp;

// Roots already marked for destruction are left out, so a copy on its way out does not count as a
// second one.
int CountRootsNamed(HeadlessApp& app, const std::string& name) {
    int n = 0;
    for (platform::SceneObject* r : app.Runtime().Roots())
        if (r->name == name && !r->IsDestroying()) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// One controller and one audio manager per run, through the real start scene.

TEST(AppWideObjects, ASecondCopyDestroysItselfAndTheFirstKeepsItsState) {
    auto app = testing::StartApp("1.Start");
    ASSERT_TRUE(app->Ok());
    GameController* first = GameController::Instance.Get();
    AudioManager* firstPlayer = AudioManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(firstPlayer, nullptr);
    // Marker values that a second start-up would overwrite: a fresh start leaves isAppOpenAdShown
    // false, as the push test below checks, so finding true afterwards means this object was left
    // alone.
    first->ratingCounter = 7;
    first->isAppOpenAdShown = true;

    app->LoadScene("1.Start");  // the start scene again: its controller and player are copies
    // A frame runs before the checks, so they cover what the copies do after loading and not just
    // the load itself.
    app->Step();
    EXPECT_EQ(GameController::Instance.Get(), first);
    EXPECT_EQ(AudioManager::Instance.Get(), firstPlayer);
    EXPECT_EQ(first->ratingCounter, 7);
    EXPECT_TRUE(first->isAppOpenAdShown) << "the copy's start-up must not reset the first controller";
    EXPECT_EQ(CountRootsNamed(*app, "GameController"), 1);
    EXPECT_EQ(CountRootsNamed(*app, "AudioManager"), 1);
}

TEST(AppWideObjects, TheControllerStartsThePushServiceInTheFixedOrder) {
    testing::RegisterEverything();
    testing::ResetShellState();
    // The recorder has to exist before the app starts, because the calls it collects are made
    // during start-up.
    platform::PushRecorder push;
    auto app = testing::StartApp("1.Start");
    ASSERT_TRUE(app->Ok());
    app->Step();
    const std::string id(platform::buildconfig::kPushApplicationId);
    // This is the whole sequence: the size check catches an extra or absent call, and comparing by
    // index catches two calls that changed places.
    const std::vector<platform::PushCall> expected = {
        {"BeginInitialisation", id},
        {"SetNotificationOpenedHandler", ""},
        {"SetSettings", "autoPrompt=false,inAppLaunchAddress=false"},
        {"FinishInitialisation", ""},
        {"SetInFocusDisplayMode", "Notification"},
        {"PromptForPermission", ""},
    };
    std::vector<platform::PushCall> calls = push.Calls();
    // Fatal, because the loop indexes calls by the positions in expected and would read past the
    // end of a shorter list.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(calls[k].name, expected[k].name) << "call " << k;
        EXPECT_EQ(calls[k].value, expected[k].value) << "call " << k << " (" << calls[k].name << ")";
    }
    EXPECT_EQ(GameController::Instance->pushApplicationId, id);
    EXPECT_FALSE(GameController::Instance->isAppOpenAdShown);
    EXPECT_FALSE(GameController::Instance->isBackToDrawingMenu);
}

// ---------------------------------------------------------------------------------------------
// The popup factory, with the real templates over a code-built screen.

class PopUpFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = testing::StartApp();
        // When this fails, SetUp ends and GoogleTest skips the test body, so the tests can use
        // canvas and controller without checking them for null.
        ASSERT_TRUE(app->Ok());
        canvas = testing::MakeCanvas();
        // Gives the canvas a child that is no popup. On an otherwise empty canvas a single popup
        // would be the last sibling wherever it was inserted, and the check for being drawn on top
        // would prove nothing.
        platform::CreateObject("Other", canvas)->AddRect();
        controller = testing::MakeGameController();
        app->Step();
    }
    // Searches the direct children of the canvas in sibling order, so with two popups of one name
    // the later entry is the one drawn on top. A popup being destroyed is skipped.
    std::vector<platform::SceneObject*> PopUpsNamed(const std::string& name) const {
        std::vector<platform::SceneObject*> out;
        for (platform::SceneObject* c : canvas->Children())
            if (c->name == name && !c->IsDestroying()) out.push_back(c);
        return out;
    }
    std::unique_ptr<HeadlessApp> app;
    platform::SceneObject* canvas = nullptr;
    GameController* controller = nullptr;
};

TEST_F(PopUpFactoryTest, EveryTemplateOpensStretchedOverTheCanvasAndAnimatesIn) {
    for (const char* name :
         {"HelpPopUp", "ExitPopUp", "ClearPopUp", "LoadingPopUp", "InternetPopUp", "SimpleTextPopUp", "RateUsPopUp"}) {
        SCOPED_TRACE(name);
        // The previous pass leaves the flag set, which would let the check below succeed without
        // this popup having set it.
        GlobalVariables::isPopUpOpen = false;
        controller->OpenPopUp(name);
        // No frame runs between the call and this search, so the popup must already exist when
        // OpenPopUp returns. It also means that the zero alpha and zero scale below are read
        // before the animation has moved them.
        std::vector<platform::SceneObject*> found = PopUpsNamed(name);
        ASSERT_EQ(found.size(), 1u) << "no copy of PopUps/" << name << " under Canvas";
        platform::SceneObject* p = found[0];
        EXPECT_EQ(p->SiblingIndex(), canvas->ChildCount() - 1) << "drawn above the rest of the screen";
        ASSERT_NE(p->Rect(), nullptr);
        // Anchors at (0, 0) and (1, 1) with both offsets zero make the rectangle equal to its
        // parent's, whatever size the canvas has.
        EXPECT_EQ(p->Rect()->anchorMin, platform::Vector2(0, 0));
        EXPECT_EQ(p->Rect()->anchorMax, platform::Vector2(1, 1));
        EXPECT_EQ(p->Rect()->OffsetMin(), platform::Vector2(0, 0));
        EXPECT_EQ(p->Rect()->OffsetMax(), platform::Vector2(0, 0));
        EXPECT_TRUE(GlobalVariables::isPopUpOpen);
        auto* backdrop = p->GetComponent<platform::Graphic>();
        ASSERT_NE(backdrop, nullptr) << "the root carries the backdrop image";
        EXPECT_FLOAT_EQ(backdrop->color.a, 0.0f) << "the template starts transparent";
        ASSERT_GT(p->ChildCount(), 0);
        EXPECT_FLOAT_EQ(p->Child(0)->transform.localScale.x, 0.0f) << "the panel starts collapsed";
        // After 0.25 s both animations must have reached their end values: the panel at full
        // scale, the backdrop at 0.95 and so not quite opaque.
        app->RunFor(0.25f);
        EXPECT_NEAR(backdrop->color.a, 0.95f, 1e-4);
        EXPECT_NEAR(p->Child(0)->transform.localScale.x, 1.0f, 1e-4);
        EXPECT_NEAR(p->Child(0)->transform.localScale.y, 1.0f, 1e-4);
        // Destroyed directly instead of through its close button, which avoids waiting for the
        // closing delay; the frame after it lets the object go before the next template opens.
        platform::Destroy(p);
        app->Step();
    }
}

TEST_F(PopUpFactoryTest, AnUnknownNameFailsOneFrameLaterAndChangesNothing) {
    const int before = canvas->ChildCount();
    controller->OpenPopUp("NoSuchPopUp");
    EXPECT_FALSE(app->Log().Contains("NoSuchPopUp")) << "the failure is reported a frame later, not at the call";
    app->Step();
    EXPECT_TRUE(app->Log().Contains("no template PopUps/NoSuchPopUp"));
    EXPECT_EQ(canvas->ChildCount(), before);
    // With no popup on screen there would be no close to clear the flag, so a failed opening must
    // not set it.
    EXPECT_FALSE(GlobalVariables::isPopUpOpen);
}

TEST_F(PopUpFactoryTest, TwoHelpPopUpsStackAndClosingOneClearsTheFlag) {
    controller->OpenPopUp("HelpPopUp");
    controller->OpenPopUp("HelpPopUp");
    app->Step();
    std::vector<platform::SceneObject*> found = PopUpsNamed("HelpPopUp");
    ASSERT_EQ(found.size(), 2u);
    // The second entry is the later sibling, so this closes the upper popup and leaves the lower
    // one.
    found[1]->GetComponent<HelpPopUp>()->OnCloseButtonClicked();
    // The two runs bracket the closing delay of 0.5 s: at 0.45 s the flag is still set, at 0.55 s
    // it is cleared. The flag is a single bool and not a count, so one close clears it for both
    // popups.
    app->RunFor(0.45f);
    EXPECT_TRUE(GlobalVariables::isPopUpOpen) << "not before 0.5 s";
    app->RunFor(0.1f);
    EXPECT_FALSE(GlobalVariables::isPopUpOpen) << "cleared although the other help popup is still shown";
    app->Step();
    EXPECT_EQ(PopUpsNamed("HelpPopUp").size(), 1u);
}

TEST_F(PopUpFactoryTest, TheTutorialOpensTheHelpAfterAQuarterSecondAndEndsWithItsScreen) {
    platform::SceneObject* screen = platform::CreateObject("PaintingScreen");
    auto* owner = screen->AddComponent<platform::Component>();
    // The routine is started on a component of the screen object, not on the controller, which
    // ties its life to that screen.
    owner->StartRoutine(controller->ShowTutorial());
    // The checks fall at 0.2 s and 0.3 s, on either side of the 0.25 s delay.
    app->RunFor(0.2f);
    EXPECT_TRUE(PopUpsNamed("HelpPopUp").empty());
    app->RunFor(0.1f);
    EXPECT_EQ(PopUpsNamed("HelpPopUp").size(), 1u);

    platform::SceneObject* gone = platform::CreateObject("LeftScreen");
    gone->AddComponent<platform::Component>()->StartRoutine(controller->ShowTutorial());
    platform::Destroy(gone);
    // Twice the tutorial's delay. The first popup is still open, so a count that stays at one
    // shows that the destroyed screen's routine did not add another.
    app->RunFor(0.5f);
    EXPECT_EQ(PopUpsNamed("HelpPopUp").size(), 1u) << "a screen left before 0.25 s shows no tutorial";
}

TEST_F(PopUpFactoryTest, TheRateUsDelayIsAFifthOfASecond) {
    platform::SceneObject* gallery = platform::CreateObject("Gallery");
    gallery->AddComponent<platform::Component>()->StartRoutine(controller->DelayInShowRateUsPopUp());
    // Checked at 0.15 s and again at 0.25 s, on either side of the 0.2 s delay.
    app->RunFor(0.15f);
    EXPECT_TRUE(PopUpsNamed("RateUsPopUp").empty());
    app->RunFor(0.1f);
    EXPECT_EQ(PopUpsNamed("RateUsPopUp").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The internet check against a loopback server.

#ifdef HUEBLOOM_TEST_HTTP_SERVER

// "/hang" answers only when released by the destructor, so it hangs for as long as the test runs
// however slow the machine, and the server can always stop.
class ProbeServer {
public:
    ProbeServer() {
        httplib::Server& routes = http_.Routes();
        routes.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
            // Called inside the handler, before httplib sends the response. A recorded answer
            // therefore means that the response is about to leave, not that the client already has
            // it.
            Answered();
        });
        routes.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            Answered();
        });
        // Does not call Answered, so WaitForAnswer would use up its whole limit on this route; the
        // test that uses it runs simulated time directly.
        routes.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            http_.WaitForRelease(std::chrono::hours(1));
            res.set_content("late", "text/plain");
        });
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed start is
        // recorded and the test carries on.
        EXPECT_TRUE(http_.Start()) << "the loopback server did not start";
    }
    ~ProbeServer() { http_.Stop(); }
    std::string Url(const std::string& path) const { return http_.Url(path); }
    // Waits (real time) until the server has answered or `limit` passes; whether it has.
    bool WaitForAnswer(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        // The predicate makes this return at once when the answer came before the wait began, and
        // keeps a spurious wake-up from counting as an answer.
        return answeredCv_.wait_for(lock, limit, [this] { return answered_; });
    }

private:
    // Runs on a server thread while the test thread may be waiting. Setting the flag under the
    // lock keeps the change from slipping in between the waiter's check and its sleep, where the
    // notification would be lost.
    void Answered() {
        std::lock_guard lock(mutex_);
        answered_ = true;
        answeredCv_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable answeredCv_;
    // Never goes back to false, so after the first answer WaitForAnswer no longer delays a frame.
    bool answered_ = false;
    // Declared last and so destroyed first, while the mutex and condition variable used by its
    // handlers still exist.
    platform::testing::LoopbackServer http_{platform::testing::Connections::OneRequestEach};
};

// Where a check's answer comes from: the loopback server, or the system at once (nothing listens).
enum class Answer { FromServer, FromSystem };

class InternetCheckTest : public PopUpFactoryTest {
protected:
    // Steps frames until `done` or the simulated time runs out. While the server has not answered,
    // each frame waits for its answer (bounded) instead of letting simulated time run: a loaded
    // machine makes the answer late in real time, never late on the simulated clock.
    template <class Done>
    void StepUntil(Done done, float seconds, Answer answer = Answer::FromServer) {
        // Does not say whether `done` or the frame limit ended the loop, so callers check their
        // counter afterwards.
        for (int f = 0; f < app->FramesFor(seconds) && !done(); ++f) {
            app->Step();
            if (answer == Answer::FromServer) server.WaitForAnswer(200ms);
            // Real time for the response to travel from the server to the app once the handler has
            // reported it. Without this pause the frames could use up the simulated seconds before
            // it arrives.
            std::this_thread::sleep_for(2ms);
        }
    }
    void Check(const std::string& url) {
        GameController::SetProbeAddressForTesting(url);
        // The transfer's own limits far beyond any test: only the simulated time-out can end a hang.
        platform::HttpSettings settings;
        settings.connectTimeout = std::chrono::hours(1);
        settings.totalTimeout = std::chrono::hours(1);
        // A hanging request transfers no bytes, so a short low-speed limit would end it as surely
        // as a short total one.
        settings.lowSpeedTime = std::chrono::hours(1);
        GameController::SetProbeSettingsForTesting(settings);
        // The failure action holds this reference by value and tests it before use, so it still
        // counts the failure if the controller has been destroyed by then.
        platform::Ref<GameController> c(controller);
        controller->CheckInternetConnection([this] { ++successes; },
                                            [this, c] {
                                                ++failures;
                                                if (c) c->InternetNotAvailable();
                                            });
    }
    // Members of the derived fixture are destroyed before those of its base, so the server stops
    // and releases a hanging request while the app still exists.
    ProbeServer server;
    int successes = 0;
    int failures = 0;
};

TEST_F(InternetCheckTest, SuccessRunsTheSuccessActionAndTheTimeOutLaterDoesNothing) {
    GlobalVariables::isInternetAvailable = true;
    Check(server.Url("/ok"));
    EXPECT_EQ(PopUpsNamed("LoadingPopUp").size(), 1u) << "the loading popup shows while the check waits";
    // The limit of 4 s lies below the 5 s time-out, so the success has to come while the check is
    // still running.
    StepUntil([&] { return successes > 0; }, 4.0f);
    ASSERT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(PopUpsNamed("LoadingPopUp").size(), 1u) << "removing the loading popup is the success action's job";
    // Long enough to pass the 5 s time-out however few frames the success took.
    app->RunFor(5.5f);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(GlobalVariables::isInternetAvailable) << "the time-out must not undo a finished check";
    EXPECT_EQ(PopUpsNamed("LoadingPopUp").size(), 1u);
}

TEST_F(InternetCheckTest, AFailureShowsTheInternetPopUpInPlaceOfTheLoadingOne) {
    struct Case {
        const char* what;
        std::string url;
        // FromSystem keeps StepUntil from waiting for the loopback server, which that request
        // never reaches.
        Answer answer;
    } cases[] = {
        {"a protocol error (404)", server.Url("/missing"), Answer::FromServer},
        {"a connection error (nothing listens)", "http://127.0.0.1:1/", Answer::FromSystem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases run in one fixture, so the counters, the flag and the log are put back first;
        // otherwise the second case could pass on what the first one left.
        successes = failures = 0;
        GlobalVariables::isInternetAvailable = true;
        app->Log().Clear();
        Check(c.url);
        StepUntil([&] { return failures > 0; }, 4.0f, c.answer);
        ASSERT_EQ(failures, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_TRUE(app->Log().Contains("Network or Protocol or Data Processing Error"));
        EXPECT_FALSE(GlobalVariables::isInternetAvailable);
        app->Step();
        EXPECT_TRUE(PopUpsNamed("LoadingPopUp").empty());
        ASSERT_EQ(PopUpsNamed("InternetPopUp").size(), 1u);
        app->RunFor(5.5f);
        EXPECT_EQ(PopUpsNamed("InternetPopUp").size(), 1u) << "nothing further happens at the time-out";
        EXPECT_EQ(failures, 1);
        // Removed so that the next case again finds exactly one.
        platform::Destroy(PopUpsNamed("InternetPopUp")[0]);
        app->Step();
    }
}

TEST_F(InternetCheckTest, AHangingProbeIsStoppedAfterFiveSecondsWithoutAnyPopUp) {
    GlobalVariables::isInternetAvailable = true;
    // Starts false so that the true found at the end must come from the loading popup.
    GlobalVariables::isPopUpOpen = false;
    Check(server.Url("/hang"));
    // Stops at 4.9 s and then at 5.1 s, on either side of the time-out.
    app->RunFor(4.9f);
    EXPECT_EQ(PopUpsNamed("LoadingPopUp").size(), 1u) << "still waiting at 4.9 s";
    app->RunFor(0.2f);
    app->Step();
    EXPECT_TRUE(PopUpsNamed("LoadingPopUp").empty()) << "removed by the time-out";
    EXPECT_TRUE(PopUpsNamed("InternetPopUp").empty()) << "no popup replaces it";
    EXPECT_FALSE(GlobalVariables::isInternetAvailable);
    EXPECT_TRUE(GlobalVariables::isPopUpOpen) << "removing the loading popup by its tag leaves the flag";
    // Both counters only go up, so a sum of zero shows that neither action ran.
    EXPECT_EQ(successes + failures, 0) << "no callback runs after a time-out";
}

#endif  // HUEBLOOM_TEST_HTTP_SERVER

}  // namespace
}  // namespace huebloom
