/*
 * Takes a file handed to the app through checks, decoding and a preview to a saved bucket page or
 * pixel picture. OnUpdate takes a waiting file, ReadPicture judges and fits it, and Offer leaves
 * the result in a static slot that the popup's OnStart empties, so Offer has to come before the
 * popup opens. From then on each control change runs Remake, which leaves its result in page_ or
 * pixels_, and OK saves the one that belongs to the current mode. A successful save loads the
 * gallery scene again; a failed one closes the popup and tells the user why.
 */
#include "shell/PictureImport.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/core/handedfiles.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/media/codecs.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/services/picturechooser.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/UserPages.h"

namespace huebloom {

namespace {

constexpr const char* kGalleryScene = "3.DrawingMenu";

// PNG stores its numbers with the highest byte first. Each byte is widened to 32 bits before the
// shift, since a plain uint8_t would become a signed int and overflow at << 24. The caller makes
// sure that four bytes can be read.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A moving PNG keeps its frames in chunks that a still-picture decoder skips, showing only the
// first: its "acTL" chunk comes before the picture data. Walks the chunk headers only.
bool IsMovingPng(std::span<const uint8_t> bytes) {
    size_t at = 8;  // after the signature
    while (at + 8 <= bytes.size()) {
        const uint32_t length = BigEndian32(&bytes[at]);
        const uint8_t* type = &bytes[at + 4];
        if (std::memcmp(type, "acTL", 4) == 0) return true;
        if (std::memcmp(type, "IDAT", 4) == 0) return false;
        // Written as a subtraction so that a huge length cannot wrap round; the loop condition
        // already guarantees at + 8 <= size, so the right side never goes below zero.
        if (length > bytes.size() - at - 8) return false;  // cut short: the decoder says so
        // Four bytes of length, four of type and four of checksum surround the data: a header
        // chunk of 13 bytes at 8 leads to the next chunk at 33.
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// Why a picture of this size cannot make a page, or empty when it can.
std::string SizeRefusal(int64_t width, int64_t height) {
    // The order of the checks decides which reason the user reads: 20000 x 10 is refused as too
    // large, though it is also too thin. Working on the shorter and longer side treats upright and
    // lying pictures alike.
    const int64_t shorter = std::min(width, height), longer = std::max(width, height);
    if (longer > platform::kMaxImageDimension)
        return "it is larger than " + std::to_string(platform::kMaxImageDimension) + " pixels on a side.";
    if (longer > phototrace::kMaxAspect * static_cast<double>(shorter)) return "it is too long and thin to make a page of.";
    if (shorter < phototrace::kMinPictureSide)
        return "it is too small (" + std::to_string(width) + " x " + std::to_string(height) + " pixels) to make a page of.";
    return {};
}

// Ink black on white paper, rows from the bottom as textures keep them.
std::shared_ptr<platform::Texture2D> PreviewTexture(const phototrace::Page& page) {
    auto texture = std::make_shared<platform::Texture2D>(page.width, page.height, platform::MipChain::None);
    std::vector<uint8_t> texels(static_cast<size_t>(page.width) * page.height * 4);
    for (int y = 0; y < page.height; ++y) {
        // The mask has its first row at the top and the texture at the bottom, so texture row 0
        // reads mask row height - 1. Any alpha above zero counts as ink; the mask's colour bytes
        // are not looked at.
        const uint8_t* from = &page.mask[static_cast<size_t>(page.height - 1 - y) * page.width * 4];
        uint8_t* to = &texels[static_cast<size_t>(y) * page.width * 4];
        for (int x = 0; x < page.width; ++x, from += 4, to += 4) {
            const uint8_t paper = from[3] ? 0 : 255;
            to[0] = to[1] = to[2] = paper;
            to[3] = 255;
        }
    }
    texture->LoadRawTextureData(texels);
    texture->filterMode = platform::FilterMode::Bilinear;
    texture->Apply();
    return texture;
}

// The pixel picture as it will look: one texel a cell, sharp.
std::shared_ptr<platform::Texture2D> PixelPreviewTexture(const phototrace::PixelPicture& picture) {
    const int side = picture.side;
    auto texture = std::make_shared<platform::Texture2D>(side, side, platform::MipChain::None);
    std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A cell holds an index into the palette, not a colour. Rows are turned over here too:
            // with side 16, texture row 0 comes from cell row 15.
            const phototrace::Rgb c = picture.palette[picture.cells[static_cast<size_t>(side - 1 - y) * side + x]];
            uint8_t* to = &texels[(static_cast<size_t>(y) * side + x) * 4];
            to[0] = c.r, to[1] = c.g, to[2] = c.b, to[3] = 255;
        }
    }
    texture->LoadRawTextureData(texels);
    texture->filterMode = platform::FilterMode::Point;
    texture->Apply();
    return texture;
}

// The picture without the white paper FitToPage put around it: a wide photo's pixel picture is
// taken from the photo, not from the bands above and below it. A picture that is all paper stays.
phototrace::Picture WithoutPaper(const phototrace::Picture& picture) {
    const int w = picture.width, h = picture.height;
    // Only pure white is paper; a pixel of 254, 255, 255 already belongs to the picture and stops
    // the trimming.
    auto paper = [&](int x, int y) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * w + x) * 4];
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    auto rowIsPaper = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (!paper(x, y)) return false;
        return true;
    };
    auto columnIsPaper = [&](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if (!paper(x, y)) return false;
        return true;
    };
    // Rows are trimmed before columns, so the column checks look only at the rows left. With 100
    // paper rows above and below a picture of 1024 x 724, top becomes 100 and bottom 624, and 1024
    // x 524 remains. If all is paper, top meets bottom, every column then counts as paper too, and
    // both sides end at 0.
    int top = 0, bottom = h, left = 0, right = w;
    while (top < bottom && rowIsPaper(top)) ++top;
    while (bottom > top && rowIsPaper(bottom - 1)) --bottom;
    while (left < right && columnIsPaper(left, top, bottom)) ++left;
    while (right > left && columnIsPaper(right - 1, top, bottom)) --right;
    if (top == 0 && bottom == h && left == 0 && right == w) return picture;
    const int shorter = std::min(bottom - top, right - left), longer = std::max(bottom - top, right - left);
    // A remainder too small or too thin is not used; the whole picture goes on with its paper.
    // This is also where an all-paper picture, with a shorter side of 0, is returned unchanged.
    if (shorter < phototrace::kMinPictureSide || longer > phototrace::kMaxAspect * shorter) return picture;
    phototrace::Picture out{right - left, bottom - top, {}};
    out.rgba.reserve(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = top; y < bottom; ++y) {
        // Start of the kept part of row y, in bytes: y full rows of the old width plus left
        // pixels, times four.
        const auto row = picture.rgba.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y) * w + left) * 4);
        out.rgba.insert(out.rgba.end(), row, row + static_cast<std::ptrdiff_t>(out.width) * 4);
    }
    return out;
}

