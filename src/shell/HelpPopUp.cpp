/*
 * Shows help pages one at a time. The start splits the page data into parallel lists of sprites
 * and texts, binds the buttons and shows the first page; each click then moves the counter by one
 * and redraws from it.
 */
#include "shell/HelpPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/AudioManager.h"

namespace huebloom {

void HelpPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("imageToShow", &HelpPopUp::imageToShow)
        .Field("textInfo", &HelpPopUp::textInfo)
        .Field("nextButton", &HelpPopUp::nextButton)
        .Field("prevButton", &HelpPopUp::prevButton)
        .Field("closeButton", &HelpPopUp::closeButton)
        .Field("dataToLoad", &HelpPopUp::dataToLoad);
}

void HelpPopUp::OnStart() {
    // Must equal the length of both lists, since ShowHelpData checks the counter against it before
    // indexing them.
    dataCount = static_cast<int32_t>(dataToLoad.size());
    sprites.clear();
    texts.clear();
    for (const Helper& page : dataToLoad) {
        sprites.push_back(page.imageSprite);
        texts.push_back(page.infoText);
    }
    platform::Ads::HideBanner();
    BindButton(nextButton, [this] { OnNextButtonClicked(); });
    BindButton(prevButton, [this] { OnPreviousButtonClicked(); });
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
    counter = 0;
    ShowHelpData();
}

void HelpPopUp::OnNextButtonClicked() {
    PlayClickIfSoundOn();
    // No bound is tested here: the redraw disables the button on the last page.
    counter += 1;
    ShowHelpData();
}

void HelpPopUp::OnPreviousButtonClicked() {
    PlayClickIfSoundOn();
    counter -= 1;
    ShowHelpData();
}

void HelpPopUp::ShowHelpData() {
    // With three pages, counter 0 disables only the previous button and counter 2 only the next
    // one, as 2 < 2 is false.
    if (prevButton) prevButton->SetInteractable(counter > 0);
    if (nextButton) nextButton->SetInteractable(counter < dataCount - 1);
    // The buttons never lead outside the pages; a template without pages shows nothing.
    if (counter < 0 || counter >= dataCount) return;
    const size_t i = static_cast<size_t>(counter);
    if (imageToShow) imageToShow->SetSprite(sprites[i]);
    if (textInfo) textInfo->SetText(texts[i]);
}

}  // namespace huebloom
