/*
 * Defines the app-wide state with its starting values, and the removal of an object by its tag.
 * ResetForTesting repeats each starting value by hand, so a new static needs a line in both places
 * or it carries over between tests.
 */
#include "shell/GlobalVariables.h"

#include "platform/core/log.h"
#include "platform/render/material.h"

namespace huebloom {

std::vector<std::string> GlobalVariables::currentScene;
std::string GlobalVariables::currentPaintCategory;
bool GlobalVariables::isGoingBack = false;
bool GlobalVariables::isPopUpOpen = false;
bool GlobalVariables::isScrolling = false;
bool GlobalVariables::isInternetAvailable = false;
int32_t GlobalVariables::drawingNo = 0;
// A Ref and not a plain pointer, so it turns empty once the object is destroyed.
platform::Ref<platform::SceneObject> GlobalVariables::lastClickedDrawingInMenu;
std::shared_ptr<platform::Material> GlobalVariables::pixelImageMaterial;
std::string GlobalVariables::rateUsOpen;
std::string GlobalVariables::popUpText;
std::string GlobalVariables::lastPopUp;

void GlobalVariables::DestroyObjectWithTag(std::string_view tag) {
    platform::TagLookup found = platform::FindWithTag(tag);
    if (!found.ok()) {
        platform::LogWarning("Can not find Object with tag - " + found.error);
        return;
    }
    // A search can succeed and still find nothing, so the object needs its own test.
    if (found.object) platform::Destroy(found.object);
}

void GlobalVariables::ResetForTesting() {
    currentScene.clear();
    currentPaintCategory.clear();
    isGoingBack = false;
    isPopUpOpen = false;
    isScrolling = false;
    isInternetAvailable = false;
    drawingNo = 0;
    lastClickedDrawingInMenu.Reset();
    pixelImageMaterial.reset();
    rateUsOpen.clear();
    popUpText.clear();
    lastPopUp.clear();
}

}  // namespace huebloom