// One keeper for the whole app, empty until SetPixelPictureKeeper is called. Being a static inside
// the function, it is built on first use, so registering does not depend on the order in which
// files initialise their globals.
PixelPictureKeeper& Keeper() {
    static PixelPictureKeeper keeper;
    return keeper;
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

// A single slot between the importer and the popup: a second offer made before a popup opens
// replaces the first.
std::optional<phototrace::Picture>& Offered() {
    static std::optional<phototrace::Picture> offered;
    return offered;
}

}  // namespace

// Goes from cheap checks to costly ones: empty, format, movement, the PNG header's size, and only
// then the decode. Every error ends with its own full stop, because callers append it to a
// sentence as it is.
PictureResult ReadPicture(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return PictureResult::Failure("the file is empty.");
    const platform::ImageFormat format = platform::DetectImageFormat(bytes);
    if (format == platform::ImageFormat::Unknown) return PictureResult::Failure("it is not a JPEG or PNG picture.");
    if (format == platform::ImageFormat::Png && IsMovingPng(bytes))
        return PictureResult::Failure("it is a moving picture; a still photo or drawing is needed.");
    // A PNG decodes whole, so its header's size is judged first; a JPEG is judged once decoded at
    // the page's scale (a phone's 12-megapixel photo is over the cap of a whole decode, not of that).
    if (format == platform::ImageFormat::Png && bytes.size() >= 24) {
        // Width starts at byte 16, after 8 bytes of signature, 4 of chunk length and 4 of type,
        // and height at 20, hence the 24 bytes needed. The 64-bit casts keep a claimed size above
        // the int range positive, so it is refused as too large.
        const std::string refused =
            SizeRefusal(static_cast<int64_t>(BigEndian32(&bytes[16])), static_cast<int64_t>(BigEndian32(&bytes[20])));
        if (!refused.empty()) return PictureResult::Failure(refused);
    }
    std::optional<platform::DecodedImage> decoded =
        platform::DecodeImageToCover(bytes, {phototrace::kPageWidth, phototrace::kPageHeight}, platform::RowOrder::TopDown);
    if (!decoded) return PictureResult::Failure("it is damaged or cut short, or too large to open.");
    // For a JPEG this is the first look at the size, and any numbers in the message are those of
    // the decoded picture.
    if (const std::string refused = SizeRefusal(decoded->width, decoded->height); !refused.empty())
        return PictureResult::Failure(refused);
    PictureResult out = PictureResult::Success();
    phototrace::Picture picture{decoded->width, decoded->height, std::move(decoded->rgba)};
    // The result type derives from the picture, so only its picture part is assigned and the
    // success state set above stays.
    static_cast<phototrace::Picture&>(out) = phototrace::FitToPage(picture);
    return out;
}

