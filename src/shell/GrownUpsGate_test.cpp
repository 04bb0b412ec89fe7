/*
 * Tries to get past the gate from each guarded control. One table lists the controls, with how to
 * start each and how to tell that it went through; another lists the attempts that must fail. The
 * parameterised test takes one control per instance, runs all the failing attempts against it and
 * then gives the right answer. A fixed seed makes the question known, and a recorder collects
 * shares and opened pages. The remaining tests cover the gate switched off, the range of the sums
 * and the privacy text.
 */
#include "shell/GrownUpsGate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/storage.h"
#include "platform/input/input.h"
#include "platform/services/share.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/PrivacyPopUp.h"
#include "shell/RateUsPopUp.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

// The tests work out their answers from QuestionFor, so they do not depend on which pair this seed
// gives.
constexpr uint32_t kSeed = 7;

// The main menu with the gate switched on, and the ways a child might press at it.
class GrownUpsGateTest : public ::testing::Test {
public:
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        // Allows needs a controller to open the gate: without one it logs an error and refuses,
        // and no question would appear.
        testing::MakeGameController();
        GlobalVariables::currentScene = {"2.MainMenu"};
        app->LoadScene("2.MainMenu");
        app->Step();
        GrownUpsGate::SetEnabled(true);
    }
    // Looked up afresh on each call, because the gate can close itself between two key presses;
    // one that is being destroyed counts as gone.
    GrownUpsGate* Gate() {
        platform::SceneObject* o = platform::FindObject(GrownUpsGate::kPopUpName);
        return o && !o->IsDestroying() ? o->GetComponent<GrownUpsGate>() : nullptr;
    }
    void Type(const std::string& digits) {
        for (char c : digits) {
            GrownUpsGate* gate = Gate();
            // A fatal failure leaves Type but not the test that called it, so the checks after the
            // call still run.
            ASSERT_NE(gate, nullptr) << "the gate is gone before '" << c << "'";
            gate->keys[static_cast<size_t>(c - '0')]->onClick.Invoke();
            app->Step();
        }
    }
    // Whatever a control left open (the gate, the privacy page, rate-us) goes before the next try.
    void CloseEveryPopUp() {
        // Limited to four passes, so a popup that stays on top after its close call cannot keep
        // the loop going for ever.
        for (int i = 0; i < 4 && PopUp::TopOpen(); ++i) PopUp::TopOpen()->OnCloseButtonClicked();
        // Longer than the half second a closing popup takes.
        app->RunFor(0.6f);
    }
    static std::string RightAnswer() {
        auto [a, b] = GrownUpsGate::QuestionFor(kSeed);
        return std::to_string(a + b);
    }
    static std::string WrongAnswer() {
        auto [a, b] = GrownUpsGate::QuestionFor(kSeed);
        // Always two digits, so that it is really compared, and never the sum: 12 normally, 13
        // when the question is six plus six.
        return std::to_string(a + b == 12 ? 13 : 12);
    }

    std::unique_ptr<platform::testing::HeadlessApp> app;
    platform::ShareRecorder share;
};

// Every way out of the app that the gate guards, started as the user starts it, and whether it
// has happened.
struct Guarded {
    const char* name;
    std::function<void(GrownUpsGateTest&)> start;
    // Two controls are judged by what the recorder holds; switching the gate off is judged by the
    // stored setting and ignores the argument.
    std::function<bool(const platform::ShareRecorder&)> happened;
};

std::vector<Guarded> GuardedControls() {
    return {
        {"the share-app heart",
         [](GrownUpsGateTest&) { GlobalVariables::FindObjectWithComponent<platform::Button>("Button_ShareApp")->Press(); },
         [](const platform::ShareRecorder& s) { return s.Shares().size() == 1; }},
        {"rate-us' store page",
         [](GrownUpsGateTest& t) {
             GlobalVariables::rateUsOpen = "Setting";
             GameController::Instance->OpenPopUp("RateUsPopUp");
             t.app->Step();
             platform::FindObject("RateUsPopUp")->GetComponent<RateUsPopUp>()->OnRateUsClicked();
         },
         [](const platform::ShareRecorder& s) { return s.OpenedUrls().size() == 1; }},
        {"switching the gate off",
         [](GrownUpsGateTest& t) {
             // Switching off is the guarded direction; switching on asks nothing, as a later test
             // checks.
             GameController::Instance->OpenPopUp(PrivacyPopUp::kPopUpName);
             t.app->Step();
             platform::FindObject(PrivacyPopUp::kPopUpName)->GetComponent<PrivacyPopUp>()->OnGateButtonClicked();
         },
         [](const platform::ShareRecorder&) { return !GrownUpsGate::Enabled(); }},
    };
}

// What a child does at the gate: none of it lets anything through.
struct Attempt {
    const char* name;
    std::function<void(GrownUpsGateTest&)> act;
};

