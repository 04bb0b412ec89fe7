// Fills a gallery strip from a packed page list: one copy of the page template per record of
// resources/pages/<set>/pages.json, in the list's order, each given its record, so the galleries
// follow the packed pictures without a hand-kept copy of the list in the layout. It must sit on the
// strip object before SwipeController, which counts the pages at start. Relies on the brush-canvas
// facility's page lists and on layout templates; the user's own pages come from UserPages.
#pragma once

#include <string>

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class GalleryFiller : public platform::Component {
public:
    std::string pages;         // "pages/bucket/pages.json"
    std::string pageTemplate;  // a template with an IconButtonController on its root
    // Optional, for the bucket gallery: a card that brings the user's own picture in, first, then
    // the user's own pages (newest first) from this template, which has a delete badge.
    std::string addCardTemplate;
    std::string userPageTemplate;

    static void Describe(platform::Fields& f);
    void OnCreate() override;
};

}  // namespace huebloom
