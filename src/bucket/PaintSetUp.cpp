#include "bucket/PaintSetUp.h"

#include "bucket/BucketHistory.h"

#include <algorithm>
#include <cstring>

#include "bucket/BucketHistory.h"
#include "bucket/ImageHelper.h"
#include "platform/services/ads.h"
#include "platform/media/codecs.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/services/share.h"
#include "platform/render/sprite.h"
#include "platform/data/storage.h"
#include "platform/ui/image.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/ButtonSound.h"
#include "shell/GlobalVariables.h"
#include "shell/GrownUpsGate.h"
#include "shell/ShareNotice.h"
#include "shell/ReleaseUnusedAssets.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

using platform::Color;
using platform::LogError;
using platform::LogInfo;
using platform::LogWarning;
using platform::Storage;
using platform::Texture2D;

platform::Ref<PaintSetUp> PaintSetUp::Instance;

namespace {

std::optional<std::vector<uint8_t>> EncodePicture(const Texture2D& texture) {
    return platform::EncodeJpeg(texture.GetRawTextureData(), texture.width(), texture.height(), platform::PixelLayout::Rgba,
                                platform::RowOrder::BottomUp, PaintSetUp::kJpegQuality);
}

const Texture2D* ImageTexture(const platform::SceneObject* object) {
    const auto* image = object ? object->GetComponent<platform::Image>() : nullptr;
    if (!image) return nullptr;
    if (image->sprite && image->sprite->texture) return image->sprite->texture.get();
    return image->MainTexture();
}

}  // namespace

void PaintSetUp::Describe(platform::Fields& f) {
    f.Field("paintEngine", &PaintSetUp::paintEngine)
        .Field("currentColor", &PaintSetUp::currentColor)
        .Field("_width", &PaintSetUp::blankWidth)
        .Field("_height", &PaintSetUp::blankHeight)
        .Field("defaultPage", &PaintSetUp::defaultPage)
        .Method("ClearTexture", &PaintSetUp::ClearTexture)
        .Method("ShareArtWork", &PaintSetUp::ShareArtWork);
}

void PaintSetUp::OnCreate() {
    Instance = this;
    if (!renderTexture) renderTexture = std::make_unique<platform::RenderTarget>(kIconWidth, kIconHeight);
}

void PaintSetUp::OnEnable() {
    const platform::PageConfiguration* page = RefreshSelectedPage();
    std::shared_ptr<Texture2D> outline = page ? page->Outline() : nullptr;
    if (page && !outline) LogError("Bucket page '" + page->uniqueId + "' has no outline drawing at '" + page->outlinePath + "'");
    UpdateOutlineTexture(std::move(outline));
    if (ButtonSound::isSoundOn) {
        if (AudioManager* audio = AudioManager::Instance.Get()) StartRoutine(audio->ChangeMusic(kMusicDelay));
    }
}

void PaintSetUp::OnStart() {
    SetUpFloodFillBrush(currentColor);
    SelectGameMode();
    platform::Ads::RequestInterstitial();
    StartRoutine(ShowBanner());
}

void PaintSetUp::OnPause(bool paused) {
    // A phone may kill a background app without warning, and quitting passes through here too: the
    // colouring must not depend on the user having opened the exit confirmation.
    if (!paused) return;
    if (!pageReady_ || !HasUnsavedChanges()) {
        SaveKeeper::RetryPending();
        return;
    }
    // The autosave protects painting, never a clear: a page cleared and not painted since keeps the
    // earlier save, as closing without the exit confirmation always did.
    if (ShowsUnpaintedClear()) {
        LogInfo("Bucket page was cleared and not painted since; the earlier save is kept");
        return;
    }
    if (BucketSaveResult saved = DoSaveChangesToDisk()) LogInfo("Bucket page saved as the app left the foreground");
    else LogError("Bucket page could not be saved as the app left the foreground: " + saved.error);
}

void PaintSetUp::OnDisable() {
    // Leaving the screen is the next chance for a save that failed while it was open.
    SaveKeeper::RetryPending();
}

platform::Routine PaintSetUp::ShowBanner() {
    co_await platform::WaitForSeconds(kBannerDelay);
    platform::Ads::ShowBanner();
}

