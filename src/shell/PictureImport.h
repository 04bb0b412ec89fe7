// Bringing the user's own picture in: the checks that the handed bytes are a picture the app can
// make a page of (JPEG or PNG, a still picture, a usable size; refused from the header before any
// pixel memory is taken), the decode at the page's scale with the photo upright, and two
// components: PictureImporter, on the gallery screen, takes the files handed to the app (a drop,
// --import, the browser's file input), tells why one cannot be used or opens the import popup with
// it; ImportPopUp shows the page made from it with its detail and drawing controls and saves it as
// the user's own bucket page, or (switched to a pixel picture, with its grid and colour count)
// hands the cells to the pixel mode's keeper to list in the pixel gallery. The picture itself is never written anywhere and is
// dropped once the popup closes. Relies on codecs.h, phototrace, UserPages, PopUp and GameController.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "phototrace/phototrace.h"
#include "phototrace/pixelpicture.h"
#include "platform/core/outcome.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "shell/PopUp.h"

namespace platform {
class Button;
class Fields;
class Image;
class Slider;
class Text;
class Texture2D;
class Toggle;
}  // namespace platform

namespace huebloom {

using PictureResult = platform::Outcome<phototrace::Picture>;

// The picture fitted to the page (1024 x 724, rows from the top), or why it cannot be used, in words
// for the user ("it is not a JPEG or PNG picture.").
PictureResult ReadPicture(std::span<const uint8_t> bytes);

class PictureImporter : public platform::Component {
public:
    // The message the "+" card shows where there is no file chooser to open (the desktop).
    static constexpr const char* kHowToBringIn =
        "To colour your own picture, drop a photo or a drawing (JPEG or PNG) on this window, or start the app with "
        "--import and the picture's file.";

    static void Describe(platform::Fields& f);
    void OnUpdate() override;
    // The "+" card of the gallery: the platform's picture chooser, or how to bring a picture in.
    static void AddOwnPicture();

    // Tells the user in the message popup.
    static void ShowMessage(const std::string& message);
    // Builds the bucket gallery again after a page of its own came or went. The load ends the popup
    // that asked for it before its close clears the open-popup flag, so this clears it.
    static void ShowBucketGalleryAgain();
    // The same for the gallery of `category` ("Bucket", "Pixel").
    static void ShowGalleryAgain(const std::string& category);
};

// The "+" card at the start of the bucket gallery.
class AddPictureCard : public platform::Component {
public:
    static void Describe(platform::Fields& f);
    void Open() { PictureImporter::AddOwnPicture(); }
};

// Keeps a side x side pixel picture (cells column by column, each from the bottom, as pixel-art
// files list them); the pixel mode registers it, so the shell never learns its classes.
using PixelPictureKeeper = std::function<platform::Outcome<>(int side, const std::vector<platform::Color32>& cells)>;

class ImportPopUp : public PopUp {
public:
    static constexpr const char* kPopUp = "ImportPopUp";
    // The grid sizes the grid control steps through.
    static constexpr int kPixelGrids[] = {16, 24, 32, 48};
    static constexpr const char* kPrivacyLine =
        "Your picture stays on this device: it is never sent anywhere, and only the page made from it is kept.";

    platform::Ref<platform::Image> preview;
    platform::Ref<platform::Slider> detail;
    platform::Ref<platform::Toggle> drawing;
    platform::Ref<platform::Button> okButton;
    platform::Ref<platform::Button> cancelButton;
    // The pixel-picture choice and its controls (hidden while no keeper is registered).
    platform::Ref<platform::Toggle> pixel;
    platform::Ref<platform::Slider> grid;
    platform::Ref<platform::Slider> colours;
    platform::Ref<platform::Text> gridLabel;
    platform::Ref<platform::Text> coloursLabel;

    static void SetPixelPictureKeeper(PixelPictureKeeper keeper);
    // The cells of a pixel picture in the keeper's order.
    static std::vector<platform::Color32> ListOrder(const phototrace::PixelPicture& picture);

    // The picture the next popup opens with; taken (and so dropped) by it.
    static void Offer(phototrace::Picture picture);
    static bool HasOffer();

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnDestroy() override;

    // Makes the page again with the controls' settings and shows it.
    void Remake();
    void OnOKButtonClicked();
    const std::optional<phototrace::Page>& Made() const { return page_; }
    const std::optional<phototrace::PixelPicture>& MadePixels() const { return pixels_; }
    bool MakesPixelPicture() const;

private:
    void ShowControlsOfChoice();
    void RemakePixels();
    void ShowPreview(std::shared_ptr<platform::Texture2D> texture);
    void KeepPixels();

    phototrace::Picture picture_;
    std::optional<phototrace::Page> page_;
    std::optional<phototrace::PixelPicture> pixels_;
    std::shared_ptr<platform::Texture2D> shown_;
    bool saved_ = false;
};

}  // namespace huebloom