void PictureImporter::Describe(platform::Fields&) {}

void AddPictureCard::Describe(platform::Fields& f) { f.Method("Open", &AddPictureCard::Open); }

// The text reaches the popup through GlobalVariables::popUpText, so it is set before the popup
// opens. Without a game controller the message goes to the log alone.
void PictureImporter::ShowMessage(const std::string& message) {
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        platform::LogError("No game controller to show a message: " + message);
        return;
    }
    GlobalVariables::popUpText = message;
    controller->OpenPopUp("SimpleTextPopUp");
}

void PictureImporter::ShowBucketGalleryAgain() { ShowGalleryAgain("Bucket"); }

// The flag matters to OnUpdate as well: were isPopUpOpen left true, no handed file would be taken
// in the new gallery.
void PictureImporter::ShowGalleryAgain(const std::string& category) {
    GlobalVariables::currentPaintCategory = category;
    GlobalVariables::isPopUpOpen = false;
    if (platform::SceneRuntime* runtime = platform::SceneRuntime::TryCurrent()) runtime->RequestLoad(kGalleryScene);
}

// False from the chooser means that none was opened, and the user is told the other ways instead.
// No picture is returned here; files come in through HandedFiles and OnUpdate.
void PictureImporter::AddOwnPicture() {
    PlayClickIfSoundOn();
    if (!platform::backend::OpenPictureChooser()) ShowMessage(kHowToBringIn);
}

void PictureImporter::OnUpdate() {
    // One thing at a time: a picture waits while any popup is open (or about to open).
    if (GlobalVariables::isPopUpOpen || PopUp::TopOpen() || !platform::HandedFiles::Waiting()) return;
    // The Waiting check above is the reason the result is used without testing that it holds a
    // file.
    std::optional<platform::HandedFile> file = platform::HandedFiles::Take();
    // The name is the user's own; it is shown, never used, and kept short.
    const std::string name = file->name.size() > 60 ? file->name.substr(0, 57) + "..." : file->name;
    // A name of 70 bytes has become its first 57 plus three dots by now, so at most 60 are shown.
    const std::string refused = "The picture \"" + name + "\" cannot be used: ";
    // The file could not be read before it got here. Such an error comes without a full stop,
    // unlike those of ReadPicture, so one is added.
    if (!file->error.empty()) {
        ShowMessage(refused + file->error + ".");
        return;
    }
    PictureResult picture =
        ReadPicture(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file->bytes.data()), file->bytes.size()));
    if (!picture) {
        platform::LogWarning(refused + picture.error);
        ShowMessage(refused + picture.error);
        return;
    }
    // The offer is made first because the popup's OnStart looks for it.
    ImportPopUp::Offer(std::move(static_cast<phototrace::Picture&>(picture)));
    if (GameController* controller = GameController::Instance.Get()) controller->OpenPopUp(ImportPopUp::kPopUp);
}

void ImportPopUp::Offer(phototrace::Picture picture) { Offered() = std::move(picture); }

bool ImportPopUp::HasOffer() { return Offered().has_value(); }

void ImportPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("preview", &ImportPopUp::preview)
        .Field("detail", &ImportPopUp::detail)
        .Field("drawing", &ImportPopUp::drawing)
        .Field("okButton", &ImportPopUp::okButton)
        .Field("cancelButton", &ImportPopUp::cancelButton)
        .Field("pixel", &ImportPopUp::pixel)
        .Field("grid", &ImportPopUp::grid)
        .Field("colours", &ImportPopUp::colours)
        .Field("gridLabel", &ImportPopUp::gridLabel)
        .Field("coloursLabel", &ImportPopUp::coloursLabel)
        .Method("OnOKButtonClicked", &ImportPopUp::OnOKButtonClicked)
        .Method("Remake", &ImportPopUp::Remake);
}

