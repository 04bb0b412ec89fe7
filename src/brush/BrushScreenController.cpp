/*
 * Connects the brush screen's controls to the page canvas and the drawing tool, which hold the
 * page and the brush settings. Buttons and shortcuts meet in the same undo and redo methods, while
 * brush and size choices go to the tool and are then read back to set the slider and the marks.
 * Enabling subscribes to banner and shortcut events and disabling ends both, so the two must stay
 * paired. The object references may be unset, and each use checks them first.
 */
#include "brush/BrushScreenController.h"

#include <algorithm>

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/undostack.h"
#include "platform/services/ads.h"
#include "platform/render/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/uilayer.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/ButtonSound.h"
#include "shell/GlobalVariables.h"
#include "shell/GrownUpsGate.h"
#include "shell/SaveKeeper.h"
#include "shell/ShareNotice.h"

namespace huebloom {

platform::Ref<BrushScreenController> BrushScreenController::Instance;

void BrushScreenController::Describe(platform::Fields& f) {
    f.Field("canvas", &BrushScreenController::canvas)
        .Field("drawingTool", &BrushScreenController::drawingTool)
        .Field("sizeSlider", &BrushScreenController::sizeSlider)
        .Field("brushButtons", &BrushScreenController::brushButtons)
        .Field("bannerLiftedControls", &BrushScreenController::bannerLiftedControls)
        .Field("bannerLiftedArea", &BrushScreenController::bannerLiftedArea)
        .Method("Undo", &BrushScreenController::Undo)
        .Method("Redo", &BrushScreenController::Redo)
        .Method("SelectBrush", &BrushScreenController::SelectBrush)
        .Method("OnSizeChanged", &BrushScreenController::OnSizeChanged)
        .Method("ShareArtWork", &BrushScreenController::ShareArtWork);
}

void BrushScreenController::OnCreate() { Instance = this; }

void BrushScreenController::OnEnable() {
    if (ButtonSound::isSoundOn) {
        if (AudioManager* audio = AudioManager::Instance.Get()) StartRoutine(audio->ChangeMusic(kMusicDelay));
    }
    // The callback holds a Ref and looks it up on each call, so a banner event that finds no
    // controller does nothing.
    platform::Ref<BrushScreenController> self(this);
    bannerSubscription_ = platform::Ads::SubscribeBannerLoaded([self](bool) {
        if (BrushScreenController* c = self.Get()) c->LiftOverBanner();
    });
    undoKeys_ = platform::UndoKeys::Listen(*this, [this](platform::UndoCommand c) {
        // Only the shortcuts are held back while a popup is open; a direct call to Undo or Redo
        // does not pass this check.
        if (GlobalVariables::isPopUpOpen) return;
        if (c == platform::UndoCommand::Undo) Undo();
        else Redo();
    });
}

void BrushScreenController::OnDisable() {
    platform::Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    platform::UndoKeys::StopListening(undoKeys_);
    // Leaving is the next chance for a save that failed; only once the page's own writes are done,
    // or a kept older copy could land over a newer page.
    platform::BrushPageCanvas* page = canvas.Get();
    // With no canvas there is no write to wait for, so the retry runs at once. If the exit wait
    // ends with writes unfinished, the retry is skipped.
    if (!page || page->FinishSaves(platform::BrushPageCanvas::ExitWait())) SaveKeeper::RetryPending();
}

// Computes positions from the kept originals, so repeated banner events do not add up, and a
// hidden banner (lift 0) puts everything back.
void BrushScreenController::LiftOverBanner() {
    platform::UiRect* controls = bannerLiftedControls ? bannerLiftedControls->Rect() : nullptr;
    platform::UiRect* area = bannerLiftedArea ? bannerLiftedArea->Rect() : nullptr;
    // Offsets are read on the first call only, since later ones may already include a lift.
    if (!originalsKept_) {
        originalsKept_ = true;
        if (controls) controlsMin_ = controls->OffsetMin(), controlsMax_ = controls->OffsetMax();
        if (area) areaMin_ = area->OffsetMin();
    }
    float lift = 0;
    if (platform::Ads::HouseBannerVisible()) {
        const auto* layer = bannerLiftedControls ? bannerLiftedControls->GetComponentInParent<platform::UiLayer>() : nullptr;
        // Turns the banner's pixel height into layer units: 100 pixels at scale 2 lift by 50. The
        // floor keeps a zero scale from dividing by zero.
        const float scale = layer ? std::max(layer->EffectiveScaleFactor(), 1e-3f) : 1.f;
        lift = platform::Ads::HouseBanner(platform::Screen::width(), platform::Screen::height()).height / scale;
    }
    if (controls) controls->SetOffsets(controlsMin_ + platform::Vector2(0, lift), controlsMax_ + platform::Vector2(0, lift));
    // Only the lower edge moves, so the area gets shorter instead of sliding up like the controls.
    if (area) area->SetOffsets(areaMin_ + platform::Vector2(0, lift), area->OffsetMax());
}

void BrushScreenController::OnStart() {
    platform::Ads::RequestInterstitial();
    StartRoutine(ShowBanner());
    // Called directly so that the layout does not depend on a later banner event.
    LiftOverBanner();
    if (platform::BrushConfiguration* tool = drawingTool.Get()) {
        // A size of zero or less means none is set, so choosing the current kind again fills it in
        // before the slider reads it.
        if (tool->size <= 0) tool->SetBrush(tool->Kind());
        if (platform::Slider* slider = sizeSlider.Get()) slider->SetValueWithoutNotify(tool->SizeFraction());
    }
    ShowSelectedBrush();
}

platform::Routine BrushScreenController::ShowBanner() {
    co_await platform::WaitForSeconds(kBannerDelay);
    platform::Ads::ShowBanner();
}

// Asking the canvas each frame keeps the buttons right however its history changed.
void BrushScreenController::OnUpdate() {
    if (platform::BrushPageCanvas* c = canvas.Get()) buttons_.Show(c->CanUndo(), c->CanRedo());
}

void BrushScreenController::Undo() {
    if (platform::BrushPageCanvas* c = canvas.Get()) c->Undo();
    PlayBrushClickIfSoundOn();
}

void BrushScreenController::Redo() {
    if (platform::BrushPageCanvas* c = canvas.Get()) c->Redo();
    PlayBrushClickIfSoundOn();
}

void BrushScreenController::SelectBrush(int kind) {
    PlayBrushClickIfSoundOn();
    const auto presets = platform::AllBrushPresets();
    // With four presets, 0 to 3 pass and 4 is logged, leaving the tool unchanged.
    if (kind < 0 || kind >= static_cast<int>(presets.size())) {
        platform::LogError("There is no brush number " + std::to_string(kind));
        return;
    }
    platform::BrushConfiguration* tool = drawingTool.Get();
    if (!tool) return;
    tool->SetBrush(presets[static_cast<size_t>(kind)].kind);
    // Set without notifying, so the new brush's size does not come back through OnSizeChanged.
    if (platform::Slider* slider = sizeSlider.Get()) slider->SetValueWithoutNotify(tool->SizeFraction());
    ShowSelectedBrush();
}

void BrushScreenController::ShowSelectedBrush() {
    platform::SceneObject* buttons = brushButtons.Get();
    platform::BrushConfiguration* tool = drawingTool.Get();
    if (!buttons || !tool) return;
    // Child i is the button of brush i; its first child marks the chosen one.
    for (int i = 0; i < buttons->ChildCount(); ++i) {
        platform::SceneObject* button = buttons->Child(i);
        // Every mark is set, not just the new one, which also clears the previous choice: for kind
        // 2, child 2's goes on and the rest off.
        if (button->ChildCount() > 0) button->Child(0)->SetActive(i == static_cast<int>(tool->Kind()));
    }
}

void BrushScreenController::OnSizeChanged(float fraction) {
    if (platform::BrushConfiguration* tool = drawingTool.Get()) tool->SetSizeFraction(fraction);
}

void BrushScreenController::ShareArtWork() {
    // When the gate holds the share back, the right answer calls this method again from the top,
    // so the click sound and the logged event wait until it is allowed.
    if (!GrownUpsGate::Allows(this, [this] { ShareArtWork(); })) return;
    PlayClickIfSoundOn();
    platform::BrushPageCanvas* c = canvas.Get();
    if (!c) {
        platform::LogError("The brush screen has no canvas to share");
        return;
    }
    std::optional<std::vector<uint8_t>> jpeg = c->ArtworkJpeg();
    if (!jpeg) {
        platform::LogError("The brush artwork could not be encoded");
        return;
    }
    // The request outlives one share, so the earlier picture is dropped first: a second share
    // still carries one Art.jpg, and files under other names stay.
    std::erase_if(shareRequest.files, [](const platform::ShareFile& f) { return f.name == kShareFileName; });
    shareRequest.files.push_back({kShareFileName, std::move(*jpeg)});
    // Logged before the share runs, so it counts the click whatever the result.
    AnalyticsEvents::LogShareClick(GlobalVariables::currentPaintCategory);
    platform::ShareResult shared = platform::Share(shareRequest);
    if (!shared) platform::LogError("Sharing the brush page failed: " + shared.error);
    ShareNotice::Show(shared);
}

}  // namespace huebloom
