/*
 * Holds an action back until a sum is answered. Allows either lets the caller go on or stores its
 * action and opens the popup; each key press then goes to OnKey, which compares after two digits
 * and, on the right answer, closes the popup and runs the stored action. That action is expected
 * to call Allows again, which returns true while it runs. There is one waiting slot for the whole
 * process, without a lock, so a new request replaces the one before it.
 */
#include "shell/GrownUpsGate.h"

#include <array>
#include <random>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/services/buildconfig.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"

namespace huebloom {
namespace {

struct Pending {
    platform::Ref<platform::Component> owner;
    // Tells a request made without an owner from one whose owner has since been destroyed: the
    // reference is empty in both cases, but only the second must drop the action.
    bool hasOwner = false;
    std::function<void()> action;
    bool passing = false;
};

Pending& PendingAction() {
    static Pending pending;
    return pending;
}

// Used for one question: Ask clears it, so the question after that is random again unless a new
// seed is set.
std::optional<uint32_t>& NextSeed() {
    static std::optional<uint32_t> seed;
    return seed;
}

constexpr std::array<const char*, 10> kWords = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

}  // namespace

bool GrownUpsGate::Enabled() {
    return platform::StoredSettings::GetInt(kSettingKey, platform::buildconfig::kKidsBuild ? 1 : 0) != 0;
}

void GrownUpsGate::SetEnabled(bool on) { platform::StoredSettings::SetInt(kSettingKey, on ? 1 : 0); }

bool GrownUpsGate::Allows(platform::Component* owner, std::function<void()> again) {
    Pending& pending = PendingAction();
    if (!Enabled() || pending.passing) return true;
    if (!GameController::Instance) {
        // Without the controller no gate can be shown, and an unguarded way out is not taken.
        platform::LogError("Grown-ups' gate: no GameController to ask with; nothing is opened");
        return false;
    }
    pending.owner = owner;
    pending.hasOwner = owner != nullptr;
    pending.action = std::move(again);
    GameController::Instance->OpenPopUp(kPopUpName);
    return false;
}

std::pair<int, int> GrownUpsGate::QuestionFor(uint32_t seed) {
    // The same seed gives the same pair, so the gate keeps just the seed and works out both the
    // text and the expected sum from it.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> number(6, 9);
    int a = number(random);
    int b = number(random);
    return {a, b};
}

std::string GrownUpsGate::QuestionText(uint32_t seed) {
    auto [a, b] = QuestionFor(seed);
    return std::string("What is ") + kWords[static_cast<size_t>(a)] + " plus " + kWords[static_cast<size_t>(b)] + "?";
}

void GrownUpsGate::SetNextSeedForTesting(uint32_t seed) { NextSeed() = seed; }

void GrownUpsGate::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("question", &GrownUpsGate::question)
        .Field("answer", &GrownUpsGate::answer)
        .Field("closeButton", &GrownUpsGate::closeButton)
        .Field("keys", &GrownUpsGate::keys)
        .Method("OnKey", &GrownUpsGate::OnKey);
}

void GrownUpsGate::OnStart() {
    if (keys.size() != 10) platform::LogError("Grown-ups' gate '" + Owner()->Path() + "' needs ten keys");
    for (size_t d = 0; d < keys.size(); ++d) BindButton(keys[d], [this, d] { OnKey(static_cast<int>(d)); });
    // Closing it is a failed gate: the waiting action is dropped.
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
    if (closeButton) closeButton->onClick.AddListener([] { PendingAction() = Pending{}; });
    Ask();
}

void GrownUpsGate::Ask() {
    if (NextSeed()) {
        seed_ = *NextSeed();
        NextSeed().reset();
    } else {
        seed_ = std::random_device{}();
    }
    // A new question clears the digits but not wrong_, so wrong answers add up across questions.
    typed_.clear();
    if (question) question->SetText(QuestionText(seed_));
    if (answer) answer->SetText("_ _");
}

void GrownUpsGate::OnKey(int digit) {
    if (IsClosing() || digit < 0 || digit > 9) return;
    PlayClickIfSoundOn();
    typed_ += static_cast<char>('0' + digit);
    if (answer) answer->SetText(typed_.size() == 1 ? typed_ + " _" : typed_);
    // For seven plus eight, "1" shows as "1 _" and waits here; "5" makes "15", which is compared
    // with the sum.
    if (typed_.size() < 2) return;

    auto [a, b] = QuestionFor(seed_);
    if (std::stoi(typed_) != a + b) {
        if (++wrong_ >= kTries) {
            PendingAction() = Pending{};
            OnCloseButtonClicked();
            return;
        }
        Ask();
        return;
    }
    // Taken out of the slot before closing, so the action runs from this local copy and is no
    // longer waiting.
    Pending pending = std::exchange(PendingAction(), Pending{});
    OnCloseButtonClicked();
    if (!pending.action || (pending.hasOwner && !pending.owner)) return;
    // Set just for the length of the call. If the action puts off its own call to Allows until
    // later, the gate asks again.
    PendingAction().passing = true;
    pending.action();
    PendingAction().passing = false;
}

}  // namespace huebloom
