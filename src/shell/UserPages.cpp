/*
 * Keeps the user's pages as numbered files with no index beside them: the folder itself is the
 * list. ListedNumbers reads the numbers back from the icon names, List turns them into records,
 * and Save takes the number after the largest. Record is where an id becomes paths, so Save, List
 * and Delete agree on the names. An icon's name is what makes a page count as present, which is
 * why the order of the files matters in Save and Delete.
 */
#include "shell/UserPages.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "shell/ModeHooks.h"
#include "shell/PaintType.h"
#include "shell/ReplaySession.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

namespace {

std::string FilePath(const std::string& id, const char* suffix) { return std::string(UserPages::kFolder) + "/" + id + suffix; }

// Builds the record from the id alone and does not look at the disk. For "mine_7" the outline is
// "mypages/mine_7.png" and the sharp drawing "mypages/mine_7_sharp.png". The iconPath lies in
// another folder and is not among the files Save writes.
platform::PageConfiguration Record(const std::string& id) {
    platform::PageConfiguration page;
    page.uniqueId = id;
    page.assetName = UserPages::kAssetName;
    page.outlinePath = FilePath(id, ".png");
    page.outlineSharpPath = FilePath(id, "_sharp.png");
    page.iconSpritePath = FilePath(id, "_icon.png");
    page.iconPath = "icons/" + id + ".jpg";
    page.inDataFolder = true;
    return page;
}

// The number of "mine_<n>", or nothing for any other name.
std::optional<int> Number(std::string_view id) {
    const std::string_view prefix = UserPages::kIdPrefix;
    if (id.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = id.substr(prefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
    return n;
}

// The numbers of the pages whose icon is there, newest (largest) first.
std::vector<int> ListedNumbers() {
    std::vector<int> numbers;
    std::error_code ec;
    const std::filesystem::path folder = platform::Storage::Resolve(UserPages::kFolder);
    // A folder that does not exist yet means no pages and is not logged as an error.
    if (!std::filesystem::is_directory(folder, ec)) return numbers;
    constexpr std::string_view kIconSuffix = "_icon.png";
    // The error_code forms keep a failing read from throwing. The loop then ends, and the numbers
    // found so far are still returned after the log line.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "mine_12_icon.png" is cut to "mine_12". A name that is nothing but the suffix has no id
        // and is skipped.
        if (name.size() <= kIconSuffix.size() || !name.ends_with(kIconSuffix)) continue;
        if (std::optional<int> n = Number(std::string_view(name).substr(0, name.size() - kIconSuffix.size())))
            numbers.push_back(*n);
    }
    if (ec) platform::LogError("The folder of your own pages could not be read whole: " + ec.message());
    // Sorting through reverse iterators gives descending order. The order is by number, so 10
    // comes before 9, which sorting the names as text would turn round.
    std::sort(numbers.rbegin(), numbers.rend());
    return numbers;
}

std::string IdOf(int number) { return UserPages::kIdPrefix + std::to_string(number); }

}  // namespace

std::vector<platform::PageConfiguration> UserPages::List() {
    std::vector<platform::PageConfiguration> pages;
    for (int number : ListedNumbers()) {
        platform::PageConfiguration page = Record(IdOf(number));
        if (!platform::Storage::Exists(page.outlinePath) || !platform::Storage::Exists(page.outlineSharpPath)) {
            platform::LogWarning("Your page " + page.uniqueId + " is missing its outline and is not shown");
            continue;
        }
        pages.push_back(std::move(page));
        // The limit counts pages that were added, so one skipped for a missing outline does not
        // use up a place.
        if (static_cast<int>(pages.size()) == kMaxPages) break;
    }
    return pages;
}

std::vector<uint8_t> UserPages::MakeIcon(const phototrace::Page& page) {
    const int sharpW = page.width * phototrace::kSharpScale, sharpH = page.height * phototrace::kSharpScale;
    // The smaller ratio keeps the whole drawing inside the icon. For a 2048 x 1448 drawing the
    // ratios are 0.2148 and 0.2279; the first gives 440 x 311, with left 0 and top 9.
    const double scale = std::min(static_cast<double>(kIconWidth) / sharpW, static_cast<double>(kIconHeight) / sharpH);
    const int w = static_cast<int>(sharpW * scale), h = static_cast<int>(sharpH * scale);
    const int left = (kIconWidth - w) / 2, top = (kIconHeight - h) / 2;
    std::vector<uint8_t> icon(static_cast<size_t>(kIconWidth) * kIconHeight * 4, 0);
    // Each icon pixel takes the strongest ink under it: averaging would fade 3-pixel lines to grey.
    for (int y = 0; y < h; ++y) {
        // At scale 0.2148, icon row 0 covers source rows 0 to 3 and row 1 covers 4 to 8, so no row
        // between them is missed. The max keeps at least one source row when a small drawing is
        // enlarged, and the loops below clip at the drawing's edge.
        const int y0 = static_cast<int>(y / scale), y1 = std::max(y0 + 1, static_cast<int>((y + 1) / scale));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(x / scale), x1 = std::max(x0 + 1, static_cast<int>((x + 1) / scale));
            uint8_t alpha = 0;
            for (int sy = y0; sy < std::min(y1, sharpH); ++sy)
                for (int sx = x0; sx < std::min(x1, sharpW); ++sx)
                    alpha = std::max(alpha, page.sharp[(static_cast<size_t>(sy) * sharpW + sx) * 4 + 3]);
            // Only the alpha byte is written; the colour bytes stay 0, so the ink is black.
            icon[(static_cast<size_t>(top + y) * kIconWidth + left + x) * 4 + 3] = alpha;
        }
    }
    return icon;
}

