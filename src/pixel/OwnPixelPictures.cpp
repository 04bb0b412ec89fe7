/*
 * Keeps the pictures the user made as numbered files in one folder, and removes them together with
 * their paintings and replay records. There is no separate index: the list, the limit and the next
 * number all come from reading the folder's names anew, with the highest number taken as the
 * newest. Failures come back as a failed result or as false. The delete badge links a gallery card
 * to Delete through a question popup.
 */
#include "pixel/OwnPixelPictures.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include "pixel/ColoringBookPixel.h"
#include "pixel/PixelSaveFile.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "shell/AudioManager.h"
#include "shell/DeletePagePopUp.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/PictureImport.h"
#include "shell/PopUp.h"
#include "shell/ReplaySession.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

namespace {

constexpr std::string_view kSuffix = ".json";

// The number of "mypixel_<n>", or nothing for any other name: only names the app made are listed or
// removed, whatever else lies in the folder.
std::optional<int> Number(std::string_view id) {
    const std::string_view prefix = OwnPixelPictures::kIdPrefix;
    if (id.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = id.substr(prefix.size());
    int n = 0;
    // The whole remainder must be a positive number that fits an int: 12 is accepted, while an
    // empty rest, 0, 12a and 99999999999 are refused.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n < 1) return std::nullopt;
    return n;
}

std::string IdOf(int number) { return OwnPixelPictures::kIdPrefix + std::to_string(number); }

// Newest (largest) first.
std::vector<int> ListedNumbers() {
    std::vector<int> numbers;
    std::error_code ec;
    const std::filesystem::path folder = platform::Storage::Resolve(OwnPixelPictures::kFolder);
    if (!std::filesystem::is_directory(folder, ec)) return numbers;
    // The error-code forms report a failure in ec instead of throwing. A failure midway ends the
    // loop, and the names read so far are still returned after the error is logged.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kSuffix)) continue;
        if (std::optional<int> n = Number(std::string_view(name).substr(0, name.size() - kSuffix.size()))) numbers.push_back(*n);
    }
    if (ec) platform::LogError("The folder of your own pixel pictures could not be read whole: " + ec.message());
    // Sorting through reverse iterators puts the largest first: 2, 10, 3 becomes 10, 3, 2. Sorting
    // the names as text would put 10 before 2.
    std::sort(numbers.rbegin(), numbers.rend());
    return numbers;
}

}  // namespace

std::filesystem::path OwnPixelPictures::FilePathFor(const std::string& id) {
    return std::filesystem::path(kFolder) / (id + std::string(kSuffix));
}

std::filesystem::path OwnPixelPictures::SavePathFor(const std::string& id) {
    return std::filesystem::path(PixelSaveFile::kFolder) / (id + std::string(kSuffix));
}

std::vector<PixelArtResource> OwnPixelPictures::List() {
    std::vector<PixelArtResource> out;
    for (int number : ListedNumbers()) {
        const std::string id = IdOf(number);
        PixelArtResource file{FilePathFor(id).generic_string(), {}, false, id};
        if (std::optional<std::string> text = platform::Storage::ReadFile(FilePathFor(id), PixelArtFile::kMaxFileBytes))
            file.text = std::move(*text);
        else file.unreadable = true;  // its card says it cannot be opened, and can still be deleted
        out.push_back(std::move(file));
        // Counting from the newest, so if the folder holds more files than the limit, the oldest
        // are left out.
        if (static_cast<int>(out.size()) == kMaxPictures) break;
    }
    return out;
}

