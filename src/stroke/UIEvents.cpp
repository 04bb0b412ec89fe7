/*
 * Turns pointer events into writes to StrokePaintManager's static flags, which works even when no
 * manager exists. Most handlers write without looking at the current state; DisableGameManager
 * first reads the press flag, so its result depends on the order of the events.
 */
#include "stroke/UIEvents.h"

#include "platform/core/layout.h"
#include "stroke/StrokePaintManager.h"

namespace huebloom {

void UIEvents::Describe(platform::Fields& f) {
    f.Field("strokePaintManager", &UIEvents::strokePaintManager)
        .Method("OnPointerEnterDrawArea", &UIEvents::OnPointerEnterDrawArea)
        .Method("OnPointerExitDrawArea", &UIEvents::OnPointerExitDrawArea)
        .Method("OnDrawAreaClickDown", &UIEvents::OnDrawAreaClickDown)
        .Method("OnDrawAreaClickUp", &UIEvents::OnDrawAreaClickUp)
        .Method("EnableGameManager", &UIEvents::EnableGameManager)
        .Method("DisableGameManager", &UIEvents::DisableGameManager);
}

void UIEvents::OnPointerEnterDrawArea() { StrokePaintManager::pointerInDrawArea = true; }
void UIEvents::OnPointerExitDrawArea() { StrokePaintManager::pointerInDrawArea = false; }
void UIEvents::OnDrawAreaClickDown() { StrokePaintManager::clickDownOnDrawArea = true; }
void UIEvents::OnDrawAreaClickUp() { StrokePaintManager::clickDownOnDrawArea = false; }
void UIEvents::EnableGameManager() { StrokePaintManager::interactable = true; }

// A call made during a press is dropped, not postponed: the release clears only the press flag,
// and drawing stays enabled until this is called again.
void UIEvents::DisableGameManager() {
    if (!StrokePaintManager::clickDownOnDrawArea) StrokePaintManager::interactable = false;
}

}  // namespace huebloom
