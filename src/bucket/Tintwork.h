// The bucket screen's paintable surface: the colour layer as raw RGBA bytes, the boundary mask made
// from the page's outline, and the texture that shows the colours; a tap on its quad floods the
// region under it and uploads the rows that changed. It does not decide what a tap is (the zoom and
// pan controller does), load or save pages, or compose the shared picture (the page set-up does);
// it relies on the engine's textures, materials, meshes, ray casts, UI images and timed routines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bucket/FillStyles.h"
#include "bucket/FloodFillTools.h"
#include "platform/render/material.h"
#include "platform/render/physics.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/services/share.h"
#include "platform/render/texture.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
class Image;
class Mesh;
}  // namespace platform

namespace Tintwork {

// Buffers hold 4 bytes a pixel (R, G, B, A); pixel (x, y) starts at byte (x + y * texWidth) * 4 and
// row 0 is the bottom row, the layout the texture upload takes. The visit marks of a fill live in
// the fill tool (a reusable bitset), not in a per-fill byte buffer.
class Tintwork : public platform::Component {
public:
    // Log texts that screens and tests compare whole.
    static constexpr const char* kMissingColliderError = "MeshCollider is missing, won't be able to raycast to canvas object";
    static constexpr const char* kMissingMeshWarning = "Mesh or MeshFilter is missing, won't be able to see the canvas object";
    static constexpr const char* kMaskImageMissingWarning = "maskImage is not assigned. Setting 'useMaskImage' to false";
    static constexpr const char* kMaskImageMaterialWarning =
        "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling 'useMaskImage'";
    static constexpr const char* kMaskLayerMaterialWarning =
        "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling 'useMaskLayerOnly'";
    // Initialisation waits this long after the screen starts (the page set-up comes at 0.6 s).
    static constexpr float kInitialiseDelay = 0.5f;
    // A mask channel above this (0..1) counts as part of the outline's channel.
    static constexpr float kMaskThreshold = 0.3f;

    platform::ShareRequest shareRequest;
    uint32_t paintLayerMask = platform::Physics::kAllLayers;
    bool createCanvasMesh = false;
    platform::Color32 paintColor{255, 0, 0, 255};
    bool useMaskLayerOnly = false;
    bool canDrawOnBlack = true;
    std::string targetTexture = platform::Material::kMainTex;
    platform::FilterMode filterMode = platform::FilterMode::Bilinear;
    bool useMaskImage = false;
    std::shared_ptr<platform::Texture2D> maskTex;

    std::vector<uint8_t> pixels;
    std::shared_ptr<platform::Texture2D> tex;
    std::shared_ptr<platform::Texture2D> maskToShow;
    int texWidth = 0;
    int texHeight = 0;
    std::optional<platform::RaycastHit> hit;
    platform::Vector2 pixelUV{0, 0};
    bool textureNeedsUpdate = false;
    bool drawIntended = false;
    bool floodFillDrawn = false;
    // How a tap fills: solid unless the fill-style row chose another look. A glitter fill moves the
    // seed on, so that the next glitter fill sparkles differently.
    FillStyle fillStyle;
    // The glitter sparkles kept for the twinkle overlay; the oldest go first.
    static constexpr size_t kMaxSparkles = 4000;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    // Runs the initialisation again (it waits the same delay first).
    void Initialize();
    // True once the delayed initialisation has made the colour texture: a picture given before then
    // would be replaced by it, so the page set-up waits for this.
    bool Initialised() const { return initialised_; }

    // A pointer released on the canvas (the zoom and pan controller decided it was a tap).
    void DrawOnPointerUp();
    // Sends the rows changed since the last upload to the texture and shows it.
    void UpdateTexture();

    // The fill colour, each channel clamped to 0..1 and rounded to 8 bits.
    bool SetFloodFillBrush(const platform::Color& color);
    // A new colour layer: the texture's size and pixels, a new texture shown with `mode` filtering.
    bool SetArtTexture(const platform::Texture2D& texture, platform::FilterMode mode);
    // A new boundary mask from the outline (each channel above 0.3 becomes 255, else 0), shown above
    // the colours, and its regions labelled for the fills.
    bool SetArtMask(const platform::Texture2D& outline, platform::FilterMode mode);
    // Shows `picture` as the outline instead of the mask (a sharper drawing of the same lines); the
    // fills still follow the mask.
    void ShowOutline(const std::shared_ptr<platform::Texture2D>& picture);
    // The boundary mask from `maskTex`, channel bytes as they are.
    void ReadMaskImage();
    // The hit-test quad over the UI rectangle, with its collider.
    void CreateCanvasQuad();

    // The boundary mask (read only: the fill tool's labels are kept in step with it).
    std::span<const uint8_t> MaskPixels() const { return maskPixels_; }
    // Replaces the boundary mask as given (width * height * 4 bytes) and relabels its regions.
    bool SetMaskPixels(std::vector<uint8_t> mask, int width, int height);
    FloodFillTools& FillTools() { return fill_; }
    // Marks rows changed outside a fill (an undo or redo) and uploads them at once.
    void UploadChangedRows(int minRow, int maxRow);
    // Rows painted since the last upload, if any.
    std::optional<std::pair<int, int>> PendingRows() const { return pendingRows_; }
    // Runs a fill as a tap would (its colour becomes the fill colour) and uploads what it changed:
    // the way a recorded fill is run again. A seed outside the canvas logs an error and paints nothing.
    FillResult ApplyFill(const StyledFill& fill);
    // The last fill made, as ApplyFill would run it again.
    const std::optional<StyledFill>& LastFill() const { return lastFill_; }
    // The sparkles of this page's glitter fills since its colours were set, oldest first.
    const std::vector<Sparkle>& Sparkles() const { return sparkles_; }

private:
    platform::Routine InitializeEverything();
    bool initialised_ = false;
    // The material that shows the colour layer: the mesh renderer's, else the UI image's.
    platform::Material* CanvasMaterial() const;
    // Gives this object its own copy of a shared material before changing it.
    void OwnMaterial();
    void ShowInImage(platform::Image* image, const std::shared_ptr<platform::Texture2D>& texture) const;
    platform::Image* OutlineImage() const;

    std::vector<uint8_t> maskPixels_;
    FloodFillTools fill_;
    std::optional<std::pair<int, int>> pendingRows_;
    std::optional<StyledFill> lastFill_;
    std::vector<Sparkle> sparkles_;
};

}  // namespace Tintwork
