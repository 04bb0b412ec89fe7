/*
 * Exercises the popup dialogs end to end in a headless app: real templates are opened through the
 * controller, buttons and the back key are driven by code, and time is advanced by hand. The
 * fixture builds the app, canvas and controller that most tests share, and its helpers open a
 * popup, tell whether it is still shown and click a button by name. What a dialog does depends on
 * the global scene stack and paint category, so tests set those before opening it. Results are
 * read back from the canvas children, the global flags, the advertising request counter, the quit
 * recorder and the log.
 */
#include "shell/PopUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "platform/services/share.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/ClearPopUp.h"
#include "shell/ExitPopUp.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/HelpPopUp.h"
#include "shell/InternetPopUp.h"
#include "shell/ModeHooks.h"
#include "shell/SceneFader.h"
#include "shell/ShellTestSupport.h"
#include "shell/SimpleTextPopUp.h"

namespace huebloom {
namespace {

using platform::testing::HeadlessApp;

// A code-built screen with the app-wide controller: the dialogs come from their real templates.
class DialogTest : public ::testing::Test {
protected:
    // The app must run before the canvas and the controller can be made in it. The closing step
    // gives both a frame of their own before a test opens anything. A failed start is fatal, so
    // the test body is then skipped.
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        canvas = testing::MakeCanvas();
        controller = testing::MakeGameController();
        app->Step();
    }
    // Opens a popup and runs its start-up frame; the popup's component.
    template <class T>
    T* Open(const std::string& name) {
        // The popup is created by the controller and then stepped once, so a caller sees it after
        // start-up. A test that must change it before start-up calls OpenPopUp itself.
        controller->OpenPopUp(name);
        app->Step();
        // Only direct children of the canvas are searched. One of the same name that is already
        // being destroyed is passed over, so a table that opens the same popup twice in a row gets
        // the new one.
        for (platform::SceneObject* c : canvas->Children())
            if (c->name == name && !c->IsDestroying())
                if (T* t = c->GetComponent<T>()) return t;
        return nullptr;
    }
    // A popup marked for destruction counts as gone even while it is still among the children. The
    // answer is about the screen `canvas` points to, so that pointer must be current.
    bool Shown(const std::string& name) const {
        for (platform::SceneObject* c : canvas->Children())
            if (c->name == name && !c->IsDestroying()) return true;
        return false;
    }
    // Runs the click listeners directly instead of going through Button::Press, so whether the
    // button is interactable plays no part. The search is by object name alone, not within a given
    // popup, so tests keep one popup with that button up at a time. A missing button ends only
    // this helper; the test goes on with a failure recorded.
    static void Press(const std::string& objectName) {
        auto* b = GlobalVariables::FindObjectWithComponent<platform::Button>(objectName);
        ASSERT_NE(b, nullptr) << "no button named " << objectName;
        b->onClick.Invoke();
    }
    std::unique_ptr<HeadlessApp> app;
    // Not owned here. It goes stale when a test moves to another screen and must then be looked up
    // again.
    platform::SceneObject* canvas = nullptr;
    GameController* controller = nullptr;
    // Built with the fixture, so it is in place before SetUp starts the app. Its quit count shows
    // whether a dialog asked to leave the app.
    platform::ShareRecorder share;
};

// ---------------------------------------------------------------------------------------------
// The shared close and the banner rule.

TEST_F(DialogTest, ClosingClearsTheFlagExactlyHalfASecondLaterAndRemovesThePopUp) {
    auto* p = Open<SimpleTextPopUp>("SimpleTextPopUp");
    ASSERT_NE(p, nullptr);
    app->RunFor(0.3f);
    Press("Button_Ok");
    // The two waits straddle kCloseSeconds: 0.45 s is short of 0.5 s, so flag and popup must
    // remain, and 0.45 + 0.07 = 0.52 s is past it.
    app->RunFor(0.45f);
    EXPECT_TRUE(GlobalVariables::isPopUpOpen);
    EXPECT_TRUE(Shown("SimpleTextPopUp"));
    app->RunFor(0.07f);
    EXPECT_FALSE(GlobalVariables::isPopUpOpen);
    app->Step();
    EXPECT_FALSE(Shown("SimpleTextPopUp"));
}

// Needs no app or popup, because the rule reads nothing but the global depth and category.
TEST(BannerRule, DepthAndCategoryDecide) {
    // Splash fails at depths 2 and 3, where another category passes. An empty category passes at
    // depth 2, since only the exact name Splash is excluded. Depth 2 is what separates the two
    // rules: it satisfies GalleryOrPainting and not PaintingOnly.
    struct Case {
        int depth;
        const char* category;
        bool galleryOrPainting;
        bool paintingOnly;
    } cases[] = {
        {1, "Bucket", false, false}, {2, "Bucket", true, false}, {3, "Bucket", true, true}, {2, "Splash", false, false},
        {3, "Splash", false, false}, {3, "Pixel", true, true},   {2, "", true, false},      {0, "Brush", false, false},
    };
    for (const Case& c : cases) {
        GlobalVariables::ResetForTesting();
        // Depth follows the number of entries on the scene stack, so two placeholder names stand
        // for depth 2 and the names themselves don't matter.
        GlobalVariables::currentScene.assign(static_cast<size_t>(c.depth), "x");
        GlobalVariables::currentPaintCategory = c.category;
        EXPECT_EQ(PopUp::BannerRuleHolds(BannerRule::GalleryOrPainting), c.galleryOrPainting)
            << "depth " << c.depth << " category '" << c.category << "'";
        EXPECT_EQ(PopUp::BannerRuleHolds(BannerRule::PaintingOnly), c.paintingOnly)
            << "depth " << c.depth << " category '" << c.category << "'";
    }
    // The globals outlive the test, so the last case must not leak its stack and category into the
    // next one.
    GlobalVariables::ResetForTesting();
}

TEST_F(DialogTest, CancellingAsksForTheBannerOnlyWhereTheRuleHolds) {
    // The depth 2 rows tell which rule a dialog is bound with: Clear in Bucket asks for nothing,
    // as under PaintingOnly, while Internet in Brush and Help in Pixel ask for the banner, as
    // under GalleryOrPainting.
    struct Case {
        const char* popUp;
        const char* cancel;
        int depth;
        const char* category;
        bool banner;
    } cases[] = {
        {"ClearPopUp", "Button_No", 3, "Bucket", true},       {"ClearPopUp", "Button_No", 2, "Bucket", false},
        {"ExitPopUp", "Button_No", 3, "Pixel", true},         {"ExitPopUp", "Button_No", 2, "Splash", false},
        {"InternetPopUp", "Button_Cancel", 2, "Brush", true}, {"InternetPopUp", "Button_Cancel", 1, "Brush", false},
        {"SimpleTextPopUp", "Button_Ok", 3, "Splash", false}, {"HelpPopUp", "Button_Close", 2, "Pixel", true},
    };
    for (const Case& c : cases) {
        GlobalVariables::currentScene.assign(static_cast<size_t>(c.depth), "x");
        GlobalVariables::currentPaintCategory = c.category;
        ASSERT_NE(Open<PopUp>(c.popUp), nullptr) << c.popUp;
        // Counted after opening and compared as a difference, so requests from earlier cases or
        // from opening the popup don't matter. No time needs to pass before the check: the click
        // listener applies the rule right after it starts the close.
        const int before = platform::Ads::Requests(platform::AdKind::Banner);
        Press(c.cancel);
        EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Banner) - before, c.banner ? 1 : 0)
            << c.popUp << " " << c.cancel << " at depth " << c.depth << " in " << c.category;
        // Longer than the 0.5 s close, so the popup is gone before the next case, which may open
        // the same one.
        app->RunFor(0.6f);
        EXPECT_FALSE(Shown(c.popUp)) << c.popUp << " closes";
    }
}

