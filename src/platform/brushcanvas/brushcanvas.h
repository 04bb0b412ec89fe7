// The brush-canvas facility's page side: the record of one picture of the bucket and brush galleries,
// the packed lists of those records (resources/pages/<set>/pages.json), and the selected page that a
// gallery tap sets and the painting screens read. The page canvas itself (layers, brushes, lines,
// undo, saving) is not here yet. Relies on resources.h for the packed lists, storage.h for the
// file-name rule, and texture.h/sprite.h for the pictures, which are loaded only when asked for.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/outcome.h"

namespace platform {

class LoadContext;
class Sprite;
class Texture2D;

// One picture of a gallery. The identifier names the page's files in the data folder, so it obeys
// Storage::IsSafeFileName; a record that breaks it is never built.
struct PageConfiguration {
    std::string uniqueId;     // "bucket_garden"
    std::string assetName;    // shown to the user and tested for being set before a save is read
    std::string outlinePath;  // resource path of the outline drawing
    // Optional: the outline drawn at twice the size and anti-aliased, shown on screen while the
    // fills keep to the outline drawing's pixels.
    std::string outlineSharpPath;
    std::string iconSpritePath;  // resource path of the sprite drawn over the gallery thumbnail
    std::string iconPath;        // the gallery thumbnail in the data folder: "icons/<id>.jpg"
    bool isColoringPage = true;  // a colouring page shows its icon sprite in the gallery
    // A page the user made from a picture: its outline, sharp outline and icon sprite paths are
    // files in the data folder, read fresh each time (the user may delete the page), not packed
    // resources.
    bool inDataFolder = false;

    // Loaded by path on first use and shared; nothing when the path is empty or the file is missing.
    std::shared_ptr<Texture2D> Outline() const;
    std::shared_ptr<Texture2D> OutlineSharp() const;
    std::shared_ptr<Sprite> IconSprite() const;

    // A record from one member of a pages.json list: {"id", "assetName", "outline", "icon",
    // optional "outlineSharp" and "coloringPage"}. Nothing, with `error` set, when the id is missing or unsafe.
    static std::optional<PageConfiguration> FromJson(const Json& record, std::string& error);

    // Layout fields name a page of a packed list, {"pages": "pages/bucket/pages.json", "id": "..."},
    // or give the record itself in the pages.json form.
    static bool ReadFromLayout(const Json& j, PageConfiguration& out, LoadContext& ctx, std::string& error);

    friend bool operator==(const PageConfiguration&, const PageConfiguration&) = default;
};

struct PageList {
    std::vector<PageConfiguration> pages;  // the good records, in the file's order
    std::vector<std::string> problems;     // one line per record left out
};
// Not ok when the file itself could not be used.
using PageListResult = Outcome<PageList>;

// A pages.json list is a few kilobytes; anything this large is not one.
inline constexpr uint64_t kMaxPageListBytes = 1u << 20;

// Reads a packed list. Records that are broken are left out and reported (each problem is also
// logged as an error naming the file); the others are kept. Lists are cached by path.
PageListResult LoadPageList(std::string_view resourcePath);
// One record of a packed list by identifier.
std::optional<PageConfiguration> FindPage(std::string_view resourcePath, std::string_view uniqueId);
void ClearPageListCache();

// The page the painting screens open: set by a gallery tap, read when a screen starts. It stays
// until another tap replaces it (a painting screen reopened from its gallery shows the same page).
class PageSelection {
public:
    static void Select(const PageConfiguration& page);
    static const std::optional<PageConfiguration>& Selected();
    static void Clear();
};

}  // namespace platform