OwnPixelResult OwnPixelPictures::Save(int side, std::span<const platform::Color32> cells) {
    // The side is bounded before it is multiplied as size_t, so a negative side cannot turn into a
    // huge cell count.
    if (side < 1 || side > PixelArtFile::kMaxSide || cells.size() != static_cast<size_t>(side) * static_cast<size_t>(side))
        return OwnPixelResult::Failure("the picture has no cells to keep");
    // The limit counts file names, so a picture that cannot be read still takes up a place until
    // it is deleted.
    const std::vector<int> numbers = ListedNumbers();
    if (static_cast<int>(numbers.size()) >= kMaxPictures)
        return OwnPixelResult::Failure("you already have " + std::to_string(kMaxPictures) +
                                       " pixel pictures of your own; delete one first");
    if (!platform::Storage::CreateFolder(kFolder))
        return OwnPixelResult::Failure("the folder for your pixel pictures could not be made");
    // Numbers never come back while a newer picture exists, so a new picture never meets an old
    // painting (which Delete removes anyway).
    OwnPixelResult out = OwnPixelResult::Success();
    // One above the highest, with gaps left alone: after 1, 2 and 5 comes 6.
    out.id = IdOf(numbers.empty() ? 1 : numbers.front() + 1);
    const std::string text = PixelArtFile::Encode(side, side, cells);
    platform::WriteResult written = platform::Storage::WriteFileAtomic(FilePathFor(out.id), text);
    if (!written) return OwnPixelResult::Failure("the picture could not be written: " + written.error, written.errorCode);
    platform::LogInfo("Your pixel picture " + out.id + " is saved (" + std::to_string(side) + " x " + std::to_string(side) + ")");
    return out;
}

bool OwnPixelPictures::Delete(const std::string& id) {
    // The id becomes part of each path below, so a name the app could not have made is refused
    // before a file is touched.
    if (!Number(id)) {
        platform::LogError("The pixel picture '" + id + "' is not one of your own and is not deleted");
        return false;
    }
    // The picture first: once it is gone the card is, even if a later removal fails.
    const std::filesystem::path paths[] = {FilePathFor(id), SavePathFor(id), ReplaySession::RecordPathFor(SavePathFor(id))};
    bool all = true;
    for (const std::filesystem::path& path : paths) {
        // A painting still waiting to be written (after a failed save) must not bring the files back.
        SaveKeeper::Written(path);
        // A missing file counts as removed, so a picture that was never painted deletes without an
        // error.
        if (!platform::Storage::Exists(path)) continue;
        if (!platform::Storage::DeleteFile(path)) {
            platform::LogError("Could not remove " + path.generic_string() + " of your pixel picture " + id);
            // The loop goes on after a failure, so one stubborn file does not keep the others; the
            // caller still gets false.
            all = false;
        }
    }
    if (all) platform::LogInfo("Your pixel picture " + id + " is deleted");
    return all;
}

void OwnPixelDeleteBadge::Describe(platform::Fields& f) { f.Method("AskToDelete", &OwnPixelDeleteBadge::AskToDelete); }

// Finds the picture by the position of the badge's parent card among its siblings, which must
// match the index in pixelArtJson. A badge without a parent, an index outside the list or an entry
// with an empty ownId ends in an error, and nothing is asked.
void OwnPixelDeleteBadge::AskToDelete() {
    PlayClickIfSoundOn();
    const platform::SceneObject* card = Owner()->Parent();
    const std::vector<PixelArtResource>& listed = ColoringBookPixel::pixelArtJson;
    const int number = card ? card->SiblingIndex() : -1;
    if (number < 0 || number >= static_cast<int>(listed.size()) || listed[static_cast<size_t>(number)].ownId.empty()) {
        platform::LogError("The delete badge on '" + Owner()->Path() + "' is not on a card of the user's own picture");
        return;
    }
    // A tap while another popup is open is dropped, so the question does not come up over it.
    if (GlobalVariables::isPopUpOpen || PopUp::TopOpen()) return;
    const std::string id = listed[static_cast<size_t>(number)].ownId;
    // The id is captured by value, because the list may be refilled before the user answers and a
    // reference into it would then dangle. The question is set before its popup is opened.
    DeletePagePopUp::Ask({[id] { return OwnPixelPictures::Delete(id); }, [] { PictureImporter::ShowGalleryAgain("Pixel"); }});
    if (GameController* controller = GameController::Instance.Get()) controller->OpenPopUp(DeletePagePopUp::kPopUp);
}

}  // namespace huebloom
