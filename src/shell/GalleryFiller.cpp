#include "shell/GalleryFiller.h"

#include "platform/brushcanvas/brushcanvas.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "shell/IconButtonController.h"

namespace huebloom {

void GalleryFiller::Describe(platform::Fields& f) {
    f.Field("pages", &GalleryFiller::pages).Field("pageTemplate", &GalleryFiller::pageTemplate);
}

void GalleryFiller::OnCreate() {
    platform::PageListResult list = platform::LoadPageList(pages);
    if (!list.ok) return;  // the list has said why
    for (const platform::PageConfiguration& page : list.pages) {
        platform::SceneObject* entry = platform::Instantiate(pageTemplate, Owner());
        if (!entry) return;  // a broken template: Instantiate has said why, once is enough
        entry->name = "Page_" + page.uniqueId;
        auto* icon = entry->GetComponent<IconButtonController>();
        if (!icon) {
            platform::LogError("GalleryFiller: template '" + pageTemplate + "' has no IconButtonController on its root");
            platform::Destroy(entry);
            return;
        }
        icon->Page = page;
    }
    if (list.pages.empty()) platform::LogWarning("GalleryFiller: '" + pages + "' has no pages to show");
}

}  // namespace huebloom