// The single digit matters as a case of its own: the gate compares nothing until a second one is
// typed, so it is left open with the action still waiting.
std::vector<Attempt> FailedAttempts() {
    return {
        {"one digit", [](GrownUpsGateTest& t) { t.Type("1"); }},
        {"a wrong answer", [](GrownUpsGateTest& t) { t.Type(GrownUpsGateTest::WrongAnswer()); }},
        {"three wrong answers close it",
         [](GrownUpsGateTest& t) {
             for (int i = 0; i < GrownUpsGate::kTries; ++i) {
                 // Set before typing, because the second wrong digit draws the next question at
                 // once and uses the seed up. With a random question the answer worked out for
                 // kSeed might happen to be right.
                 GrownUpsGate::SetNextSeedForTesting(kSeed);
                 t.Type(GrownUpsGateTest::WrongAnswer());
             }
             t.app->RunFor(0.6f);
             EXPECT_EQ(t.Gate(), nullptr);
         }},
        {"its close button",
         [](GrownUpsGateTest& t) {
             t.Gate()->closeButton->onClick.Invoke();
             t.app->RunFor(0.6f);
         }},
        {"the back key",
         [](GrownUpsGateTest& t) {
             platform::Input::InjectBack();
             t.app->Step();
             t.app->RunFor(0.6f);
         }},
    };
}

// The parameter is an index into GuardedControls().
class GuardedControlTest : public GrownUpsGateTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(GuardedControlTest, NothingGetsPastTheGateButTheRightAnswer) {
    {
        // Copied, because the table is a temporary that is gone at the end of this statement.
        const Guarded control = GuardedControls()[GetParam()];
        for (const Attempt& attempt : FailedAttempts()) {
            SCOPED_TRACE(std::string(control.name) + ", " + attempt.name);
            // Put back on each pass, since one of the controls exists to switch it off; clearing
            // the recorder likewise makes the counts start from zero.
            GrownUpsGate::SetEnabled(true);
            share.Clear();
            // Has to come before the control is started, because the gate draws its question when
            // it starts.
            GrownUpsGate::SetNextSeedForTesting(kSeed);
            control.start(*this);
            app->Step();
            ASSERT_NE(Gate(), nullptr) << "the gate opens first";
            EXPECT_EQ(Gate()->question->text, GrownUpsGate::QuestionText(kSeed));
            attempt.act(*this);
            EXPECT_FALSE(control.happened(share));
            CloseEveryPopUp();
            // Checked a second time to catch an action that closing the gate would set off.
            EXPECT_FALSE(control.happened(share)) << "not even after the gate closes";
        }
        SCOPED_TRACE(std::string(control.name) + ", the right answer");
        GrownUpsGate::SetEnabled(true);
        share.Clear();
        GrownUpsGate::SetNextSeedForTesting(kSeed);
        control.start(*this);
        app->Step();
        Type(RightAnswer());
        // No extra wait is needed: the action runs inside the press of the second digit.
        EXPECT_TRUE(control.happened(share));
        app->RunFor(0.6f);
        EXPECT_EQ(Gate(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, GuardedControlTest, ::testing::Range<size_t>(0, GuardedControls().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "the share-app heart" becomes "theshareappheart".
                             std::string name;
                             for (char c : std::string(GuardedControls()[info.param].name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST_F(GrownUpsGateTest, SwitchedOffItAsksNothingAndSwitchingItOnIsFree) {
    GrownUpsGate::SetEnabled(false);
    GlobalVariables::FindObjectWithComponent<platform::Button>("Button_ShareApp")->Press();
    app->Step();
    EXPECT_EQ(Gate(), nullptr);
    EXPECT_EQ(share.Shares().size(), 1u);

    GameController::Instance->OpenPopUp(PrivacyPopUp::kPopUpName);
    app->Step();
    auto* privacy = platform::FindObject(PrivacyPopUp::kPopUpName)->GetComponent<PrivacyPopUp>();
    EXPECT_EQ(privacy->gateLabel->text, PrivacyPopUp::GateLabelText(false));
    // With the gate off Allows returns true at once, so this one press changes the setting and the
    // label without a question.
    privacy->OnGateButtonClicked();
    app->Step();
    EXPECT_EQ(Gate(), nullptr);
    EXPECT_TRUE(GrownUpsGate::Enabled());
    EXPECT_EQ(privacy->gateLabel->text, PrivacyPopUp::GateLabelText(true));
    EXPECT_EQ(platform::StoredSettings::GetInt(GrownUpsGate::kSettingKey), 1) << "kept in the stored settings";
}

TEST(GrownUpsGateQuestion, IsASumInWordsWithATwoDigitAnswer) {
    // The bounds are six plus six and nine plus nine, so the answer has two digits for each seed
    // tried.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        auto [a, b] = GrownUpsGate::QuestionFor(seed);
        ASSERT_GE(a + b, 12);
        ASSERT_LE(a + b, 18);
        std::string text = GrownUpsGate::QuestionText(seed);
        // The numbers must be spelled out: digits in the question could be matched to the keypad
        // without reading.
        ASSERT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;
    }
    EXPECT_EQ(GrownUpsGate::QuestionText(kSeed), GrownUpsGate::QuestionText(kSeed));
}

TEST(PrivacyPage, SaysNothingIsSentWhenNoAddressIsConfigured) {
    // Looks for two phrases instead of the whole text, so the wording around them may change.
    std::string body = PrivacyPopUp::BodyText();
    EXPECT_NE(body.find("kept only on this device"), std::string::npos);
    EXPECT_NE(body.find("Nothing is sent anywhere."), std::string::npos) << body;
}

}  // namespace
}  // namespace huebloom
