/*
 * Plays a record into a texture, lets the user steer it, and exports it as an animation to share.
 * Show leaves the replay in `pending`, and OnStart takes it from there. From then on `seconds_` is
 * the one position: OnUpdate advances it, Scrub and TogglePlay move it, and ShowCurrent turns it
 * into steps and uploads the rows that changed. An export works on its own ReplayFrames, so
 * playback does not disturb it, and it ends in Exported, which hands the bytes to the share sheet.
 */
#include "shell/ReplayPopUp.h"

#include <algorithm>
#include <string>
#include <variant>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/media/animation.h"
#include "platform/services/share.h"
#include "platform/ui/progressbar.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/GrownUpsGate.h"
#include "shell/ReplayFrames.h"
#include "shell/ShareNotice.h"

namespace huebloom {

namespace {

// What the next popup plays: Show is called by a screen, the popup starts a frame later.
struct PendingReplay {
    ReplayRecord record;
    std::shared_ptr<platform::Sprite> outline;
    ReplayPopUp::Cells cells = ReplayPopUp::Cells::Smooth;
};
// Holds one replay at most: a second Show before the popup starts replaces the first.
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
        .Field("exportButton", &ReplayPopUp::exportButton)
        .Field("exportGifButton", &ReplayPopUp::exportGifButton)
        .Field("exportArea", &ReplayPopUp::exportArea)
        .Field("exportBarArea", &ReplayPopUp::exportBarArea)
        .Method("TogglePlay", &ReplayPopUp::TogglePlay);
}

void ReplayPopUp::Show(ReplayRecord record, std::shared_ptr<platform::Sprite> outlineSprite, Cells cells) {
    GameController* controller = GameController::Instance.Get();
    // Returning before `pending` is set keeps a later popup from playing a replay left over from
    // this call.
    if (!controller) {
        platform::LogError("The replay cannot open: there is no game controller to open popups");
        return;
    }
    // Must be filled before OpenPopUp, since OnStart finds its record here.
    pending = PendingReplay{std::move(record), std::move(outlineSprite), cells};
    controller->OpenPopUp(kPopUpName);
}

void ReplayPopUp::OnCreate() { Instance = this; }

void ReplayPopUp::OnDestroy() {
    // A newer popup may have taken Instance already; this one clears it just when it still points
    // here.
    if (Instance.Get() == this) Instance = {};
}

// The buttons are bound before the replay is looked for. TogglePlay, Scrub and Export return early
// while there is no player or record, so a tap on a popup with nothing to play does nothing.
void ReplayPopUp::OnStart() {
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
    BindButton(playButton, [this] { TogglePlay(); });
    BindButton(speed1Button, [this] { SetSpeed(1); });
    BindButton(speed4Button, [this] { SetSpeed(4); });
    BindButton(speed16Button, [this] { SetSpeed(16); });
    BindButton(exportButton, [this] { Export(); });
    BindButton(exportGifButton, [this] { Export(platform::AnimationFormat::Gif); });
    if (platform::SceneObject* area = exportArea.Get()) area->SetActive(false);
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
    // The player takes the record by move below, so the export's copy has to be made first.
    record_ = replay.record;
    cells_ = replay.cells;
    outline_ = replay.outline ? replay.outline->texture : nullptr;
    player_.emplace(std::move(replay.record));
    platform::LogInfo("Replaying " + std::to_string(player_->StepCount()) + " steps in " +
                      std::to_string(static_cast<int>(player_->Duration())) + " s");
    texture_ = std::make_shared<platform::Texture2D>(player_->Width(), player_->Height());
    texture_->name = "Replay";
    texture_->filterMode = replay.cells == Cells::Sharp ? platform::FilterMode::Point : platform::FilterMode::Bilinear;
    // The whole page is uploaded because the texture is new: at second 0 no step has been applied,
    // so ShowSteps reports no changed rows and a partial upload would send nothing.
    ShowCurrent(true);
    if (platform::Image* image = picture.Get()) {
        image->SetSprite(platform::Sprite::Create(texture_));
        // A bucket page is opaque paper: drawn without blending, the frame's largest picture costs a plain copy.
        if (replay.cells != Cells::Sharp) {
            auto opaque = std::make_shared<platform::Material>(platform::MaterialKind::Sprite, "ReplayPage");
            opaque->blend = platform::BlendMode::Opaque;
            opaque->SetMainTexture(texture_);
            image->material = std::move(opaque);
        }
    }
    if (platform::Image* image = outline.Get()) {
        if (replay.outline) image->SetSprite(replay.outline);
        else image->Owner()->SetActive(false);
    }
    ShowPlayState();
    ShowSpeeds();
}

// Brings the texture to the page at `seconds_`. A frame that falls between two steps changes no
// rows and returns without an upload. The row range is inclusive, so rows 3 to 5 are 5 - 3 + 1 = 3
// rows.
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
        // At x16 a frame of 0.02 s moves the replay on by 0.32 s, which may apply several steps at
        // once.
        seconds_ += platform::Time::deltaTime() * static_cast<float>(speed_);
        if (seconds_ >= player_->Duration()) {
            // Set to exactly the duration, at which StepsAt gives the full step count and
            // TogglePlay knows that the replay is at its end.
            seconds_ = player_->Duration();
            playing_ = false;
            platform::LogInfo("The replay has reached its last step");
            ShowPlayState();
        }
    }
    ShowCurrent(false);
    // Set without notifying, or the slider's listener would call Scrub for a move the user did not
    // make. The duration is at least 10 s, so the division holds for an empty record too.
    if (platform::Slider* s = scrubber.Get()) s->SetValueWithoutNotify(seconds_ / player_->Duration());
}

