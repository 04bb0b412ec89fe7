#include "shell/ReplayPopUp.h"

#include <algorithm>
#include <string>
#include <variant>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "shell/GameController.h"

namespace huebloom {

namespace {

// What the next popup plays: Show is called by a screen, the popup starts a frame later.
struct PendingReplay {
    ReplayRecord record;
    std::shared_ptr<platform::Sprite> outline;
    ReplayPopUp::Cells cells = ReplayPopUp::Cells::Smooth;
};
std::optional<PendingReplay> pending;

// The speed buttons not chosen are shown faded.
constexpr float kUnchosenAlpha = 0.45f;

}  // namespace

platform::Ref<ReplayPopUp> ReplayPopUp::Instance;

void ReplayPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("picture", &ReplayPopUp::picture)
        .Field("outline", &ReplayPopUp::outline)
        .Field("scrubber", &ReplayPopUp::scrubber)
        .Field("playButton", &ReplayPopUp::playButton)
        .Field("playImage", &ReplayPopUp::playImage)
        .Field("playSprite", &ReplayPopUp::playSprite)
        .Field("pauseSprite", &ReplayPopUp::pauseSprite)
        .Field("speed1Button", &ReplayPopUp::speed1Button)
        .Field("speed4Button", &ReplayPopUp::speed4Button)
        .Field("speed16Button", &ReplayPopUp::speed16Button)
        .Field("closeButton", &ReplayPopUp::closeButton)
        .Method("TogglePlay", &ReplayPopUp::TogglePlay);
}

void ReplayPopUp::Show(ReplayRecord record, std::shared_ptr<platform::Sprite> outlineSprite, Cells cells) {
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        platform::LogError("The replay cannot open: there is no game controller to open popups");
        return;
    }
    pending = PendingReplay{std::move(record), std::move(outlineSprite), cells};
    controller->OpenPopUp(kPopUpName);
}

void ReplayPopUp::OnCreate() { Instance = this; }

void ReplayPopUp::OnDestroy() {
    if (Instance.Get() == this) Instance = {};
}

void ReplayPopUp::OnStart() {
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
    BindButton(playButton, [this] { TogglePlay(); });
    BindButton(speed1Button, [this] { SetSpeed(1); });
    BindButton(speed4Button, [this] { SetSpeed(4); });
    BindButton(speed16Button, [this] { SetSpeed(16); });
    if (platform::Slider* s = scrubber.Get()) {
        s->onValueChanged.AddListener([this](const platform::EventArg& arg) {
            if (const double* v = std::get_if<double>(&arg)) Scrub(static_cast<float>(*v));
        });
    }
    if (!pending) {
        platform::LogError("The replay popup opened with nothing to play");
        OnCloseButtonClicked();
        return;
    }
    PendingReplay replay = std::move(*pending);
    pending.reset();
    player_.emplace(std::move(replay.record));
    platform::LogInfo("Replaying " + std::to_string(player_->StepCount()) + " steps in " +
                      std::to_string(static_cast<int>(player_->Duration())) + " s");
    texture_ = std::make_shared<platform::Texture2D>(player_->Width(), player_->Height());
    texture_->name = "Replay";
    texture_->filterMode = replay.cells == Cells::Sharp ? platform::FilterMode::Point : platform::FilterMode::Bilinear;
    ShowCurrent(true);
    if (platform::Image* image = picture.Get()) image->SetSprite(platform::Sprite::Create(texture_));
    if (platform::Image* image = outline.Get()) {
        if (replay.outline) image->SetSprite(replay.outline);
        else image->Owner()->SetActive(false);
    }
    ShowPlayState();
    ShowSpeeds();
}

void ReplayPopUp::ShowCurrent(bool wholePage) {
    if (!player_ || !texture_) return;
    const ReplayRows rows = player_->ShowSteps(player_->StepsAt(seconds_));
    if (wholePage) texture_->LoadRawTextureData(player_->Pixels());
    else if (!rows.Empty()) texture_->LoadRawTextureRows(player_->Pixels(), rows.minRow, rows.maxRow - rows.minRow + 1);
    else return;
    texture_->Apply();
}

void ReplayPopUp::OnUpdate() {
    if (!player_ || IsClosing()) return;
    if (playing_) {
        seconds_ += platform::Time::deltaTime() * static_cast<float>(speed_);
        if (seconds_ >= player_->Duration()) {
            seconds_ = player_->Duration();
            playing_ = false;
            platform::LogInfo("The replay has reached its last step");
            ShowPlayState();
        }
    }
    ShowCurrent(false);
    if (platform::Slider* s = scrubber.Get()) s->SetValueWithoutNotify(seconds_ / player_->Duration());
}

void ReplayPopUp::TogglePlay() {
    if (!player_) return;
    // Play at the end starts again from the blank page.
    if (!playing_ && seconds_ >= player_->Duration()) seconds_ = 0;
    playing_ = !playing_;
    ShowPlayState();
}

void ReplayPopUp::SetSpeed(int speed) {
    speed_ = std::clamp(speed, 1, 16);
    ShowSpeeds();
}

void ReplayPopUp::Scrub(float fraction) {
    if (!player_) return;
    seconds_ = std::clamp(fraction, 0.0f, 1.0f) * player_->Duration();
    ShowCurrent(false);
}

void ReplayPopUp::ShowPlayState() {
    platform::Image* image = playImage.Get();
    const std::shared_ptr<platform::Sprite>& sprite = playing_ ? pauseSprite : playSprite;
    if (image && sprite) image->SetSprite(sprite);
}

void ReplayPopUp::ShowSpeeds() {
    const std::pair<int, platform::Ref<platform::Button>*> buttons[] = {
        {1, &speed1Button}, {4, &speed4Button}, {16, &speed16Button}};
    for (const auto& [speed, button] : buttons) {
        platform::Button* b = button->Get();
        platform::Image* image = b ? b->Owner()->GetComponent<platform::Image>() : nullptr;
        if (!image) continue;
        platform::Color c = image->color;
        c.a = speed == speed_ ? 1.0f : kUnchosenAlpha;
        image->SetColor(c);
    }
}

}  // namespace huebloom
