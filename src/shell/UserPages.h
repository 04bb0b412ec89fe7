// The bucket pages the user made from their own pictures: each is three files in the data folder's
// "mypages" folder (the 1024 x 724 outline mask, its 2048 x 1448 sharp drawing and the gallery icon,
// the same forms as a packed page's), listed newest first as page records the bucket screen opens
// like any page. The icon is written last, so a page is listed only once all three are whole, and
// removed first, so a deleted page is gone from the list even if a later removal fails. Relies on
// storage.h, codecs.h and ModeHooks (where the bucket screen keeps a page's colouring).
#pragma once

#include <string>
#include <vector>

#include "phototrace/phototrace.h"
#include "platform/brushcanvas/brushcanvas.h"
#include "platform/core/outcome.h"

namespace huebloom {

using UserPageResult = platform::Outcome<platform::PageConfiguration>;

class UserPages {
public:
    static constexpr const char* kFolder = "mypages";
    static constexpr const char* kIdPrefix = "mine_";
    // The name the bucket screen's save checks for; the user sees the picture, not this.
    static constexpr const char* kAssetName = "My picture";
    static constexpr int kIconWidth = 440;
    static constexpr int kIconHeight = 330;
    // No more are kept: beyond this the gallery would be a long scroll for a child, and the folder
    // is read at every gallery start.
    static constexpr int kMaxPages = 200;

    static std::vector<platform::PageConfiguration> List();
    static bool IsUserPage(const platform::PageConfiguration& page) { return page.inDataFolder; }

    // Writes the page's three files under a new identifier and gives its record.
    static UserPageResult Save(const phototrace::Page& page);
    // Removes the page's files and its colouring (the save and its gallery thumbnail). False, with
    // the error logged, when a file that is there could not be removed; packed pages are refused.
    static bool Delete(const platform::PageConfiguration& page);

    // The icon: the sharp drawing shrunk to fit 440 x 330, ink on a clear ground, rows from the top.
    static std::vector<uint8_t> MakeIcon(const phototrace::Page& page);
};

}  // namespace huebloom
