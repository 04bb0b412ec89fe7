// The brush screen's own controller, set on the brush canvas' object: the painting music 0.1 s after
// the screen opens (sound on), an interstitial at once and a banner 1.5 s later; the undo and redo
// controls (and Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z; the buttons look disabled with nothing to undo or
// redo), the brush choice and size slider, and sharing the artwork. It does not paint or move the
// camera. Relies on the brush canvas, the shell's audio and
// state, the advertising seam and the share sheet.
#pragma once

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/services/share.h"
#include "shell/HistoryButtons.h"

namespace platform {
class BrushConfiguration;
class BrushPageCanvas;
class Fields;
class Slider;
}  // namespace platform

namespace huebloom {

class BrushScreenController : public platform::Component {
public:
    static constexpr float kMusicDelay = 0.1f;
    static constexpr float kBannerDelay = 1.5f;
    static constexpr const char* kShareFileName = "Art.jpg";

    static platform::Ref<BrushScreenController> Instance;

    platform::Ref<platform::BrushPageCanvas> canvas;
    platform::Ref<platform::BrushConfiguration> drawingTool;
    platform::Ref<platform::Slider> sizeSlider;
    // Each brush button's selected mark, in BrushKind order (optional).
    platform::Ref<platform::SceneObject> brushButtons;
    platform::ShareRequest shareRequest;
    // Moved up by a bottom banner's height while one is shown: the controls and the page area.
    platform::Ref<platform::SceneObject> bannerLiftedControls;
    platform::Ref<platform::SceneObject> bannerLiftedArea;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

    void Undo();
    void Redo();
    // A brush by its BrushKind number (the brush buttons pass theirs).
    void SelectBrush(int kind);
    void OnSizeChanged(float fraction);
    void ShareArtWork();

private:
    platform::Routine ShowBanner();
    void ShowSelectedBrush();
    void LiftOverBanner();

    HistoryButtons buttons_;
    int bannerSubscription_ = 0;
    int undoKeys_ = 0;
    bool originalsKept_ = false;
    platform::Vector2 controlsMin_{0, 0}, controlsMax_{0, 0}, areaMin_{0, 0};
};

}  // namespace huebloom