// ---------------------------------------------------------------------------------------------
// The back key.

TEST_F(DialogTest, TheBackKeyClosesThePopUpOnTopAsItsDismissingButtonWould) {
    struct Case {
        const char* popUp;
        bool closes;  // the loading spinner has no button to answer with
    } cases[] = {
        {"HelpPopUp", true},     {"RateUsPopUp", true},     {"ClearPopUp", true},    {"ExitPopUp", true},
        {"InternetPopUp", true}, {"SimpleTextPopUp", true}, {"LoadingPopUp", false},
    };
    // Depth 3 in Bucket makes a wrong answer visible: a yes in the clear dialog would reach the
    // Bucket hook, and a yes in the exit dialog would start a transition.
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu", "5.Bucket"};
    GlobalVariables::currentPaintCategory = "Bucket";
    for (const Case& c : cases) {
        int cleared = 0;
        // The hook holds a reference to this pass's own counter, so it is registered afresh on
        // every pass, before the popup opens.
        ModeHooks::ResetForTesting();
        ModeHooks::Register(PaintType::Bucket, {.clear = [&cleared] { ++cleared; }, .save = {}});
        ASSERT_NE(Open<PopUp>(c.popUp), nullptr) << c.popUp;
        app->RunFor(0.3f);
        platform::Input::InjectBack();
        app->RunFor(0.6f);
        EXPECT_EQ(Shown(c.popUp), !c.closes) << c.popUp;
        EXPECT_EQ(cleared, 0) << c.popUp << ": back is the cancel, never the yes";
        EXPECT_EQ(share.QuitCount(), 0) << c.popUp;
        EXPECT_FALSE(SceneFader::canvasObject) << c.popUp << ": back closed the popup and did not leave the screen";
        // With no dismissing button bound, the back key leaves the spinner up, so it is taken away
        // by hand.
        if (!c.closes) {
            for (platform::SceneObject* child : canvas->Children())
                if (child->name == c.popUp) platform::Destroy(child);
            app->Step();
        }
    }
}

