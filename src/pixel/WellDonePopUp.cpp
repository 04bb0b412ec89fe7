/*
 * Shows the finished pixel painting in a popup and lets the user go to the next picture, return to
 * the gallery or stay. OnStart finds the parts by their names in the scene, binds the buttons and
 * then fills in the picture. The two handlers that leave close the popup first and navigate
 * afterwards.
 */
#include "pixel/WellDonePopUp.h"

#include <algorithm>
#include <memory>

#include "pixel/PixelPaint.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/services/ads.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/ExitPopUp.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void WellDonePopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Method("OnNextPictureClicked", &WellDonePopUp::OnNextPictureClicked).Method("OnBackClicked", &WellDonePopUp::OnBackClicked);
}

void WellDonePopUp::OnStart() {
    nextButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_NextPicture");
    backButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_BackToGallery");
    stayButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_StayOnPicture");
    picture = GlobalVariables::FindObjectWithComponent<platform::Image>("WellDonePicture");
    platform::Ads::HideBanner();
    BindButton(nextButton, [this] { OnNextPictureClicked(); });
    BindButton(backButton, [this] { OnBackClicked(); });
    BindCloseButton(stayButton, BannerRule::PaintingOnly);
    // Comes last because it may give up early; by then the buttons are bound and the popup can
    // still be left.
    ShowPainting();
}

void WellDonePopUp::ShowPainting() {
    platform::Image* image = picture.Get();
    PixelPaint* paint = PixelPaint::Instance.Get();
    if (!image || !paint || !paint->texture) {
        platform::LogWarning("The finished pixel picture cannot be shown in its popup");
        return;
    }
    // The painting's own texture, so the popup shows exactly what is on the page, cells kept sharp.
    auto material = std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured, "WellDonePicture");
    material->SetMainTexture(paint->texture);
    image->material = material;
    if (platform::UiRect* rect = image->Owner()->Rect()) {
        const float side = std::max(rect->sizeDelta.x, rect->sizeDelta.y);
        const float w = static_cast<float>(paint->texture->width()), h = static_cast<float>(paint->texture->height());
        // The longer side of the layout's box becomes the longer side of the picture: a 300 x 200
        // box with a 10 x 20 painting turns into 150 x 300.
        rect->sizeDelta = w >= h ? platform::Vector2{side, side * h / w} : platform::Vector2{side * w / h, side};
    }
    image->SetDirty();
}

void WellDonePopUp::OnNextPictureClicked() {
    // After closing, the handler touches no member of the popup and reaches the painting through
    // its static instance; keep it so, since the popup is on its way out.
    OnCloseButtonClicked();
    if (PixelPaint* paint = PixelPaint::Instance.Get()) paint->OpenNextPicture();
    else platform::LogError("The pixel screen is gone: no next picture to open");
}

void WellDonePopUp::OnBackClicked() {
    OnCloseButtonClicked();
    // The way the exit confirmation leaves, so the gallery counts the return as it does there.
    ExitPopUp::LeaveToGallery();
}

}  // namespace huebloom