void PaintSetUp::SetUpFloodFillBrush(const Color& color) {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (!canvas) {
        LogError("PaintSetUp has no fill canvas to give the colour to");
        return;
    }
    canvas->SetFloodFillBrush(color);
    canvas->canDrawOnBlack = false;
}

void PaintSetUp::SelectGameMode() {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (!canvas) {
        LogError("PaintSetUp has no fill canvas to set up");
        return;
    }
    canvas->filterMode = platform::FilterMode::Point;
    canvas->useMaskLayerOnly = true;
    if (canvas->Owner()->ChildCount() > 0) canvas->Owner()->Child(0)->SetActive(true);
}

void PaintSetUp::UpdateOutlineTexture(std::shared_ptr<Texture2D> outline) { StartRoutine(OutlineRoutine(std::move(outline))); }

platform::Routine PaintSetUp::OutlineRoutine(std::shared_ptr<Texture2D> outline) {
    co_await platform::WaitForSeconds(kOutlineDelay);
    // Both delays are counted in frames' time: when frames are slow (a loaded phone, a browser tab)
    // the two can end in the same frame, and the canvas's initialisation would then replace the page.
    co_await platform::WaitUntil([this] {
        Tintwork::Tintwork* canvas = paintEngine.Get();
        return !canvas || canvas->Initialised();
    });
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (!canvas) {
        LogError("PaintSetUp has no fill canvas to give the page to");
        co_return;
    }
    if (outline) {
        canvas->SetArtMask(*outline, platform::FilterMode::Bilinear);
        // The mask has what the page needs; the outline picture (shared, kept in the load cache)
        // needs no decoded copy until something reads it again.
        outline->ReleaseCpuCopy();
    }
    // The mask is the page's own pixels, stair-stepped once zoomed or on a large screen; a sharp
    // drawing of the same lines, covering every mask pixel, is shown where the page has one.
    if (const std::shared_ptr<Texture2D> sharp = outline && selectedPage ? selectedPage->OutlineSharp() : nullptr) {
        sharp->filterMode = platform::FilterMode::Bilinear;
        canvas->ShowOutline(sharp);
    }
    SetUpQuadPaint();
}

void PaintSetUp::SetUpQuadPaint() {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (!canvas) return;
    std::shared_ptr<Texture2D> page = LoadFromDiskOrClear();
    canvas->SetArtTexture(*page, canvas->filterMode);
    pageReady_ = true;
    RememberSaved();
    if (BucketHistory* history = BucketHistory::Instance.Get()) {
        if (const std::optional<std::filesystem::path> path = SaveFilePath())
            history->Replay().Session().Open(*path, canvas->texWidth, canvas->texHeight, canvas->pixels);
    }
}

const platform::PageConfiguration* PaintSetUp::RefreshSelectedPage() {
    if (const auto& selected = platform::PageSelection::Selected()) {
        selectedPage = *selected;
    } else if (!defaultPage.uniqueId.empty()) {
        if (!selectedPage) LogInfo("No page was picked in the gallery; the bucket screen opens '" + defaultPage.uniqueId + "'");
        selectedPage = defaultPage;
    } else {
        if (selectedPage) return &*selectedPage;
        LogError("No page is selected for the bucket screen");
        return nullptr;
    }
    return &*selectedPage;
}