void ReplayPopUp::TogglePlay() {
    if (!player_) return;
    // Play at the end starts again from the blank page.
    if (!playing_ && seconds_ >= player_->Duration()) seconds_ = 0;
    playing_ = !playing_;
    ShowPlayState();
}

// The speed buttons give 1, 4 and 16; another value in the range plays at that speed but leaves
// all three buttons faded.
void ReplayPopUp::SetSpeed(int speed) {
    speed_ = std::clamp(speed, 1, 16);
    ShowSpeeds();
}

// Leaves `playing_` alone: a playing replay goes on from the new place, a paused one stays paused
// there.
void ReplayPopUp::Scrub(float fraction) {
    if (!player_) return;
    seconds_ = std::clamp(fraction, 0.0f, 1.0f) * player_->Duration();
    ShowCurrent(false);
}

// The button shows what a tap will do: the pause picture while playing, the play picture while
// paused.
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
        // Only the alpha is replaced, so each button keeps its own tint.
        platform::Color c = image->color;
        c.a = speed == speed_ ? 1.0f : kUnchosenAlpha;
        image->SetColor(c);
    }
}

void ReplayPopUp::Export(platform::AnimationFormat format) {
    if (!record_ || exporting_) return;
    // The gate is given a call back into Export with the same format, which goes through the
    // checks above again.
    if (!GrownUpsGate::Allows(this, [this, format] { Export(format); })) return;
    PlayClickIfSoundOn();
    platform::SceneObject* area = exportArea.Get();
    if (area) area->SetActive(true);
    // The bar goes into the bar area where one is bound, else straight into the export area.
    platform::ProgressBar* bar = platform::ProgressBar::AddTo(exportBarArea ? exportBarArea.Get() : area);
    if (!bar) {
        if (area) area->SetActive(false);
        return;
    }
    platform::AnimationExportSettings settings;
    settings.format = format;
    // Kept for Exported, which picks the file name by it.
    exportFormat_ = format;
    // Cells are exported whole: each as a square of pixels, the picture as large as the limit allows.
    const int longSide = std::max({record_->width, record_->height, 1});
    // A whole factor keeps all cells the same size: with a limit of 640, a page of 50 x 30 cells
    // gets 640 / 50 = 12 and is exported at 600 x 360. A page already longer than the limit gets
    // 1.
    const int scale = cells_ == Cells::Sharp ? std::max(1, settings.limits.longSide / longSide) : 1;
    auto frames = std::make_shared<ReplayFrames>(*record_, outline_.get(), scale);
    // Set before Track, so that Exported is what changes it last, even if the result came during
    // that call.
    exporting_ = true;
    platform::LogInfo("Exporting the replay: " + std::to_string(frames->FrameCount()) + " frames");
    // The callback holds a Ref instead of `this`, so a result that comes after the popup has gone
    // is dropped.
    bar->Track(std::make_unique<platform::AnimationExportJob>(std::move(frames), settings),
               [self = platform::Ref<ReplayPopUp>(this)](const platform::Outcome<platform::AnimationExported>& result) {
                   if (ReplayPopUp* p = self.Get()) p->Exported(result);
               });
}

void ReplayPopUp::Exported(const platform::Outcome<platform::AnimationExported>& result) {
    exporting_ = false;
    // Every child of the bar area is destroyed, so nothing lasting may be placed in it. The loop
    // runs from the last child down, so a removal does not shift those still to come.
    if (platform::SceneObject* area = exportArea.Get()) {
        // The bar goes with its area's next export; the one that finished is not shown again.
        if (platform::SceneObject* bars = exportBarArea ? exportBarArea.Get() : area)
            for (int i = bars->ChildCount() - 1; i >= 0; --i) platform::Destroy(bars->Child(i));
        area->SetActive(false);
    }
    // A cancelled export comes back as a failure too, but is logged as information and not as an
    // error.
    if (!result) {
        if (result.cancelled) platform::LogInfo("The replay export was cancelled");
        else platform::LogError("The replay could not be exported: " + result.error);
        return;
    }
    platform::LogInfo("The replay was exported: " + std::to_string(result.frames) + " frames, " + std::to_string(result.width) +
                      " x " + std::to_string(result.height) + ", " + std::to_string(result.bytes.size()) + " bytes");
    platform::ShareRequest request;
    request.files.push_back(
        {exportFormat_ == platform::AnimationFormat::Gif ? kGifExportFileName : kExportFileName, result.bytes});
    // Logged before the share sheet is asked, so the click counts even when sharing fails.
    AnalyticsEvents::LogShareClick(GlobalVariables::currentPaintCategory);
    platform::ShareResult shared = platform::Share(request);
    if (!shared) platform::LogError("Sharing the replay failed: " + shared.error);
    ShareNotice::Show(shared);
}

}  // namespace huebloom