UserPageResult UserPages::Save(const phototrace::Page& page) {
    const std::vector<int> numbers = ListedNumbers();
    if (static_cast<int>(numbers.size()) >= kMaxPages)
        return UserPageResult::Failure("you already have " + std::to_string(kMaxPages) +
                                       " pictures of your own; delete one first");
    if (!platform::Storage::CreateFolder(kFolder)) return UserPageResult::Failure("the folder for your pages could not be made");
    // Numbers never come back while a newer page exists, so a reused name never meets an old
    // page's colouring (which Delete removes anyway).
    const std::string id = IdOf(numbers.empty() ? 1 : numbers.front() + 1);
    UserPageResult out = UserPageResult::Success();
    static_cast<platform::PageConfiguration&>(out) = Record(id);

    // The three images are encoded before the first write, so an encoding failure leaves no page
    // file to clean up.
    const std::vector<uint8_t> icon = MakeIcon(page);
    using platform::PixelLayout;
    using platform::RowOrder;
    const std::optional<std::vector<uint8_t>> mask =
        platform::EncodePng(page.mask, page.width, page.height, PixelLayout::Rgba, RowOrder::TopDown);
    const std::optional<std::vector<uint8_t>> sharp =
        platform::EncodePng(page.sharp, page.width * phototrace::kSharpScale, page.height * phototrace::kSharpScale,
                            PixelLayout::Rgba, RowOrder::TopDown);
    const std::optional<std::vector<uint8_t>> iconPng =
        platform::EncodePng(icon, kIconWidth, kIconHeight, PixelLayout::Rgba, RowOrder::TopDown);
    if (!mask || !sharp || !iconPng) return UserPageResult::Failure("the page could not be encoded");
    // The pairs hold references to the paths in out and to the encoded buffers, which must outlive
    // the loop. The icon has to stay last in this array.
    const std::pair<const std::string&, const std::vector<uint8_t>&> files[] = {
        {out.outlinePath, *mask}, {out.outlineSharpPath, *sharp}, {out.iconSpritePath, *iconPng}};
    for (const auto& [path, bytes] : files) {
        platform::WriteResult written = platform::Storage::WriteFileAtomic(path, bytes);
        if (!written) {
            // What was written of this page is taken away again: no half page stays behind.
            for (const auto& [done, unused] : files) platform::Storage::DeleteFile(done);
            return UserPageResult::Failure("the page could not be written: " + written.error, written.errorCode);
        }
    }
    platform::LogInfo("Your page " + id + " is saved with " + std::to_string(page.regions.size()) + " regions");
    return out;
}

bool UserPages::Delete(const platform::PageConfiguration& page) {
    // The id is turned into file paths below, so it must parse as a page number as well as carry
    // the data folder flag.
    if (!IsUserPage(page) || !Number(page.uniqueId)) {
        platform::LogError("The page '" + page.uniqueId + "' is not one of your own and is not deleted");
        return false;
    }
    const platform::PageConfiguration files = Record(page.uniqueId);
    // The paths are rebuilt from the id instead of taken from the caller's record. The icon has to
    // stay first.
    std::vector<std::filesystem::path> paths = {files.iconSpritePath, files.outlinePath, files.outlineSharpPath, files.iconPath};
    if (std::optional<SavedPictureFile> saved = ModeHooks::SavedPicture(PaintType::Bucket, page.uniqueId)) {
        paths.push_back(saved->path);
        // How it was painted goes with it: a later page of the same name must not replay this one.
        paths.push_back(ReplaySession::RecordPathFor(saved->path));
    }
    bool all = true;
    for (const std::filesystem::path& path : paths) {
        // A colouring still waiting to be written (after a failed save) must not bring the files back.
        SaveKeeper::Written(path);
        // A file that is already gone is not a failure, so a deletion that stopped half way can be
        // repeated.
        if (!platform::Storage::Exists(path)) continue;
        // A failed removal does not end the loop; the remaining files are still tried and the
        // result is false.
        if (!platform::Storage::DeleteFile(path)) {
            platform::LogError("Could not remove " + path.generic_string() + " of your page " + page.uniqueId);
            all = false;
        }
    }
    if (all) platform::LogInfo("Your page " + page.uniqueId + " is deleted");
    return all;
}

}  // namespace huebloom