TEST_F(DialogTest, OneBackPressClosesOnlyTheTopOfTwoPopUps) {
    GlobalVariables::currentScene = {"2.MainMenu"};
    // Help is opened second, so it is the later child and therefore the one on top.
    ASSERT_NE(Open<ExitPopUp>("ExitPopUp"), nullptr);
    ASSERT_NE(Open<HelpPopUp>("HelpPopUp"), nullptr);
    // Both popups hear this press. If Exit hears it first, it isn't on top and ignores it. If Help
    // hears it first, Help is already closing and Exit would now find itself on top; the
    // remembered frame number is what stops it from answering too.
    platform::Input::InjectBack();
    app->RunFor(0.6f);
    EXPECT_FALSE(Shown("HelpPopUp"));
    EXPECT_TRUE(Shown("ExitPopUp")) << "the one below waits for its own press";
    // This press falls in a later frame, with Help gone, so Exit is on top and may answer.
    platform::Input::InjectBack();
    app->RunFor(0.6f);
    EXPECT_FALSE(Shown("ExitPopUp"));
    EXPECT_EQ(share.QuitCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Exit confirmation.

TEST_F(DialogTest, ExitQuestionFollowsDepthAndCategory) {
    // At depth 1 the category makes no difference, as the first two rows show. Depth 2 asks about
    // the page only, and depth 3 also speaks of saving.
    struct Case {
        int depth;
        const char* category;
        const char* question;
    } cases[] = {
        {1, "Bucket", "Are you sure to exit from the App?"},
        {1, "Splash", "Are you sure to exit from the App?"},
        {2, "Splash", "Are you sure to exit from this page?"},
        {3, "Bucket", "Are you sure to save the Art & exit from this page?"},
        {3, "Pixel", "Are you sure to save the Art & exit from this page?"},
        {3, "Brush", "Are you sure to save the Art & exit from this page?"},
    };
    for (const Case& c : cases) {
        GlobalVariables::currentScene.assign(static_cast<size_t>(c.depth), "x");
        GlobalVariables::currentPaintCategory = c.category;
        auto* exit = Open<ExitPopUp>("ExitPopUp");
        ASSERT_NE(exit, nullptr);
        ASSERT_TRUE(exit->confirmationText) << "found by the name Text_Confirmation";
        EXPECT_EQ(exit->confirmationText->text, c.question) << "depth " << c.depth << " in " << c.category;
        // Destroyed outright rather than closed, which spares the half-second wait and asks for no
        // banner.
        platform::Destroy(exit->Owner());
        app->Step();
    }
}

TEST_F(DialogTest, YesOnTheMainMenuQuitsHalfASecondLater) {
    GlobalVariables::currentScene = {"2.MainMenu"};
    ASSERT_NE(Open<ExitPopUp>("ExitPopUp"), nullptr);
    Press("Button_Yes");
    // Checked at 0.45 s and again at 0.55 s, on either side of the half second.
    app->RunFor(0.45f);
    EXPECT_EQ(share.QuitCount(), 0);
    app->RunFor(0.1f);
    EXPECT_EQ(share.QuitCount(), 1) << "the popup's own destruction at 0.5 s must not cancel the quit";
    EXPECT_FALSE(SceneFader::canvasObject) << "no transition on the main menu";
}

TEST_F(DialogTest, YesDeeperGoesBackWithTheReturnFlagSet) {
    // The expected screen is the entry just below the top of each stack, since going back removes
    // exactly one entry.
    struct Case {
        std::vector<std::string> stack;
        const char* category;
        const char* backTo;
    } cases[] = {
        {{"2.MainMenu", "3.DrawingMenu", "5.Bucket"}, "Bucket", "3.DrawingMenu"},
        {{"2.MainMenu", "3.DrawingMenu", "6.Pixel"}, "Pixel", "3.DrawingMenu"},
        {{"2.MainMenu", "7.Splash"}, "Splash", "2.MainMenu"},  // Splash mode returns to the main menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        GlobalVariables::currentScene = c.stack;
        GlobalVariables::currentPaintCategory = c.category;
        // The previous pass left this set, so it is cleared to show that this press sets it.
        controller->isBackToDrawingMenu = false;
        ASSERT_NE(Open<ExitPopUp>("ExitPopUp"), nullptr);
        Press("Button_Yes");
        EXPECT_TRUE(controller->isBackToDrawingMenu);
        EXPECT_TRUE(GlobalVariables::isGoingBack);
        EXPECT_TRUE(SceneFader::canvasObject) << "the transition back has begun";
        // The flags are checked at the click itself, but the stack is looked at only after the
        // transition has had time to change screens. The longer run below lets the rest of it play
        // out before the next pass.
        app->RunFor(1.1f);
        EXPECT_EQ(GlobalVariables::TopScene(), c.backTo);
        EXPECT_EQ(GlobalVariables::currentScene.size(), c.stack.size() - 1);
        app->RunFor(2.0f);
        // Open and Shown search through this pointer, and the canvas it named belonged to the
        // screen just left. Without the new lookup the next pass would search the wrong one.
        canvas = platform::FindObject("Canvas");  // the real screen the move loaded
        ASSERT_NE(canvas, nullptr);
        app->Step();
    }
    EXPECT_EQ(share.QuitCount(), 0);
}

TEST_F(DialogTest, OnTheBucketScreenTheExitQuestionSavesAsSoonAsItOpens) {
    int saves = 0;
    // The hooks are given in the order clear, save; the clear one stays empty here. The counter
    // lives outside the loop, so one registration serves every case.
    ModeHooks::Register(PaintType::Bucket, {{}, [&] { ++saves; }});
    struct Case {
        int depth;
        // Both conditions are needed for a save: Bucket at depth 1 gives none, and neither does
        // Pixel at depth 3.
        const char* category;
        int saves;
    } cases[] = {{3, "Bucket", 1}, {1, "Bucket", 0}, {3, "Pixel", 0}, {2, "Splash", 0}};
    for (const Case& c : cases) {
        saves = 0;
        GlobalVariables::currentScene.assign(static_cast<size_t>(c.depth), "x");
        GlobalVariables::currentPaintCategory = c.category;
        ASSERT_NE(Open<ExitPopUp>("ExitPopUp"), nullptr);
        // Checked before any button is pressed, so the save can only have come from opening the
        // dialog.
        EXPECT_EQ(saves, c.saves) << "on opening, depth " << c.depth << " in " << c.category;
        Press("Button_No");
        app->RunFor(0.6f);
        EXPECT_EQ(saves, c.saves) << "No keeps the user on the screen with nothing more saved";
        EXPECT_EQ(GlobalVariables::currentScene.size(), static_cast<size_t>(c.depth));
    }
}

// ---------------------------------------------------------------------------------------------
// Clear confirmation.

TEST_F(DialogTest, YesClearsThePictureOfTheCurrentModeOnly) {
    std::vector<std::string> cleared;
    // Every mode gets a hook that writes down its own name, so comparing the whole list catches a
    // missing clear, a second one and one sent to the wrong mode. The type is captured by value
    // because the loop variable changes.
    for (PaintType t : kAllPaintTypes) ModeHooks::Register(t, {[&cleared, t] { cleared.emplace_back(PaintTypeName(t)); }, {}});
    for (const char* category : {"Brush", "Bucket", "Pixel", "Splash"}) {
        cleared.clear();
        GlobalVariables::currentScene = {"a", "b", "c"};
        GlobalVariables::currentPaintCategory = category;
        ASSERT_NE(Open<ClearPopUp>("ClearPopUp"), nullptr);
        Press("Button_Yes");
        // Checked straight after the click: the picture is cleared at once and does not wait for
        // the popup to finish closing.
        EXPECT_EQ(cleared, std::vector<std::string>{category});
        app->RunFor(0.6f);
        EXPECT_FALSE(Shown("ClearPopUp"));
    }
}

TEST_F(DialogTest, AnUnknownCategoryOnlyLogsAndThePopUpStillCloses) {
    int clears = 0;
    for (PaintType t : kAllPaintTypes) ModeHooks::Register(t, {[&] { ++clears; }, {}});
    // Besides an empty and an unknown name, these hold a real mode in the wrong case and one with
    // a trailing space, so a category must match its mode name exactly.
    for (const char* category : {"", "bucket", "Bucket ", "Crayon"}) {
        // Emptied on each pass, or the message from an earlier category would satisfy the check.
        app->Log().Clear();
        GlobalVariables::currentPaintCategory = category;
        ASSERT_NE(Open<ClearPopUp>("ClearPopUp"), nullptr);
        Press("Button_Yes");
        EXPECT_TRUE(app->Log().Contains("Can not parse string to enum")) << "category '" << category << "'";
        app->RunFor(0.6f);
        EXPECT_FALSE(Shown("ClearPopUp")) << "category '" << category << "'";
        EXPECT_FALSE(GlobalVariables::isPopUpOpen);
    }
    EXPECT_EQ(clears, 0);
}

TEST_F(DialogTest, AModeThatHasNotRegisteredSaysItHasNothingToClear) {
    // The test registers no hook itself and depends on Pixel having none at this point.
    GlobalVariables::currentPaintCategory = "Pixel";
    ASSERT_NE(Open<ClearPopUp>("ClearPopUp"), nullptr);
    Press("Button_Yes");
    EXPECT_TRUE(app->Log().Contains("Pixel mode is not registered: nothing to clear"));
}

// ---------------------------------------------------------------------------------------------
// Help pages: the real template, with its page list cut to the size each case needs.

struct HelpState {
    // Zero-based index of the page on show.
    int counter;
    // Whether each arrow can be pressed, not whether it is visible.
    bool prev;
    bool next;
    std::string text;
};

TEST_F(DialogTest, HelpPagesStepWithinTheirBounds) {
    // Opened without the helper, which would run the start-up frame; the page list must be cut
    // before that frame, where the popup settles its page count.
    controller->OpenPopUp("HelpPopUp");
    HelpPopUp* help = nullptr;
    for (platform::SceneObject* c : canvas->Children())
        if (c->name == "HelpPopUp") help = c->GetComponent<HelpPopUp>();
    ASSERT_NE(help, nullptr);
    ASSERT_GE(help->dataToLoad.size(), 3u) << "the template ships at least three pages";
    help->dataToLoad.resize(3);  // before its start-up frame
    app->Step();

    auto state = [&] {
        return HelpState{help->counter, help->prevButton->IsInteractable(), help->nextButton->IsInteractable(),
                         help->textInfo->text};
    };
    // Text and picture are compared with the list entry at the expected index, so an index that
    // moves without the page being redrawn is caught as well.
    auto expect = [&](const char* step, int counter, bool prev, bool next) {
        HelpState s = state();
        EXPECT_EQ(s.counter, counter) << step;
        EXPECT_EQ(s.prev, prev) << step << ": Previous";
        EXPECT_EQ(s.next, next) << step << ": Next";
        EXPECT_EQ(s.text, help->dataToLoad[static_cast<size_t>(counter)].infoText) << step;
        EXPECT_EQ(help->imageToShow->sprite, help->dataToLoad[static_cast<size_t>(counter)].imageSprite) << step;
    };
    EXPECT_EQ(help->dataCount, 3);
    // With three pages the arrows go from Next alone on page 0, to both on page 1, to Previous
    // alone on page 2, and back to both after one step back.
    expect("opened", 0, false, true);
    help->nextButton->onClick.Invoke();
    expect("next", 1, true, true);
    help->nextButton->onClick.Invoke();
    expect("next twice", 2, true, false);
    help->prevButton->onClick.Invoke();
    expect("then previous", 1, true, true);
}

// Each mode's screens show the pages written for that mode (the pixel pages tell of the long press
// and the number helper, the splash pages of neither undo nor sharing); the main menu shows the pages
// about the app. "Let's go" shows on the last page only and closes the popup.
TEST_F(DialogTest, HelpShowsThePagesOfTheModeAndLetsGoOnTheLastPage) {
    // The main menu goes with an empty mode, which its pages must carry too. The phrases are
    // matched as exact substrings, case included.
    struct Case {
        std::vector<std::string> scenes;
        const char* mode;
        std::vector<std::string> mentions, never;
    } cases[] = {
        {{"2.MainMenu"}, "", {"Pick a way to paint"}, {}},
        {{"2.MainMenu", "3.DrawingMenu", "5.Bucket"}, "Bucket", {"undo", "zoom"}, {"Pick a way to paint", "123"}},
        {{"2.MainMenu", "3.DrawingMenu", "6.Pixel"}, "Pixel", {"hold your finger", "123", "undo"}, {"Pick a way to paint"}},
        {{"2.MainMenu", "3.DrawingMenu", "4.Brush"}, "Brush", {"brush", "undo"}, {"Pick a way to paint", "123"}},
        {{"2.MainMenu", "7.Splash"}, "Splash", {"drips"}, {"Pick a way to paint", "undo", "share"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GlobalVariables::currentScene = c.scenes;
        GlobalVariables::currentPaintCategory = c.mode;
        auto* help = Open<HelpPopUp>("HelpPopUp");
        ASSERT_NE(help, nullptr);
        app->Step();
        // All pages are joined so that a phrase may stand on any one of them, while a forbidden
        // one must be on none. The line break between pages keeps a phrase from matching across
        // two of them.
        std::string all;
        for (const Helper& page : help->dataToLoad) {
            EXPECT_EQ(page.mode, c.mode) << page.infoText;
            all += page.infoText + "\n";
        }
        for (const std::string& m : c.mentions) EXPECT_NE(all.find(m), std::string::npos) << m << " in " << all;
        for (const std::string& m : c.never) EXPECT_EQ(all.find(m), std::string::npos) << m << " in " << all;
        ASSERT_TRUE(help->goButton);
        // Next is pressed on every page but the last, so three pages take two presses, and the
        // button must be hidden on pages 0 and 1 and shown on page 2.
        for (int page = 0; page < help->dataCount; ++page) {
            EXPECT_EQ(help->goButton->Owner()->ActiveInHierarchy(), page == help->dataCount - 1) << "page " << page;
            if (page < help->dataCount - 1) help->nextButton->onClick.Invoke();
        }
        help->goButton->onClick.Invoke();
        app->RunFor(0.6f);
        EXPECT_FALSE(Shown("HelpPopUp"));
    }
}

TEST_F(DialogTest, AHelpPopUpWithOnePageHasBothArrowsDisabledAndReopensOnPageZero) {
    controller->OpenPopUp("HelpPopUp");
    // A popup is placed as the last child of the canvas, so the newest one is at the end.
    HelpPopUp* help = canvas->Child(canvas->ChildCount() - 1)->GetComponent<HelpPopUp>();
    ASSERT_NE(help, nullptr);
    // With a single page, index 0 is both the first and the last, so neither arrow has anywhere to
    // go.
    help->dataToLoad.resize(1);
    app->Step();
    EXPECT_FALSE(help->prevButton->IsInteractable());
    EXPECT_FALSE(help->nextButton->IsInteractable());
    EXPECT_EQ(help->textInfo->text, help->dataToLoad[0].infoText);

    // Calls the shared close directly, so no button is involved and no banner rule is applied.
    help->OnCloseButtonClicked();
    app->RunFor(0.6f);
    auto* again = Open<HelpPopUp>("HelpPopUp");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->counter, 0);
    // Cutting the list above changed only that one popup; a new one has all its pages again, and
    // Next being enabled shows there is more than one.
    EXPECT_EQ(again->dataCount, static_cast<int>(again->dataToLoad.size())) << "the template's full page list";
    EXPECT_FALSE(again->prevButton->IsInteractable());
    EXPECT_TRUE(again->nextButton->IsInteractable());
}

// ---------------------------------------------------------------------------------------------
// Simple message, loading and internet popups.

TEST_F(DialogTest, TheSimpleMessageShowsTheTextPutAsideForIt) {
    // Must be set before opening, as the popup has taken its text by the end of its start-up
    // frame.
    GlobalVariables::popUpText = "Your picture was saved.";
    auto* p = Open<SimpleTextPopUp>("SimpleTextPopUp");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->textToShow);
    EXPECT_EQ(p->textToShow->text, "Your picture was saved.");
}

TEST_F(DialogTest, TheLoadingPopUpTurnsAtFiftyDegreesASecondAndItsRemovalAppliesTheBannerRule) {
    // Two entries make depth 2, where the banner may return in Bucket under the wider rule.
    GlobalVariables::currentScene = {"a", "b"};
    GlobalVariables::currentPaintCategory = "Bucket";
    ASSERT_NE(Open<PopUp>("LoadingPopUp"), nullptr);
    // The part that turns is the first child of the popup, not the popup itself.
    platform::SceneObject* spinner = canvas->Child(canvas->ChildCount() - 1)->Child(0);
    const float z0 = spinner->transform.localEulerAngles.z;
    app->RunFor(1.0f);
    // The tolerance of 2 degrees equals 0.04 s of turning at this speed, which leaves room for the
    // run not ending exactly on the second.
    EXPECT_NEAR(spinner->transform.localEulerAngles.z - z0, 50.0f, 2.0f);
    const int before = platform::Ads::Requests(platform::AdKind::Banner);
    // This removal bypasses ClosePopUp, the routine that clears the open flag, and no close button
    // is pressed, so the banner request has to come from the removal itself.
    GlobalVariables::DestroyObjectWithTag("LoadingPopUp");
    app->Step();
    EXPECT_FALSE(Shown("LoadingPopUp"));
    EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Banner) - before, 1);
    EXPECT_TRUE(GlobalVariables::isPopUpOpen) << "removal by tag leaves the flag set";
}

