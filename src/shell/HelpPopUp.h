// The help pages, opened from the settings menu and as the first-visit tutorial: one picture and
// text per page with Next and Previous, whose interactability follows the page shown; Close, and the
// "Let's go" button shown on the last page, close it under the banner rule. Every opening starts on
// page 0. The pages come from the template: in a mode (a gallery or a painting screen) the pages
// written for that mode when it has any, elsewhere the pages about the app as a whole. Relies on
// PopUp, the UI image, text and button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/Helper.h"
#include "shell/PopUp.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace huebloom {

class HelpPopUp : public PopUp {
public:
    platform::Ref<platform::Image> imageToShow;
    platform::Ref<platform::Text> textInfo;
    platform::Ref<platform::Button> nextButton;
    platform::Ref<platform::Button> prevButton;
    platform::Ref<platform::Button> closeButton;
    // Shown on the last page only; closes the popup as Close does.
    platform::Ref<platform::Button> goButton;
    std::vector<Helper> dataToLoad;
    std::vector<std::shared_ptr<platform::Sprite>> sprites;
    std::vector<std::string> texts;
    int32_t dataCount = 0;
    int32_t counter = 0;

    // The pages of `dataToLoad` for the mode named `category` at scene depth `depth`.
    static std::vector<Helper> PagesFor(const std::vector<Helper>& pages, const std::string& category, int depth);

    void ShowHelpData();
    void OnNextButtonClicked();
    void OnPreviousButtonClicked();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
