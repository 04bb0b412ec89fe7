// The replay popup: a saved picture builds up again from its starting page, at a pace that fits it
// into 10 to 20 seconds, with play and pause, a scrubber, speeds x1, x4 and x16, a close button
// (also the back key) and an export to share as an animation. Opened with a record by any screen through Show; the page's
// outline, when the mode has one, is laid over the colours. Relies on ReplayPlayer, ReplayFrames, PopUp, GameController, the UI
// toolkit's image, button, slider and progress bar, media/animation.h and the share sheet.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/outcome.h"
#include "platform/media/animation.h"
#include "platform/core/scene.h"
#include "shell/PopUp.h"
#include "shell/ReplayPlayer.h"

namespace platform {
struct AnimationExported;
class Button;
class Image;
class Slider;
class Sprite;
class Texture2D;
}  // namespace platform

namespace huebloom {

class ReplayPopUp : public PopUp {
public:
    static constexpr const char* kPopUpName = "ReplayPopUp";
    static constexpr const char* kExportFileName = "Replay.webp";
    static constexpr const char* kGifExportFileName = "Replay.gif";

    // The popup shown last; empty once it is gone.
    static platform::Ref<ReplayPopUp> Instance;

    platform::Ref<platform::Image> picture;
    platform::Ref<platform::Image> outline;
    platform::Ref<platform::Slider> scrubber;
    platform::Ref<platform::Button> playButton;
    platform::Ref<platform::Image> playImage;
    std::shared_ptr<platform::Sprite> playSprite;
    std::shared_ptr<platform::Sprite> pauseSprite;
    platform::Ref<platform::Button> speed1Button;
    platform::Ref<platform::Button> speed4Button;
    platform::Ref<platform::Button> speed16Button;
    platform::Ref<platform::Button> closeButton;
    // The export: its button, and the area (inactive until an export runs) its progress bar covers.
    platform::Ref<platform::Button> exportButton;
    // The same export as a GIF, for the apps and people that take no animated WebP.
    platform::Ref<platform::Button> exportGifButton;
    platform::Ref<platform::SceneObject> exportArea;
    platform::Ref<platform::SceneObject> exportBarArea;

    // Opens the popup over the screen to play `record`, with `outlineSprite` (may be null) over it;
    // a pixel picture is shown with sharp cells.
    enum class Cells { Smooth, Sharp };
    static void Show(ReplayRecord record, std::shared_ptr<platform::Sprite> outlineSprite, Cells cells = Cells::Smooth);

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void TogglePlay();
    void SetSpeed(int speed);
    // The scrubber moved (0..1 of the replay).
    void Scrub(float fraction);
    // Behind the grown-ups' gate: encodes the replay as an animated WebP (off the frame, a progress
    // bar with cancel meanwhile) and hands it to the share sheet.
    void Export(platform::AnimationFormat format = platform::AnimationFormat::WebP);
    bool Exporting() const { return exporting_; }

    bool Playing() const { return playing_; }
    int Speed() const { return speed_; }
    float Seconds() const { return seconds_; }
    ReplayPlayer* Player() { return player_ ? &*player_ : nullptr; }

private:
    void ShowCurrent(bool wholePage);
    void ShowPlayState();
    void ShowSpeeds();
    void Exported(const platform::Outcome<platform::AnimationExported>& result);

    std::optional<ReplayPlayer> player_;
    std::shared_ptr<platform::Texture2D> texture_;
    std::shared_ptr<platform::Texture2D> outline_;
    std::optional<ReplayRecord> record_;  // what an export encodes
    bool exporting_ = false;
    platform::AnimationFormat exportFormat_ = platform::AnimationFormat::WebP;
    Cells cells_ = Cells::Smooth;
    float seconds_ = 0;
    int speed_ = 1;
    bool playing_ = true;
};

}  // namespace huebloom