TEST_F(DialogTest, ARetrySuccessReopensThePopUpThatNeededTheNetwork) {
    // The success action alone: the check itself is GameController's and has its own tests.
    GlobalVariables::lastPopUp = "SimpleTextPopUp";
    // The spinner is put up first because the success action is expected to take it down as well
    // as open the remembered popup.
    ASSERT_NE(Open<PopUp>("LoadingPopUp"), nullptr);
    InternetPopUp::OnSuccessInternetCheck();
    app->Step();
    EXPECT_TRUE(GlobalVariables::isInternetAvailable);
    EXPECT_FALSE(Shown("LoadingPopUp"));
    EXPECT_TRUE(Shown("SimpleTextPopUp"));
}

TEST(DestroyObjectWithTag, AnUndeclaredTagIsAWarningAndNoMatchIsNothing) {
    auto app = testing::StartApp();
    ASSERT_TRUE(app->Ok());
    // Name and tag differ on purpose: the object is found by its name while the calls below act on
    // its tag.
    platform::SceneObject* tagged = platform::CreateObject("Spinner");
    tagged->tag = "LoadingPopUp";
    GlobalVariables::DestroyObjectWithTag("NotATag");
    EXPECT_TRUE(app->Log().Contains("Can not find Object with tag - "));
    GlobalVariables::DestroyObjectWithTag("PopUp");  // declared, nobody carries it
    app->Step();
    // Still there after both calls, so neither a tag that isn't declared nor one that nobody
    // carries removes an unrelated object.
    EXPECT_NE(platform::FindObject("Spinner"), nullptr);
    GlobalVariables::DestroyObjectWithTag("LoadingPopUp");
    app->Step();
    EXPECT_EQ(platform::FindObject("Spinner"), nullptr);
}

}  // namespace
}  // namespace huebloom
