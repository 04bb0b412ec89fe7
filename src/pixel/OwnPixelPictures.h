// The pixel pictures the user made from their own photos: one file each in the data folder's
// "mypixels" folder ("mypixel_<n>.json", the packed pictures' format), listed newest first after the
// packed pictures. Their paintings are saved under their names ("Saves/mypixel_<n>.json"), never
// their place in the gallery, so that deleting one never hands its painting to another and the
// packed pictures keep their numbers and saves. The names differ from the user's bucket pages'
// ("mine_<n>"), whose replay records lie in the same folder. Relies on PixelArtFile, PixelSaveFile, storage.h,
// SaveKeeper and ReplaySession (a painting's record lies beside its save); the card's delete badge
// asks first in the shell's DeletePagePopUp.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "pixel/PixelArtFile.h"
#include "platform/core/outcome.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
}  // namespace platform

namespace huebloom {

struct OwnPixelId {
    std::string id;
};
using OwnPixelResult = platform::Outcome<OwnPixelId>;

class OwnPixelPictures {
public:
    static constexpr const char* kFolder = "mypixels";
    static constexpr const char* kIdPrefix = "mypixel_";
    // As many as the bucket gallery keeps of the user's own pages, for the same reasons.
    static constexpr int kMaxPictures = 200;

    // The pictures whose files are there, newest first, each marked with its ownId.
    static std::vector<PixelArtResource> List();
    // Writes a side x side picture, cells in the format's list order, under a new name.
    static OwnPixelResult Save(int side, std::span<const platform::Color32> cells);
    // Removes the picture, its painting and the painting's replay record. False, logged, when a file
    // that is there could not be removed or `id` is not one of the user's pictures.
    static bool Delete(const std::string& id);

    // Where the painting of a picture with this ownId is kept.
    static std::filesystem::path SavePathFor(const std::string& id);
    static std::filesystem::path FilePathFor(const std::string& id);
};

// The delete badge on the card of one of the user's own pictures.
class OwnPixelDeleteBadge : public platform::Component {
public:
    static void Describe(platform::Fields& f);
    void AskToDelete();
};

}  // namespace huebloom
