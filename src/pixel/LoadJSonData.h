// A stand-alone pixel picture element: each one created during the app's life shows the next file
// of the gallery's list (the shared counter is never reset), decoded 0.2 s after it starts, once the
// gallery has read the folder. One beyond the list shows nothing and logs an error. Relies on
// ColoringBookPixel's list, PixelArtFile, ColorCode's counter and the UI image.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "pixel/PixelArtFile.h"
#include "platform/core/json.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
class Image;
class Material;
class Texture2D;
}  // namespace platform

namespace huebloom {

class LoadJSonData : public platform::Component {
public:
    static constexpr float kLoadDelay = 0.2f;

    int index = 0;
    std::shared_ptr<platform::Texture2D> texture;
    platform::Json colorOnPixel;
    PixelArtResource jSonFile;
    platform::Ref<platform::Image> image;
    std::shared_ptr<platform::Material> pixelArtMaterial;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    std::shared_ptr<platform::Material> CreateMaterial();
    platform::Routine OpenJsonFile(int fileNumber);
};

}  // namespace huebloom
