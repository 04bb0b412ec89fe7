#include "shell/IconButtonController.h"

#include <algorithm>

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/media/codecs.h"
#include "platform/render/sprite.h"
#include "platform/data/storage.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/ModeHooks.h"
#include "shell/SaveKeeper.h"
#include "shell/SceneFader.h"

namespace huebloom {

void IconButtonController::Describe(platform::Fields& f) {
    f.Field("Page", &IconButtonController::Page).Method("OnButtonClick", &IconButtonController::OnButtonClick);
}

namespace {

std::optional<std::filesystem::file_time_type> ModifiedTime(const std::filesystem::path& path) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(platform::Storage::Resolve(path), ec);
    if (ec) return std::nullopt;
    return time;
}

std::span<const uint8_t> Bytes(const std::string& text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

// Why an icon on disk cannot stand for its page, or empty when it can. The icon is written after
// its page, so an icon older than the page missed its update (a crash between the two), and an icon
// beside a page that does not load shows colours the page will not open with.
std::string StaleIconReason(const platform::PageConfiguration& page, PaintType mode) {
    std::optional<SavedPictureFile> saved = ModeHooks::SavedPicture(mode, page.uniqueId);
    if (!saved || SaveKeeper::PendingBytes(saved->path)) return {};
    std::optional<std::filesystem::file_time_type> pageTime = ModifiedTime(saved->path);
    if (!pageTime) return "its page has no save";
    std::optional<std::filesystem::file_time_type> iconTime = ModifiedTime(page.iconPath);
    if (iconTime && *iconTime < *pageTime) return "it is older than its page";
    std::optional<std::string> bytes = platform::Storage::ReadFile(saved->path, IconButtonController::kMaxSaveBytes);
    if (!bytes || !platform::DecodeImageOfSize(Bytes(*bytes), {saved->width, saved->height})) return "its page does not load";
    return {};
}

}  // namespace

std::shared_ptr<platform::Sprite> IconButtonController::LoadThumbnail(const platform::PageConfiguration& page, PaintType mode) {
    if (page.iconPath.empty()) return nullptr;
    std::optional<std::string> bytes;
    if (std::optional<std::span<const uint8_t>> kept = SaveKeeper::PendingBytes(page.iconPath)) {
        bytes.emplace(kept->begin(), kept->end());
    } else {
        if (!platform::Storage::Exists(page.iconPath)) return nullptr;
        if (std::string stale = StaleIconReason(page, mode); !stale.empty()) {
            platform::LogWarning("Gallery thumbnail " + page.iconPath + " is not shown: " + stale);
            return nullptr;
        }
        bytes = platform::Storage::ReadFile(page.iconPath, kMaxThumbnailBytes);
    }
    if (!bytes) {
        platform::LogWarning("Gallery thumbnail " + page.iconPath + " could not be read; the page icon is shown alone");
        return nullptr;
    }
    // The header is checked against the icon's size before anything is decoded, so a small file
    // claiming a huge picture takes no memory.
    const std::span<const uint8_t> encoded(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    const std::optional<platform::ImageSize> size = platform::ReadImageSize(encoded);
    std::shared_ptr<platform::Texture2D> texture;
    if (size && size->width == kThumbnailWidth && size->height == kThumbnailHeight)
        texture = platform::Texture2D::Decode(encoded, page.iconPath);
    if (!texture) {
        platform::LogWarning("Gallery thumbnail " + page.iconPath + " is damaged or not " + std::to_string(kThumbnailWidth) +
                             " x " + std::to_string(kThumbnailHeight) + "; the page icon is shown alone");
        return nullptr;
    }
    // The thumbnail is only drawn: the file it came from can make its texels again if ever needed.
    texture->Apply(platform::CpuCopy::Release);
    platform::Rect rect{0, 0, static_cast<float>(kThumbnailWidth), static_cast<float>(kThumbnailHeight)};
    return platform::Sprite::Create(std::move(texture), rect, {0.5f, 0.5f});
}

void IconButtonController::OnStart() {
    platform::Button* button = GetComponent<platform::Button>();
    if (!button) {
        platform::LogError("IconButtonController on '" + Owner()->Path() + "' has no Button");
        return;
    }
    std::shared_ptr<platform::Sprite> thumbnail =
        LoadThumbnail(Page, GlobalVariables::CategoryIs("Bucket") ? PaintType::Bucket : PaintType::Brush);
    if (thumbnail) {
        if (auto* target = dynamic_cast<platform::Image*>(button->targetGraphic.Get())) target->SetSprite(thumbnail);
        else platform::LogError("IconButtonController on '" + Owner()->Path() + "': the button's target graphic is no Image");
    }
    // A page without an outline would be a bare white card: until it is painted on, it says what it is.
    if (platform::SceneObject* blank = Owner()->FindChild(kBlankPageBadge)) blank->SetActive(!Page.isColoringPage && !thumbnail);
    if (Page.isColoringPage && Owner()->ChildCount() > 0) {
        if (auto* icon = Owner()->Child(0)->GetComponent<platform::Image>()) icon->SetSprite(Page.IconSprite());
    }
    button->interactable = false;
    StartRoutine(SetButtonInteractable());
}

platform::Routine IconButtonController::SetButtonInteractable() {
    co_await platform::WaitForSeconds(kInteractableDelaySeconds);
    if (auto* button = GetComponent<platform::Button>()) {
        button->interactable = true;
        button->onClick.AddListener([this] { OnButtonClick(); });
    }
}

void IconButtonController::OnButtonClick() {
    PlayClickIfSoundOn();
    GlobalVariables::lastClickedDrawingInMenu = Owner();
    // A picture's number counts the pictures of its own kind before it: the cards of the user's own
    // pages (and the card that brings one in) do not move the packed pictures' numbers.
    int number = 0;
    for (int i = 0; i < Owner()->SiblingIndex(); ++i) {
        const auto* before = Owner()->Parent()->Child(i)->GetComponent<IconButtonController>();
        if (before && before->Page.inDataFolder == Page.inDataFolder) ++number;
    }
    GlobalVariables::drawingNo = number;
    platform::PageSelection::Select(Page);

    const bool bucket = GlobalVariables::CategoryIs("Bucket");
    SceneFader::PlayTransition(bucket ? "5.Bucket" : "4.Brush", GameController::TransitionSeconds());
    // The user's own pages are nobody's business but theirs.
    if (!Page.inDataFolder) AnalyticsEvents::LogArtSelection(bucket ? "Bucket" : "Brush", GlobalVariables::drawingNo + 1);
    platform::Ads::HideBanner();
}

}  // namespace huebloom