void ImportPopUp::OnStart() {
    if (Offered()) {
        picture_ = std::move(*Offered());
        // Moving the picture out leaves the optional still holding an emptied value; without the
        // reset HasOffer would go on saying yes.
        Offered().reset();
    }
    // The buttons are bound before the check for a missing picture, so that a popup opened without
    // one can still be closed.
    BindButton(okButton, [this] { OnOKButtonClicked(); });
    BindCloseButton(cancelButton, BannerRule::GalleryOrPainting);
    if (picture_.rgba.empty()) {
        platform::LogError("The import popup opened with no picture");
        return;
    }
    if (platform::Toggle* toggle = drawing.Get()) {
        // The starting guess is set silently and before the listener is added, so it does not
        // cause a Remake of its own; the single call at the end of OnStart makes the first page.
        toggle->SetIsOnWithoutNotify(phototrace::LooksLikeDrawing(picture_));
        toggle->onValueChanged.AddListener([this] { Remake(); });
    }
    if (platform::Slider* slider = detail.Get()) slider->onValueChanged.AddListener([this] { Remake(); });
    if (platform::Toggle* toggle = pixel.Get()) {
        // Without a keeper there is nowhere to list a pixel picture: the choice is not offered.
        if (!Keeper()) toggle->Owner()->SetActive(false);
        // The popup starts in page mode each time, whatever was chosen in an earlier one.
        toggle->SetIsOnWithoutNotify(false);
        toggle->onValueChanged.AddListener([this] { Remake(); });
    }
    for (platform::Slider* slider : {grid.Get(), colours.Get()})
        if (slider) slider->onValueChanged.AddListener([this] { Remake(); });
    Remake();
}

// An empty function takes the keeper away again. An open popup notices, since MakesPixelPicture
// asks for the keeper on each call.
void ImportPopUp::SetPixelPictureKeeper(PixelPictureKeeper keeper) { Keeper() = std::move(keeper); }

// Cells are stored row by row from the top, while the keeper wants columns from the bottom. For
// side 2, with 0 1 above 2 3, x = 0 gives cells 2 and 0 and x = 1 gives 3 and 1, so the list reads
// 2, 0, 3, 1.
std::vector<platform::Color32> ImportPopUp::ListOrder(const phototrace::PixelPicture& picture) {
    const int side = picture.side;
    std::vector<platform::Color32> cells;
    cells.reserve(picture.cells.size());
    for (int x = 0; x < side; ++x) {
        for (int up = 0; up < side; ++up) {
            const phototrace::Rgb c = picture.palette[picture.cells[static_cast<size_t>(side - 1 - up) * side + x]];
            cells.push_back(platform::Color32{c.r, c.g, c.b, 255});
        }
    }
    return cells;
}

// Decides the mode for Remake, the visible controls and OK alike, so the three agree. A ticked
// toggle alone is not enough: without a keeper the popup makes pages.
bool ImportPopUp::MakesPixelPicture() const { return Keeper() && pixel.Get() && pixel.Get()->IsOn(); }

// Shows either the page controls or the pixel controls, never both. The pixel toggle itself is
// left alone, as it is the way back.
void ImportPopUp::ShowControlsOfChoice() {
    const bool pixels = MakesPixelPicture();
    // These labels have no field of their own and are found by name under the panel. One that is
    // not found arrives as null, which SetActive skips.
    platform::SceneObject* panel = Owner()->FindChild("Panel");
    for (const char* name : {"Label_Detail", "Label_Fewer", "Label_More"})
        SetActive(panel ? panel->FindChild(name) : nullptr, !pixels);
    SetActive(detail.Get() ? detail.Get()->Owner() : nullptr, !pixels);
    SetActive(drawing.Get() ? drawing.Get()->Owner() : nullptr, !pixels);
    for (platform::Component* control :
         std::initializer_list<platform::Component*>{grid.Get(), colours.Get(), gridLabel.Get(), coloursLabel.Get()})
        SetActive(control ? control->Owner() : nullptr, pixels);
}

void ImportPopUp::ShowPreview(std::shared_ptr<platform::Texture2D> texture) {
    shown_ = std::move(texture);
    if (platform::Image* image = preview.Get()) {
        image->SetSprite(platform::Sprite::Create(shown_));
        image->preserveAspect = true;
    }
}

