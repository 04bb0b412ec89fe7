// The pixel gallery's loader: reads every file of the packed pixel-art folder (in name order, the
// picture's number is its position), makes one icon per file from the icon template when the layout
// has fewer, and when the gallery starts decodes each picture onto icon i: its image gets a material
// of its own holding the point-filtered picture (shown with its aspect kept), and the grid overlay
// on the icon's first child gets the picture's size. A file that breaks the format keeps its icon,
// which shows a broken-picture mark and tells why it cannot open when tapped; files beyond the icons
// are left out with an error. A picture whose save has every cell right wears a finished mark. When
// the layout names a card for them, the user's own pictures follow the packed ones (newest first),
// so the packed pictures keep their numbers. Relies on PixelArtFile, OwnPixelPictures,
// UIGridRenderer and PixelIconController.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pixel/PixelArtFile.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
class Image;
class Material;
class Sprite;
class Texture2D;
}  // namespace platform

namespace huebloom {

class UIGridRenderer;

class ColoringBookPixel : public platform::Component {
public:
    static constexpr const char* kLineMaterial = "Materials/LineMaterial";
    static constexpr const char* kFinishedMarkName = "FinishedMark";

    platform::Ref<platform::SceneObject> content;
    float thicknessOfLine = 2.0f;
    // Copied into `content` until there is one icon per file (empty: the layout's icons only).
    std::string iconTemplate;
    // The card of the user's own pictures (with its delete badge); empty: they are not listed.
    std::string ownIconTemplate;
    int pixelArtCount = 0;
    // Laid over the corner of an icon whose saved painting has every cell of its picture.
    std::shared_ptr<platform::Sprite> finishedMark;
    std::vector<platform::Ref<platform::SceneObject>> pixelArt;
    std::vector<platform::Ref<UIGridRenderer>> uiGridRenderers;
    std::vector<platform::Ref<platform::Image>> imagePixel;
    int w = 0;
    int h = 0;
    int index = 0;

    // Every pixel-art file in resource order; filled by the gallery, read by LoadJSonData.
    static std::vector<PixelArtResource> pixelArtJson;
    // The user's own picture the next gallery opens on (just made, or just left), as the bucket
    // gallery opens on a page just made; empty: the first picture, as always.
    static std::string centreOn;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnStart() override;

    void SetUpGridImageMaterial();
    void GetJsonData();
    static std::shared_ptr<platform::Material> CreateMaterial();
    // Sets w and h from decoded file `i` and gives overlay i the picture's grid.
    void GetWidthHeightFromJson(int i, const PixelArtPicture& picture);
    std::shared_ptr<platform::Texture2D> CreateTexture() const;
    // File `i` decoded as it streams (no document is kept), or nothing when it is refused.
    std::optional<PixelArtPicture> GetColorCodeFromJson(int i) const;
    void ApplyColorCodeOnTexture(platform::Texture2D& texture, const std::vector<platform::Color32>& colors);

    // The mark a picture that cannot be opened shows in place of its picture.
    static std::shared_ptr<platform::Texture2D> BrokenPictureMark();

private:
    void MakeIcons();
    void ShowCannotOpen(int i, PixelArtRefusal refusal);
    void ShowFinished(int i);
};

}  // namespace huebloom
