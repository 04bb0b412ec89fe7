#include "shell/IconButtonController.h"

#include <algorithm>

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/data/storage.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/SceneFader.h"

namespace huebloom {

void IconButtonController::Describe(platform::Fields& f) {
    f.Field("Page", &IconButtonController::Page).Method("OnButtonClick", &IconButtonController::OnButtonClick);
}

std::shared_ptr<platform::Sprite> IconButtonController::LoadThumbnail(const platform::PageConfiguration& page) {
    if (page.iconPath.empty() || !platform::Storage::Exists(page.iconPath)) return nullptr;
    auto bytes = platform::Storage::ReadFile(page.iconPath, kMaxThumbnailBytes);
    if (!bytes) {
        platform::LogWarning("Gallery thumbnail " + page.iconPath + " could not be read; the page icon is shown alone");
        return nullptr;
    }
    auto texture = platform::Texture2D::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), page.iconPath);
    if (!texture) {
        platform::LogWarning("Gallery thumbnail " + page.iconPath + " is damaged; the page icon is shown alone");
        return nullptr;
    }
    // The thumbnail is only drawn: the file it came from can make its texels again if ever needed.
    texture->Apply(platform::CpuCopy::Release);
    // A file of another size still shows, cut to what it has.
    platform::Rect rect{0, 0, static_cast<float>(std::min(kThumbnailWidth, texture->width())),
                        static_cast<float>(std::min(kThumbnailHeight, texture->height()))};
    return platform::Sprite::Create(std::move(texture), rect, {0.5f, 0.5f});
}

void IconButtonController::OnStart() {
    platform::Button* button = GetComponent<platform::Button>();
    if (!button) {
        platform::LogError("IconButtonController on '" + Owner()->Path() + "' has no Button");
        return;
    }
    std::shared_ptr<platform::Sprite> thumbnail = LoadThumbnail(Page);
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
    GlobalVariables::drawingNo = Owner()->SiblingIndex();
    platform::PageSelection::Select(Page);

    const bool bucket = GlobalVariables::CategoryIs("Bucket");
    SceneFader::PlayTransition(bucket ? "5.Bucket" : "4.Brush", GameController::TransitionSeconds());
    AnalyticsEvents::LogArtSelection(bucket ? "Bucket" : "Brush", GlobalVariables::drawingNo + 1);
    platform::Ads::HideBanner();
}

}  // namespace huebloom
