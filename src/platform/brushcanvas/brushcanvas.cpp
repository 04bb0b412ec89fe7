/*
 * Turns JSON page lists and single page records into PageConfiguration values and loads the
 * pictures they name. A layout entry enters through ReadFromLayout, which either parses an inline
 * record with FromJson or looks an id up through FindPage and LoadPageList. Lists that were read
 * successfully stay in a process-wide cache until ClearPageListCache, and the selected page is a
 * second process-wide value, independent of that cache.
 */
#include "platform/brushcanvas/brushcanvas.h"

#include <algorithm>
#include <map>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/data/storage.h"
#include "platform/render/texture.h"

namespace platform {

namespace {

// The transparent std::less<> lets LoadPageList search with a string_view without building a
// string first. The map is created on first use.
std::map<std::string, PageListResult, std::less<>>& ListCache() {
    static std::map<std::string, PageListResult, std::less<>> cache;
    return cache;
}

std::optional<PageConfiguration>& SelectedPage() {
    static std::optional<PageConfiguration> page;
    return page;
}

PageListResult ReadPageList(std::string_view resourcePath) {
    PageListResult result;
    std::string file(resourcePath);
    auto text = Resources::ReadText(resourcePath, kMaxPageListBytes);
    if (!text) {
        result.error = "page list '" + file + "' is missing or larger than " + std::to_string(kMaxPageListBytes) + " bytes";
        LogError(result.error);
        return result;
    }
    JsonParseResult parsed = ParseJson(*text);
    if (!parsed) {
        result.error = "page list '" + file + "' is not JSON: " + parsed.error;
        LogError(result.error);
        return result;
    }
    if (!parsed.value->is_array()) {
        result.error = "page list '" + file + "' is not a list of pages";
        LogError(result.error);
        return result;
    }
    std::vector<std::string> seen;
    // A bad entry costs only itself: of three entries whose second has no id, two pages and one
    // problem come back and ok is still true. ok stays false only when the text cannot be read, is
    // not JSON or is not an array.
    for (size_t i = 0; i < parsed.value->size(); ++i) {
        std::string why;
        auto page = PageConfiguration::FromJson((*parsed.value)[i], why);
        if (page && std::find(seen.begin(), seen.end(), page->uniqueId) != seen.end()) {
            // Two records with one identifier would share their save and icon files.
            why = "id '" + page->uniqueId + "' is used twice";
            // The first record with an id wins; emptying the later one sends it down the same
            // reporting path as a record that FromJson refused.
            page.reset();
        }
        if (!page) {
            std::string problem = "page list '" + file + "', entry " + std::to_string(i) + ": " + why;
            LogError(problem);
            result.problems.push_back(std::move(problem));
            continue;
        }
        seen.push_back(page->uniqueId);
        result.pages.push_back(std::move(*page));
    }
    result.ok = true;
    return result;
}

}  // namespace

namespace {

// A page picture the user made is at most 2048 x 1448 RGBA, far below this once encoded.
constexpr uint64_t kMaxDataPictureBytes = 16u << 20;

std::shared_ptr<Texture2D> LoadDataPicture(const std::string& path) {
    std::optional<std::string> bytes = Storage::ReadFile(path, kMaxDataPictureBytes);
    if (!bytes) {
        LogError("The page picture " + path + " could not be read");
        return nullptr;
    }
    return Texture2D::Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), path);
}

}  // namespace

// inDataFolder decides where the path is looked up: the data folder through Storage, or the app's
// resources. An empty path means the page has no such picture and gives null without logging.
std::shared_ptr<Texture2D> PageConfiguration::Outline() const {
    if (outlinePath.empty()) return nullptr;
    return inDataFolder ? LoadDataPicture(outlinePath) : Texture2D::Load(outlinePath);
}

std::shared_ptr<Texture2D> PageConfiguration::OutlineSharp() const {
    if (outlineSharpPath.empty()) return nullptr;
    return inDataFolder ? LoadDataPicture(outlineSharpPath) : Texture2D::Load(outlineSharpPath);
}

