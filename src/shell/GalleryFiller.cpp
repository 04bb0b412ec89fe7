#include "shell/GalleryFiller.h"

#include "platform/brushcanvas/brushcanvas.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "shell/IconButtonController.h"
#include "shell/SwipeController.h"
#include "shell/UserPages.h"

namespace huebloom {

void GalleryFiller::Describe(platform::Fields& f) {
    f.Field("pages", &GalleryFiller::pages)
        .Field("pageTemplate", &GalleryFiller::pageTemplate)
        .Field("addCardTemplate", &GalleryFiller::addCardTemplate)
        .Field("userPageTemplate", &GalleryFiller::userPageTemplate);
}

namespace {

// False, with the template removed again, when it is broken: the rest of the gallery still fills.
bool AddCard(const std::string& cardTemplate, platform::SceneObject* strip, const platform::PageConfiguration& page) {
    platform::SceneObject* entry = platform::Instantiate(cardTemplate, strip);
    if (!entry) return false;  // a broken template: Instantiate has said why, once is enough
    entry->name = "Page_" + page.uniqueId;
    auto* icon = entry->GetComponent<IconButtonController>();
    if (!icon) {
        platform::LogError("GalleryFiller: template '" + cardTemplate + "' has no IconButtonController on its root");
        platform::Destroy(entry);
        return false;
    }
    icon->Page = page;
    return true;
}

}  // namespace

void GalleryFiller::OnCreate() {
    platform::PageListResult list = platform::LoadPageList(pages);
    if (!list.ok) return;  // the list has said why
    if (!addCardTemplate.empty()) {
        if (platform::SceneObject* add = platform::Instantiate(addCardTemplate, Owner())) {
            add->name = "Page_Add";
            // The gallery opens on the pictures, the newest first; the card is one step back.
            if (auto* swipe = GetComponent<SwipeController>()) swipe->startPage = 1;
        }
    }
    if (!userPageTemplate.empty()) {
        for (const platform::PageConfiguration& page : UserPages::List())
            if (!AddCard(userPageTemplate, Owner(), page)) break;
    }
    for (const platform::PageConfiguration& page : list.pages)
        if (!AddCard(pageTemplate, Owner(), page)) return;
    if (list.pages.empty()) platform::LogWarning("GalleryFiller: '" + pages + "' has no pages to show");
}

}  // namespace huebloom
