// The pixel painting screen: shows the chosen picture in the hint frame, builds the palette from its
// distinct colours, makes the white painting texture (or restores the save) after 0.2 s, paints the
// cell under a tap, or every cell under the path of a held and dragged finger (a ring fills under it
// while it holds; a left-button drag on desktop) after 0.5 s, saves the painting when the screen goes
// away, the app leaves the foreground or before sharing, clears it for the clear dialog, undoes and
// redoes (its buttons look disabled with nothing to take back), and shares it as a 512 x 512
// "Art.jpg" with sharp cells. The camera and grid lines are PixelCameraController's and GridLine's.
// Relies on the gesture facility, physics ray casts, PixelSaveFile, ImageHelper, the shell's state,
// sounds and tutorial, and the ad seam.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pixel/ColorCode.h"
#include "pixel/PixelHistory.h"
#include "pixel/PixelReplay.h"
#include "pixel/PixelSaveFile.h"
#include "platform/core/json.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/input/gestures.h"
#include "platform/render/texture.h"
#include "platform/services/share.h"
#include "shell/HistoryButtons.h"
#include "shell/MirrorMenu.h"

namespace platform {
class Camera;
class Fields;
class Image;
class Material;
}  // namespace platform

namespace huebloom {

class HoldRing;
struct PixelArtPicture;

class PixelPaint : public platform::Component {
public:
    static constexpr float kTextureSetupDelay = 0.2f;
    static constexpr float kGestureDelay = 0.5f;
    // Short enough that a child's press-and-drag paints, long enough that a swipe meant to scroll
    // or a quick tap is not taken for it.
    static constexpr float kLongPressHold = 0.28f;
    static constexpr float kRingDelay = 0.06f;
    static constexpr float kBannerDelay = 1.5f;
    static constexpr float kMusicDelay = 0.1f;
    static constexpr float kHintThickness = 1.5f;
    static constexpr float kRayLength = 15000;
    static constexpr uint32_t kPaintLayerMask = 1u << 8;
    static constexpr int kShareSize = 512;
    static constexpr int kJpegQuality = 100;
    static constexpr const char* kShareFileName = "Art.jpg";
    static constexpr const char* kTutorialKey = "TutorialShown";

    // The screen opened last; not cleared when it is left (callers check the mode first).
    static platform::Ref<PixelPaint> Instance;

    int width = 0;
    int height = 0;
    platform::Ref<platform::SceneObject> colorsContentPixel;
    platform::Color paintColor = platform::Color::White();
    platform::Ref<platform::Camera> pixelCamera;
    platform::Ref<platform::Image> hintImage;
    platform::Ref<platform::SceneObject> colorPaletteParent;
    std::shared_ptr<platform::Texture2D> texture;
    ColorCode colorCode;
    std::optional<platform::ShareRequest> shareRequest;
    std::vector<platform::Color32> colorToSet;
    int index = 0;
    std::shared_ptr<platform::TapGestureRecognizer> tapGesture;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPressGesture;
    // Where else each painted cell is painted (PixelMirror sets it; off by default).
    platform::MirrorMode mirror;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnPause(bool paused) override;

    void Init();
    void AssignColorsToPalette(const platform::Material* material);
    platform::Routine TextureSetup();
    platform::Routine CreateTapGesture();
    void CreateLongPressGesture();
    void TapGestureCallback(platform::GestureRecognizer& gesture);
    void LongPressGestureCallback(platform::GestureRecognizer& gesture);
    void WhileMousePressed(float x, float y);
    // Paints every cell the straight path between two screen points passes through.
    void PaintAlong(platform::Vector2 from, platform::Vector2 to);
    platform::Vector2Int uv2PixelCoords(float u, float v) const;
    void SetColor(platform::Vector2Int cell, const platform::Color& color);
    void CreateTexture();
    void ApplyTexture(const platform::Color& color);
    void ClearTexture();
    // Takes back (or does again) the last tap, drag or clear; the buttons and Ctrl+Z / Ctrl+Y.
    void Undo();
    void Redo();
    PixelHistory& History() { return history_; }
    // Fades over to the next picture of the packed folder (after the last, the first), in place of
    // this one: back still leads to the gallery. This painting is saved as the screen goes.
    void OpenNextPicture();
    // The painting's replay record, fed by the same cells, clears, undos and redos.
    PixelReplay& Replay() { return replay_; }

    // Every save goes through here: builds the record from the texture and writes it atomically.
    // Fails (logged with the cause) before the texture exists or when the write fails.
    PixelSaveResult SaveData();
    PixelSaveResult SaveColorInJSon(const ColorCode& record);
    static std::filesystem::path SaveDirectory();
    std::filesystem::path SaveFilePath() const;

    // The painting resized to 512 x 512 by point sampling.
    std::shared_ptr<platform::Texture2D> TextureToShare() const;
    void SharePixelArt();

    bool Ready() const { return texture != nullptr; }
    bool HasUnsavedChanges() const;

private:
    struct ChosenPicture {
        int number = 0;
        std::shared_ptr<platform::Material> material;
        platform::Vector2Int grid;
    };
    // Handed from the screen being left to the one that opens, as a gallery tap hands it.
    static std::optional<ChosenPicture> nextPicture_;
    static ChosenPicture Chosen(int number, const PixelArtPicture& picture);
    // Hands the picture to the screen as a gallery tap does.
    static void Choose(const ChosenPicture& picture);
    // The first picture after `number` that decodes, or nothing when none does.
    static std::optional<ChosenPicture> PictureAfter(int number);
    platform::Routine ShowBanner();
    void ShowTutorialOnFirstVisit();
    // Without a gallery choice (a screen opened by itself): picture drawingNo of the packed folder.
    void UsePackedPictureIfNoneChosen();
    void FitQuadToPicture();
    void UseRectangleFriendlyQuad();
    void PaintWithMouse();
    // The hold ring and the swipe hint, from the touches of this frame.
    void FollowHold();
    // A touch there would reach the page (not a control, not a hidden cell).
    bool OnPage(platform::Vector2 screen) const;
    HoldRing* Ring();
    void RememberSaved();

    void ApplyChanges(const std::vector<PixelHistory::CellChange>& changes, bool takeBack);

    PixelHistory history_;
    PixelReplay replay_;
    HistoryButtons historyButtons_;
    bool longPressStep_ = false;
    int undoKeys_ = 0;
    platform::Vector2 lastPress_{0, 0};
    struct Hold {
        platform::Vector2 at;
        double since;
        bool swiped;
    };
    std::optional<Hold> hold_;
    platform::Ref<HoldRing> holdRing_;
    std::vector<uint8_t> lastSaved_;
    bool mousePainting_ = false;
    platform::Vector2 lastMouse_{-1, -1};
};

}  // namespace huebloom
