// The grown-ups' gate: a question a young child cannot answer by tapping (a sum written in words,
// "seven plus eight", typed on a keypad of digits) standing in front of whatever leaves the app: a
// store page, the share sheet, and the privacy switches. It only asks; the guarded code runs again
// once the answer is right, and a wrong answer, a closed gate or a gate switched off changes nothing
// else. Children's builds start with it on; elsewhere it is a switch on the privacy page, so that a
// setting that does not ask for it behaves as before. Relies on PopUp, GameController's popups and
// the stored settings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/PopUp.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace huebloom {

class GrownUpsGate : public PopUp {
public:
    static constexpr const char* kPopUpName = "GrownUpsGatePopUp";
    static constexpr const char* kSettingKey = "grownUpsGate";
    // Wrong answers before the gate closes by itself.
    static constexpr int kTries = 3;

    platform::Ref<platform::Text> question;
    platform::Ref<platform::Text> answer;
    platform::Ref<platform::Button> closeButton;
    std::vector<platform::Ref<platform::Button>> keys;  // the digits 0 to 9, in order

    // True when the caller may go on now: the gate is off, or this is the call the passed gate makes.
    // Otherwise the gate opens and `again` runs once it is passed (not if `owner` is gone by then).
    static bool Allows(platform::Component* owner, std::function<void()> again);
    static bool Enabled();
    static void SetEnabled(bool on);

    // The two numbers asked for a seed, each from six to nine, so the answer always takes two
    // digits; and the words they are written in.
    static std::pair<int, int> QuestionFor(uint32_t seed);
    static std::string QuestionText(uint32_t seed);
    static void SetNextSeedForTesting(uint32_t seed);

    void OnKey(int digit);

    static void Describe(platform::Fields& f);
    void OnStart() override;

private:
    void Ask();

    uint32_t seed_ = 0;
    std::string typed_;
    int wrong_ = 0;
};

}  // namespace huebloom