// Reads the grid and colour sliders and makes the pixel picture from picture_, which stays
// unchanged, so each run starts from the full picture and not from the last result. A missing
// slider leaves the default of its option.
void ImportPopUp::RemakePixels() {
    phototrace::PixelPictureOptions options;
    // The slider gives a position in kPixelGrids, not a size: 2 means 32 cells a side. The clamp
    // keeps the index inside the table, so 9 becomes 3, which is 48.
    if (const platform::Slider* slider = grid.Get())
        options.grid =
            kPixelGrids[std::clamp(static_cast<int>(slider->Value()), 0, static_cast<int>(std::size(kPixelGrids)) - 1)];
    if (const platform::Slider* slider = colours.Get())
        options.colours =
            std::clamp(static_cast<int>(slider->Value()), phototrace::kMinPixelColours, phototrace::kMaxPixelColours);
    // The labels show the clamped values, the ones the picture is really made with.
    if (platform::Text* label = gridLabel.Get())
        label->SetText("Grid " + std::to_string(options.grid) + " x " + std::to_string(options.grid));
    if (platform::Text* label = coloursLabel.Get()) label->SetText(std::to_string(options.colours) + " colours");
    phototrace::PixelPicture made = phototrace::MakePixelPicture(WithoutPaper(picture_), options);
    // No cells means failure. The earlier result is dropped and OK turned off, so a picture made
    // with other settings cannot be saved; the preview keeps showing the last one that worked.
    if (made.cells.empty()) {
        platform::LogError("The pixel picture could not be made: " + made.error);
        pixels_.reset();
        if (okButton.Get()) okButton.Get()->interactable = false;
        return;
    }
    pixels_ = std::move(made);
    if (okButton.Get()) okButton.Get()->interactable = true;
    ShowPreview(PixelPreviewTexture(*pixels_));
}

void ImportPopUp::OnDestroy() {
    // Nothing of the picture outlives the popup.
    picture_ = {};
    page_.reset();
    pixels_.reset();
}

// Runs on every change of a control and once from OnStart. It does nothing without a picture, as
// after a popup opened with no offer.
void ImportPopUp::Remake() {
    if (picture_.rgba.empty()) return;
    ShowControlsOfChoice();
    // The other mode's last result is not cleared on a switch, so whoever uses page_ or pixels_
    // has to ask for the mode first, as OnOKButtonClicked does.
    if (MakesPixelPicture()) {
        RemakePixels();
        return;
    }
    phototrace::Options options;
    // A missing toggle counts as a photo.
    options.source = drawing.Get() && drawing.Get()->IsOn() ? phototrace::Source::Drawing : phototrace::Source::Photo;
    if (const platform::Slider* slider = detail.Get()) options.detail = std::clamp(static_cast<int>(slider->Value()), 0, 100);
    phototrace::Result made = phototrace::MakePage(picture_, options);
    // Assigned even when making failed, so that page_ never holds a page of earlier settings.
    page_ = std::move(made.page);
    if (!page_) {
        if (okButton.Get()) okButton.Get()->interactable = false;
        return;  // MakePage has logged why
    }
    if (okButton.Get()) okButton.Get()->interactable = true;
    ShowPreview(PreviewTexture(*page_));
}

// Needs a value in pixels_ and a registered keeper; OnOKButtonClicked has checked both.
void ImportPopUp::KeepPixels() {
    saved_ = true;
    // The cells are handed over before the popup closes, because OnDestroy clears pixels_.
    platform::Outcome<> kept = Keeper()(pixels_->side, ListOrder(*pixels_));
    // Closed on failure too, and before any message is shown, so the message popup does not open
    // over this one. The picture is then gone and has to be brought in again.
    OnCloseButtonClicked();
    if (!kept) {
        platform::LogError("Your pixel picture could not be saved: " + kept.error);
        PictureImporter::ShowMessage("Your pixel picture could not be saved: " + kept.error + ".");
        return;
    }
    PictureImporter::ShowGalleryAgain("Pixel");
}

// saved_ makes a second press do nothing while the popup is closing, so one picture is not saved
// twice. It is set only once there is something to save; a press with no result leaves the popup
// usable.
void ImportPopUp::OnOKButtonClicked() {
    if (saved_) return;
    if (MakesPixelPicture()) {
        if (pixels_) KeepPixels();
        return;
    }
    if (!page_) return;
    saved_ = true;
    // Saved before closing for the same reason as in KeepPixels: OnDestroy clears page_.
    UserPageResult saved = UserPages::Save(*page_);
    OnCloseButtonClicked();
    if (!saved) {
        platform::LogError("Your page could not be saved: " + saved.error);
        PictureImporter::ShowMessage("Your page could not be saved: " + saved.error + ".");
        return;
    }
    PictureImporter::ShowBucketGalleryAgain();
}

}  // namespace huebloom