std::shared_ptr<Texture2D> PaintSetUp::GenerateColoredTex(int width, int height, const Color& color) {
    auto texture = std::make_shared<Texture2D>(width, height, platform::MipChain::None);
    texture->filterMode = platform::FilterMode::Point;
    texture->Fill(platform::Color32::From(color));
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture2D> PaintSetUp::LoadFromDiskOrClear() {
    const platform::PageConfiguration* page = RefreshSelectedPage();
    const std::optional<std::filesystem::path> path = page ? SaveFilePath() : std::nullopt;
    cleared_ = false;
    // Reopening is a chance for a save that failed earlier; what still could not be written is
    // shown from memory, so the page never opens older than it was left.
    SaveKeeper::RetryPending();
    std::optional<std::span<const uint8_t>> kept = path ? SaveKeeper::PendingBytes(*path) : std::nullopt;
    if (path && !page->assetName.empty() && (kept || Storage::Exists(*path))) {
        const std::string name = path->generic_string();
        std::optional<std::string> bytes =
            kept ? std::optional<std::string>(std::string(kept->begin(), kept->end())) : Storage::ReadFile(*path, kMaxSaveBytes);
        // The fill indexes the mask with the colour layer's width: a layer of another size would
        // paint the wrong pixels, so the size is part of the file's check.
        std::optional<platform::DecodedImage> image;
        if (bytes)
            image = platform::DecodeImageOfSize(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                {blankWidth, blankHeight}, platform::RowOrder::BottomUp);
        if (!bytes) {
            LogWarning("Bucket save " + name + " could not be read; the page starts blank");
        } else if (!image) {
            LogWarning("Bucket save " + name + " is damaged or not " + std::to_string(blankWidth) + " x " +
                       std::to_string(blankHeight) + "; the page starts blank");
        } else {
            auto texture = std::make_shared<Texture2D>(image->width, image->height, platform::MipChain::None);
            texture->LoadRawTextureData(image->rgba);
            texture->Apply();
            return texture;
        }
    }
    return GenerateColoredTex(blankWidth, blankHeight, Color::White());
}

void PaintSetUp::ClearTexture() {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (!canvas) {
        LogError("PaintSetUp has no fill canvas to clear");
        return;
    }
    {
        std::shared_ptr<Texture2D> blank = GenerateColoredTex(blankWidth, blankHeight, Color::White());
        canvas->SetArtTexture(*blank, canvas->filterMode);
    }
    cleared_ = true;
    ReleaseUnusedAssets();
}

bool PaintSetUp::ShowsUnpaintedClear() const {
    if (!cleared_) return false;
    const Texture2D* layer = ShownColorLayer();
    if (!layer) return false;
    const platform::Color32 blank = platform::Color32::From(Color::White());
    const std::span<const uint8_t> raw = layer->GetRawTextureData();
    for (size_t i = 0; i + 3 < raw.size(); i += 4)
        if (raw[i] != blank.r || raw[i + 1] != blank.g || raw[i + 2] != blank.b) return false;
    return true;
}

std::filesystem::path PaintSetUp::SaveDirectory() {
    const std::filesystem::path folder(kSaveFolder);
    if (!Storage::CreateFolder(folder))
        LogError(std::string("Could not create the folder '") + kSaveFolder + "' in the data folder");
    return folder;
}

std::optional<std::filesystem::path> PaintSetUp::SaveFilePath() const {
    if (!selectedPage) return std::nullopt;
    if (!Storage::IsSafeFileName(selectedPage->uniqueId)) {
        LogError("Page identifier '" + selectedPage->uniqueId.substr(0, 64) +
                 "' is not a plain file name; the page is neither read nor saved");
        return std::nullopt;
    }
    return std::filesystem::path(kSaveFolder) / (selectedPage->uniqueId + ".jpg");
}

std::optional<std::filesystem::path> PaintSetUp::IconFilePath() const {
    if (!selectedPage || !Storage::IsSafeFileName(selectedPage->uniqueId)) return std::nullopt;
    // The gallery reads the same name (PageConfiguration::iconPath).
    return std::filesystem::path(kIconFolder) / (selectedPage->uniqueId + ".jpg");
}

const Texture2D* PaintSetUp::ShownColorLayer() const {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (!canvas) return nullptr;
    if (const Texture2D* shown = ImageTexture(canvas->Owner())) return shown;
    return canvas->tex.get();
}

std::shared_ptr<Texture2D> PaintSetUp::Resize(const Texture2D& texture, int width, int height) {
    return ImageHelper::Resize(texture, width, height);
}

std::optional<BucketSaveImages> PaintSetUp::EncodeSave() {
    const Texture2D* layer = ShownColorLayer();
    if (!layer) {
        LogError("The bucket page has no colour layer to save yet");
        return std::nullopt;
    }
    platform::RenderTarget* previous = platform::RenderTarget::Active();
    if (renderTexture) renderTexture->MakeActive();

    BucketSaveImages images;
    std::optional<std::vector<uint8_t>> page = EncodePicture(*layer);
    if (page) {
        images.page = std::move(*page);
        if (std::shared_ptr<Texture2D> icon = Resize(*layer, kIconWidth, kIconHeight)) {
            if (auto encoded = EncodePicture(*icon)) images.icon = std::move(*encoded);
        }
    }

    if (previous) previous->MakeActive();
    else platform::RenderTarget::ActivateScreen();
    if (images.page.empty()) return std::nullopt;
    return images;
}

BucketSaveResult PaintSetUp::WriteSave(const BucketSaveImages& images) {
    const std::optional<std::filesystem::path> savePath = SaveFilePath();
    const std::optional<std::filesystem::path> iconPath = IconFilePath();
    if (!savePath || !iconPath) return BucketSaveResult::Failure("the page has no identifier that can name a file");
    // The page before its icon: a crash between the two leaves an icon older than its page, which
    // the gallery notices, never an icon newer than what the page opens with.
    std::vector<SaveFile> files{{*savePath, images.page}};
    if (!images.icon.empty()) files.push_back({*iconPath, images.icon});
    SaveOutcome outcome = SaveKeeper::Save(std::move(files));
    // The replay record after its page: it names the page's bytes, so a crash between the two leaves
    // an older record that names no page on disk and is refused, never replayed against this page.
    if (BucketHistory* history = BucketHistory::Instance.Get()) history->Replay().Session().SaveAfter(images.page);
    BucketSaveResult result =
        outcome ? images.icon.empty() ? BucketSaveResult::Failure("the gallery icon could not be made; the page itself was saved")
                                      : BucketSaveResult::Success()
                : BucketSaveResult::Failure(outcome.error);
    result.pageWritten = !outcome ? outcome.filesWritten > 0 : true;
    return result;
}

BucketSaveResult PaintSetUp::DoSaveChangesToDisk() {
    if (!RefreshSelectedPage()) return BucketSaveResult::Failure("no page is selected");
    std::optional<BucketSaveImages> images = EncodeSave();
    if (!images) return BucketSaveResult::Failure("the colour layer could not be encoded");
    BucketSaveResult result = WriteSave(*images);
    // A page that could not be written is kept by SaveKeeper and retried from there: as far as
    // this screen goes it is saved.
    RememberSaved();
    if (!result) LogError("Bucket page save: " + result.error);
    return result;
}

void PaintSetUp::RememberSaved() {
    const Texture2D* layer = ShownColorLayer();
    if (!layer) return;
    const std::span<const uint8_t> raw = layer->GetRawTextureData();
    lastSaved_.assign(raw.begin(), raw.end());
}

bool PaintSetUp::HasUnsavedChanges() const {
    const Texture2D* layer = ShownColorLayer();
    if (!layer) return false;
    const std::span<const uint8_t> raw = layer->GetRawTextureData();
    return raw.size() != lastSaved_.size() || std::memcmp(raw.data(), lastSaved_.data(), raw.size()) != 0;
}

std::shared_ptr<Texture2D> PaintSetUp::TextureToShare() const {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    const Texture2D* colours = ShownColorLayer();
    const platform::SceneObject* outlineObject =
        canvas && canvas->Owner()->ChildCount() > 0 ? canvas->Owner()->Child(0) : nullptr;
    const Texture2D* outline = ImageTexture(outlineObject);
    if (!outline && canvas) outline = canvas->maskToShow.get();
    if (!colours || !outline) {
        LogError("The bucket page is not ready to be shared");
        return nullptr;
    }
    return ImageHelper::AlphaBlend(*colours, *outline);
}

void PaintSetUp::ShareArtWork() {
    if (!GrownUpsGate::Allows(this, [this] { ShareArtWork(); })) return;
    PlayClickIfSoundOn();
    Tintwork::Tintwork* canvas = paintEngine.Get();
    std::shared_ptr<Texture2D> composed = TextureToShare();
    if (!canvas || !composed) return;
    std::optional<std::vector<uint8_t>> jpeg = EncodePicture(*composed);
    if (!jpeg) return;
    // The request lives as long as the canvas: a second share replaces the picture, not adds one.
    std::erase_if(canvas->shareRequest.files, [](const platform::ShareFile& f) { return f.name == kShareFileName; });
    canvas->shareRequest.files.push_back({kShareFileName, std::move(*jpeg)});
    AnalyticsEvents::LogShareClick(GlobalVariables::currentPaintCategory);
    platform::ShareResult shared = platform::Share(canvas->shareRequest);
    if (!shared) LogError("Sharing the bucket page failed: " + shared.error);
    ShareNotice::Show(shared);
}

}  // namespace huebloom
