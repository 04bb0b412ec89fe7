/*
 * Narrows the pages read from the layout to those that fit the current mode, splits them into
 * parallel picture and text lists, and draws whichever page one counter points at. OnStart must
 * fill the lists before the first ShowHelpData. The click handlers only move the counter;
 * ShowHelpData then derives the picture, the text and the button states from it.
 */
#include "shell/HelpPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void HelpPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("imageToShow", &HelpPopUp::imageToShow)
        .Field("textInfo", &HelpPopUp::textInfo)
        .Field("nextButton", &HelpPopUp::nextButton)
        .Field("prevButton", &HelpPopUp::prevButton)
        .Field("closeButton", &HelpPopUp::closeButton)
        .Field("goButton", &HelpPopUp::goButton)
        .Field("dataToLoad", &HelpPopUp::dataToLoad);
}

// Matching is by exact mode name. With pages of modes "", "Pixel" and "", category "Pixel" gives
// one page deeper than the main menu and two at it. The result is empty when no page has an empty
// mode either.
std::vector<Helper> HelpPopUp::PagesFor(const std::vector<Helper>& pages, const std::string& category, int depth) {
    auto ofMode = [&pages](const std::string& mode) {
        std::vector<Helper> out;
        for (const Helper& page : pages)
            if (page.mode == mode) out.push_back(page);
        return out;
    };
    if (depth > kDepthMainMenu && !category.empty())
        if (std::vector<Helper> own = ofMode(category); !own.empty()) return own;
    return ofMode("");
}

void HelpPopUp::OnStart() {
    // The filtered list replaces the loaded one, so pages of other modes are gone from this popup
    // afterwards.
    dataToLoad = PagesFor(dataToLoad, GlobalVariables::currentPaintCategory, GlobalVariables::Depth());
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
    // Bound before Close, which stays the button the back key presses (Let's go is hidden on most pages).
    BindCloseButton(goButton, BannerRule::GalleryOrPainting);
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
    counter = 0;
    ShowHelpData();
}

void HelpPopUp::OnNextButtonClicked() {
    PlayClickIfSoundOn();
    counter += 1;
    ShowHelpData();
}

void HelpPopUp::OnPreviousButtonClicked() {
    PlayClickIfSoundOn();
    counter -= 1;
    ShowHelpData();
}

void HelpPopUp::ShowHelpData() {
    // With three pages, counter 0 disables Previous, and counter 2 disables Next and shows
    // goButton. With none, dataCount - 1 is -1, so both arrows are disabled and goButton is
    // hidden.
    if (prevButton) prevButton->SetInteractable(counter > 0);
    if (nextButton) nextButton->SetInteractable(counter < dataCount - 1);
    if (goButton) goButton->Owner()->SetActive(counter == dataCount - 1);
    // The buttons never lead outside the pages; a template without pages shows nothing.
    if (counter < 0 || counter >= dataCount) return;
    const size_t i = static_cast<size_t>(counter);
    if (imageToShow) imageToShow->SetSprite(sprites[i]);
    if (textInfo) textInfo->SetText(texts[i]);
}

}  // namespace huebloom
