// The bucket screen's controller: when the screen opens it gives the fill canvas the selected page's
// outline as its boundary mask and the colours saved on an earlier visit (or a blank white page),
// sets the fill colour, and asks for the screen's adverts; it saves the colour layer and a 440 x 330
// gallery icon (JPEG, quality 100, atomic writes) when the exit confirmation opens and when the app
// goes to the background or quits, clears the page on request and shares the artwork. It does not
// fill regions (Tintwork) or lay the canvas out (PinchZoom). Relies on the fill canvas, the page
// selection of platform/brushcanvas/brushcanvas.h, codecs.h, storage.h, share.h, ads.h and ImageHelper.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bucket/Tintwork.h"
#include "platform/brushcanvas/brushcanvas.h"
#include "platform/render/rendertarget.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/render/texture.h"
#include "platform/core/types.h"
#include "platform/core/outcome.h"

namespace platform {
class Fields;
}

namespace huebloom {

// The two encoded files of one save, ready to be written.
struct BucketSaveImages {
    std::vector<uint8_t> page;  // the colour layer at its own size
    std::vector<uint8_t> icon;  // 440 x 330
};

struct BucketSaved {
    // The page file itself is on disk (true also when only its icon failed after it).
    bool pageWritten = false;
};
using BucketSaveResult = platform::Outcome<BucketSaved>;

class PaintSetUp : public platform::Component {
public:
    static constexpr int kPageWidth = 1024;
    static constexpr int kPageHeight = 724;
    static constexpr int kIconWidth = 440;
    static constexpr int kIconHeight = 330;
    static constexpr int kJpegQuality = 100;
    static constexpr float kOutlineDelay = 0.6f;  // the canvas initialises itself at 0.5 s
    static constexpr float kBannerDelay = 1.5f;
    static constexpr float kMusicDelay = 0.1f;
    static constexpr const char* kSaveFolder = "Saves";
    static constexpr const char* kIconFolder = "icons";
    static constexpr const char* kShareFileName = "Art.jpg";
    // A saved page of 1024 x 724 at quality 100 is about a megabyte; nothing larger is read.
    static constexpr uint64_t kMaxSaveBytes = 16u << 20;

    // The bucket screen opened last; not cleared when it is left (callers check the mode first).
    static platform::Ref<PaintSetUp> Instance;

    platform::Ref<Tintwork::Tintwork> paintEngine;
    platform::Color currentColor{1, 0, 0, 1};
    // Made the active render target while a save runs.
    std::unique_ptr<platform::RenderTarget> renderTexture;
    int blankWidth = kPageWidth;
    int blankHeight = kPageHeight;
    // Refreshed from the gallery's selection before each load and save.
    std::optional<platform::PageConfiguration> selectedPage;
    // The page opened when the gallery selected none (a screen started on its own).
    platform::PageConfiguration defaultPage;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnDisable() override;

    // The canvas' fill colour; fills may no longer start on the outline.
    void SetUpFloodFillBrush(const platform::Color& color);
    // Point sampling, taps on the outline ignored, the outline shown.
    void SelectGameMode();
    // After the canvas' own set-up: the outline becomes the mask, then the colours are loaded.
    void UpdateOutlineTexture(std::shared_ptr<platform::Texture2D> outline);
    void SetUpQuadPaint();
    // The saved colour layer, or a blank white page when there is none, it cannot be used, or the
    // page has no asset name.
    std::shared_ptr<platform::Texture2D> LoadFromDiskOrClear();
    // A blank white page on the canvas; the save file stays as it is until the next save.
    void ClearTexture();
    static std::shared_ptr<platform::Texture2D> GenerateColoredTex(int width, int height, const platform::Color& color);

    // The "Saves" folder (created when missing).
    static std::filesystem::path SaveDirectory();
    // The selected page's save file and icon; nothing, with an error logged, when the page's
    // identifier is not a plain file name.
    std::optional<std::filesystem::path> SaveFilePath() const;
    std::optional<std::filesystem::path> IconFilePath() const;

    // Writes the save file and then the icon.
    BucketSaveResult DoSaveChangesToDisk();
    // The two halves of a save: encoding (through the render target) and the atomic writes.
    std::optional<BucketSaveImages> EncodeSave();
    BucketSaveResult WriteSave(const BucketSaveImages& images);

    static std::shared_ptr<platform::Texture2D> Resize(const platform::Texture2D& texture, int width, int height);

    // The colour layer with the outline laid over it, 1024 x 724.
    std::shared_ptr<platform::Texture2D> TextureToShare() const;
    // Hands "Art.jpg" to the share sheet (the share button).
    void ShareArtWork();

    // True once the page's mask and colours are on the canvas.
    bool PageReady() const { return pageReady_; }
    // True when the colour layer differs from what was last loaded or saved.
    bool HasUnsavedChanges() const;
    // True when the page was cleared and nothing has been painted on it since.
    bool ShowsUnpaintedClear() const;

private:
    platform::Routine OutlineRoutine(std::shared_ptr<platform::Texture2D> outline);
    platform::Routine ShowBanner();
    // The texture the canvas' image shows (the colour layer).
    const platform::Texture2D* ShownColorLayer() const;
    const platform::PageConfiguration* RefreshSelectedPage();
    void RememberSaved();

    bool pageReady_ = false;
    bool cleared_ = false;
    std::vector<uint8_t> lastSaved_;
};

}  // namespace huebloom