std::shared_ptr<Sprite> PageConfiguration::IconSprite() const {
    if (iconSpritePath.empty()) return nullptr;
    if (!inDataFolder) return Sprite::Load(iconSpritePath);
    std::shared_ptr<Texture2D> texture = LoadDataPicture(iconSpritePath);
    // A picture that could not be read or decoded ends as a null sprite, so callers have to check.
    return texture ? Sprite::Create(std::move(texture)) : nullptr;
}

std::optional<PageConfiguration> PageConfiguration::FromJson(const Json& record, std::string& error) {
    if (!record.is_object()) {
        error = "a page is an object";
        return std::nullopt;
    }
    auto id = JsonString(record, "id");
    if (!id || id->empty()) {
        error = "a page needs an \"id\"";
        return std::nullopt;
    }
    if (!Storage::IsSafeFileName(*id)) {
        // The identifier becomes a file name in the data folder.
        error = "id '" + id->substr(0, 64) + "' is not a safe file name";
        return std::nullopt;
    }
    PageConfiguration page;
    page.uniqueId = *id;
    page.assetName = JsonString(record, "assetName").value_or("");
    page.outlinePath = JsonString(record, "outline").value_or("");
    page.outlineSharpPath = JsonString(record, "outlineSharp").value_or("");
    page.iconSpritePath = JsonString(record, "icon").value_or("");
    // Derived from the id, so \"cat\" gives icons/cat.jpg, and kept apart from the record's own
    // \"icon\" path. This is why the id has to be a safe file name and unique within its list.
    page.iconPath = "icons/" + page.uniqueId + ".jpg";
    if (record.contains("coloringPage")) {
        if (!record["coloringPage"].is_boolean()) {
            error = "\"coloringPage\" of '" + page.uniqueId + "' must be true or false";
            return std::nullopt;
        }
        page.isColoringPage = record["coloringPage"].get<bool>();
    }
    return page;
}

bool PageConfiguration::ReadFromLayout(const Json& j, PageConfiguration& out, LoadContext&, std::string& error) {
    if (!j.is_object()) {
        error = "expected a page: {\"pages\": list, \"id\": id} or a page record";
        return false;
    }
    // A \"pages\" string makes this a reference into a list; without one the whole object is read
    // as an inline record. out is assigned only on success, so a failed read leaves the caller's
    // page as it was.
    if (auto list = JsonString(j, "pages")) {
        auto id = JsonString(j, "id");
        if (!id) {
            error = "a page of a list needs an \"id\"";
            return false;
        }
        auto page = FindPage(*list, *id);
        if (!page) {
            error = "no page '" + *id + "' in '" + *list + "'";
            return false;
        }
        out = std::move(*page);
        return true;
    }
    auto page = FromJson(j, error);
    if (!page) return false;
    out = std::move(*page);
    return true;
}

PageListResult LoadPageList(std::string_view resourcePath) {
    auto& cache = ListCache();
    // Callers get a copy, so changing the result cannot alter the cache. Once a list is cached,
    // edits to its file go unseen until ClearPageListCache.
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    PageListResult result = ReadPageList(resourcePath);
    // A failed read is not cached: a test or a tool may put the file in place afterwards.
    if (result.ok) cache.emplace(std::string(resourcePath), result);
    return result;
}

// A list that failed to load has no pages, so it gives the same nullopt as an unknown id; the log
// tells the two apart.
std::optional<PageConfiguration> FindPage(std::string_view resourcePath, std::string_view uniqueId) {
    PageListResult list = LoadPageList(resourcePath);
    for (auto& p : list.pages)
        if (p.uniqueId == uniqueId) return p;
    return std::nullopt;
}

void ClearPageListCache() { ListCache().clear(); }

void PageSelection::Select(const PageConfiguration& page) { SelectedPage() = page; }

// Refers to the shared value itself, so a later Select or Clear changes what a holder of this
// reference sees.
const std::optional<PageConfiguration>& PageSelection::Selected() { return SelectedPage(); }

void PageSelection::Clear() { SelectedPage().reset(); }

}  // namespace platform
