// The pixel screen's colour-by-number helper: while switched on (off by default, kept in the stored
// settings) it lays the palette number of each still-wrong cell over the painting grid as text,
// tints gently the wrong cells of the chosen colour, numbers the palette entries, fills a thin
// progress bar with the share of cells that match the picture. Whether it is on or not, it plays one
// celebration (stars and the brush click) when the picture is finished, and then opens the
// well-done popup. Numbers are drawn with the grid lines as one mesh
// over a digit atlas from the engine's text rasteriser, rebuilt only when the painting or the
// chosen colour change. Relies on PixelPaint, ColorByNumber and ui/textimage.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pixel/ColorByNumber.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
class Image;
class Material;
class Mesh;
class Sprite;
class Texture2D;
}  // namespace platform

namespace huebloom {

class NumberOverlay : public platform::Component {
public:
    static constexpr const char* kSettingKey = "ColorByNumber";
    static constexpr int kStarCount = 10;
    static constexpr float kCelebrationTime = 1.6f;
    static constexpr float kWellDoneDelay = 0.9f;
    // Digit height as a share of a cell's side.
    static constexpr float kDigitHeight = 0.62f;
    // The widest a number may be, as a share of a cell's side.
    static constexpr float kDigitWidth = 0.84f;

    platform::Ref<platform::SceneObject> toggleButton;
    platform::Ref<platform::SceneObject> progressBar;
    platform::Ref<platform::Image> progressFill;
    platform::Ref<platform::SceneObject> paletteContent;
    platform::Ref<platform::SceneObject> celebrationParent;
    std::shared_ptr<platform::Sprite> starSprite;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    void OnUpdate() override;

    // The toggle button.
    void ToggleHelper();
    void SetHelperOn(bool on);
    bool HelperOn() const { return on_; }

    const ColorByNumber& Numbers() const { return numbers_; }
    PictureProgress Progress() const { return progress_; }
    int CelebrationCount() const { return celebrations_; }
    // Cells showing a number and cells tinted, as last drawn.
    int NumberedCells() const { return numberedCells_; }
    int TintedCells() const { return tintedCells_; }
    // Rebuilds the overlay if the painting or the chosen colour changed (done every frame).
    void Refresh();

private:
    struct Glyph {
        platform::Vector2 uvMin, uvMax;
        float aspect = 0.6f;  // width / height
    };
    bool BuildAtlas();
    void Rebuild(const std::vector<platform::Color32>& painting, platform::Color32 chosen);
    void ShowPaletteNumbers();
    void ShowControls();
    void Celebrate();
    platform::Routine OfferWhatNext();
    platform::Routine RemoveAfter(platform::Ref<platform::SceneObject> object, float seconds);

    ColorByNumber numbers_;
    PictureProgress progress_;
    bool on_ = false;
    bool dirty_ = true;
    bool sawUnfinished_ = false;
    bool celebrated_ = false;
    int celebrations_ = 0;
    int numberedCells_ = 0;
    int tintedCells_ = 0;
    std::vector<platform::Color32> lastPainting_;
    platform::Color32 lastChosen_{0, 0, 0, 0};
    std::shared_ptr<platform::Texture2D> atlas_;
    std::shared_ptr<platform::Material> material_;
    std::shared_ptr<platform::Mesh> mesh_;
    Glyph digits_[10];
    platform::Vector2 solidUv_{0, 0};
    std::vector<platform::Ref<platform::SceneObject>> paletteLabels_;
};

}  // namespace huebloom
