/*
 * Turns a tap on a gallery icon into the hand-over of its picture. A delayed routine attaches the
 * click handler; the handler either shows the refusal message and stops, or fills the globals the
 * painting screen starts from and then begins the transition. The icon's place among its siblings
 * serves as the picture number throughout, so the icons must stand in the same order as the
 * gallery's list.
 */
#include "pixel/PixelIconController.h"

#include "pixel/ColoringBookPixel.h"
#include "pixel/GridSizeHolder.h"
#include "pixel/UIGridRenderer.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/SceneFader.h"

namespace huebloom {

void PixelIconController::Describe(platform::Fields& f) { f.Method("OnButtonClicked", &PixelIconController::OnButtonClicked); }

void PixelIconController::OnStart() { StartRoutine(RegisterEvent()); }

platform::Routine PixelIconController::RegisterEvent() {
    // Until this wait ends no listener exists, so an earlier tap is lost and not kept for later.
    co_await platform::WaitForSeconds(kRegisterDelay);
    button = GetComponent<platform::Button>();
    platform::Button* b = button.Get();
    if (!b) {
        platform::LogError("PixelIconController on '" + Owner()->Path() + "' has no button");
        co_return;
    }
    platform::Ref<PixelIconController> self(this);
    b->onClick.AddListener([self] {
        if (PixelIconController* c = self.Get()) c->OnButtonClicked();
    });
}

void PixelIconController::OnButtonClicked() {
    PlayClickIfSoundOn();
    // Tested before the globals below are written, so a refused tap leaves the previous choice as
    // it was.
    if (!cannotOpenMessage.empty()) {
        // Opening it would show an empty page, and leaving that page would write over its save.
        platform::LogInfo("Pixel picture " + std::to_string(Owner()->SiblingIndex()) + " is not opened: " + cannotOpenMessage);
        GlobalVariables::popUpText = cannotOpenMessage;
        if (GameController* controller = GameController::Instance.Get()) controller->OpenPopUp("SimpleTextPopUp");
        else platform::LogWarning("No popup can tell the user: " + cannotOpenMessage);
        return;
    }
    GlobalVariables::lastClickedDrawingInMenu = Owner();
    // Counts from 0, while the analytics number below counts from 1: the third icon is drawing 2
    // and is logged as 3.
    GlobalVariables::drawingNo = Owner()->SiblingIndex();
    const std::vector<PixelArtResource>& listed = ColoringBookPixel::pixelArtJson;
    // The bound is tested before the list is indexed; an icon with no entry in the list counts as
    // a packed picture.
    const bool own = GlobalVariables::drawingNo < static_cast<int>(listed.size()) &&
                     !listed[static_cast<size_t>(GlobalVariables::drawingNo)].ownId.empty();
    // Back from the user's own picture, the gallery shows it again rather than the first packed one.
    ColoringBookPixel::centreOn = own ? listed[static_cast<size_t>(GlobalVariables::drawingNo)].ownId : std::string();
    auto* image = GetComponent<platform::Image>();
    // An icon without an image hands over null, so the material of an earlier picture is not
    // carried along.
    GlobalVariables::pixelImageMaterial = image ? image->material : nullptr;
    uiGridLine = Owner()->ChildCount() > 0 ? Owner()->Child(0)->GetComponent<UIGridRenderer>() : nullptr;
    if (UIGridRenderer* grid = uiGridLine.Get()) GridSizeHolder::gridSize = grid->gridSize;
    else platform::LogError("PixelIconController on '" + Owner()->Path() + "' has no grid overlay on its first child");
    // Started after the material and the grid size are set, as the painting scene has no other
    // word from this icon about what to show.
    SceneFader::PlayTransition(kPaintingScene, GameController::TransitionSeconds());
    // The user's own pictures are theirs: no analytics event names them.
    if (!own) AnalyticsEvents::LogPixelArtSelection(GlobalVariables::drawingNo + 1);
    platform::Ads::HideBanner();
}

}  // namespace huebloom
