/*
 * Builds the pixel gallery in two stages that must run in order. OnCreate reads the list of
 * pictures and makes the icons; OnStart collects those icons, gives each image a material, and
 * decodes the pictures one by one onto them. One position i ties everything together: file i,
 * child i of the container, and entry i of the icon, grid and image lists all belong to the same
 * picture. The members w and h carry the size of the picture being handled from one step to the
 * next.
 */
#include "pixel/ColoringBookPixel.h"

#include <algorithm>

#include "pixel/ColorByNumber.h"
#include "pixel/OwnPixelPictures.h"
#include "pixel/PixelIconController.h"
#include "pixel/PixelSaveFile.h"
#include "pixel/UIGridRenderer.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "shell/SwipeController.h"
#include "platform/ui/image.h"

namespace huebloom {

// Static, so it outlives a gallery; OnCreate replaces the whole list each time.
std::vector<PixelArtResource> ColoringBookPixel::pixelArtJson;
std::string ColoringBookPixel::centreOn;

void ColoringBookPixel::Describe(platform::Fields& f) {
    f.Field("finishedMark", &ColoringBookPixel::finishedMark)
        .Field("content", &ColoringBookPixel::content)
        .Field("thicknessOfLine", &ColoringBookPixel::thicknessOfLine)
        .Field("iconTemplate", &ColoringBookPixel::iconTemplate)
        .Field("ownIconTemplate", &ColoringBookPixel::ownIconTemplate);
}

void ColoringBookPixel::OnCreate() {
    // Before the gallery strip starts and counts its pages.
    pixelArtJson = PixelArtFile::LoadFolder();
    // Taken before the user's own pictures are appended, so it is also the position of the first
    // of them: with 40 packed and 3 own pictures, the own ones are 40 to 42.
    const int packed = static_cast<int>(pixelArtJson.size());
    if (!ownIconTemplate.empty()) {
        std::vector<PixelArtResource> own = OwnPixelPictures::List();
        pixelArtJson.insert(pixelArtJson.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
    pixelArtCount = static_cast<int>(pixelArtJson.size());
    MakeIcons();
    // Only the user's own pictures carry an id to look for, so the search starts after the packed
    // ones. An id that is no longer listed leaves the start page as it was.
    for (int i = packed; i < pixelArtCount && !centreOn.empty(); ++i) {
        if (pixelArtJson[static_cast<size_t>(i)].ownId != centreOn) continue;
        if (auto* swipe = GetComponent<SwipeController>()) swipe->startPage = i;
    }
    // Cleared even when nothing matched, so the request holds for this gallery only.
    centreOn.clear();
}

void ColoringBookPixel::MakeIcons() {
    platform::SceneObject* parent = content.Get();
    if (!parent) {
        platform::LogError("ColoringBookPixel on '" + Owner()->Path() + "' has no icon container");
        return;
    }
    if (iconTemplate.empty()) return;
    // Icons already in the layout serve the first files, and only the shortfall is made: with 3
    // children and 5 files, this adds icons 3 and 4.
    for (int i = parent->ChildCount(); i < pixelArtCount; ++i) {
        const std::string& ownId = pixelArtJson[static_cast<size_t>(i)].ownId;
        platform::SceneObject* icon = platform::Instantiate(ownId.empty() ? iconTemplate : ownIconTemplate, parent);
        // Stops instead of skipping, because a missing icon would shift every later one onto the
        // wrong picture.
        if (!icon) return;  // Instantiate has said why
        icon->name = ownId.empty() ? "PixelArt_" + std::to_string(i) : "PixelArt_" + ownId;
    }
}

void ColoringBookPixel::OnStart() {
    platform::SceneObject* parent = content.Get();
    if (!parent) return;
    if (parent->ChildCount() < pixelArtCount) {
        platform::LogError("The pixel gallery has " + std::to_string(parent->ChildCount()) + " icons for " +
                           std::to_string(pixelArtCount) + " pictures; the last " +
                           std::to_string(pixelArtCount - parent->ChildCount()) + " are not shown");
    }
    // The smaller count keeps i inside both the file list and the children; surplus children are
    // left as they are.
    const int shown = std::min(pixelArtCount, parent->ChildCount());
    pixelArt.clear();
    for (int i = 0; i < shown; ++i) pixelArt.emplace_back(parent->Child(i));
    SetUpGridImageMaterial();
    GetJsonData();
}

// Must run before GetJsonData, which indexes both lists by icon. An icon without a grid or an
// image still adds an empty reference, so the positions stay aligned.
void ColoringBookPixel::SetUpGridImageMaterial() {
    uiGridRenderers.clear();
    imagePixel.clear();
    for (const platform::Ref<platform::SceneObject>& ref : pixelArt) {
        platform::SceneObject* icon = ref.Get();
        uiGridRenderers.emplace_back(icon && icon->ChildCount() > 0 ? icon->Child(0)->GetComponent<UIGridRenderer>() : nullptr);
        auto* image = icon ? icon->GetComponent<platform::Image>() : nullptr;
        // With a shared material, setting one icon's texture would change the picture on all the
        // others.
        if (image) image->material = CreateMaterial();
        imagePixel.emplace_back(image);
    }
}

std::shared_ptr<platform::Material> ColoringBookPixel::CreateMaterial() {
    return std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured, "PixelArt");
}

void ColoringBookPixel::GetJsonData() {
    for (int i = 0; i < static_cast<int>(pixelArt.size()); ++i) {
        PixelArtRefusal refusal = PixelArtRefusal::None;
        const PixelArtResource& file = pixelArtJson[static_cast<size_t>(i)];
        std::optional<PixelArtPicture> picture = PixelArtFile::Decode(file, &refusal);
        if (!picture) {
            ShowCannotOpen(i, refusal);  // refused, with the file named
            continue;
        }
        // Comes first because it sets w and h, which CreateTexture and the loading of the save
        // below both use.
        GetWidthHeightFromJson(i, *picture);
        std::shared_ptr<platform::Texture2D> texture = CreateTexture();
        ApplyColorCodeOnTexture(*texture, picture->cells);
        if (platform::Image* image = imagePixel[static_cast<size_t>(i)].Get()) {
            if (image->material) image->material->SetMainTexture(texture);
            image->preserveAspect = true;
            image->SetDirty();
        } else {
            platform::LogError("Pixel gallery icon " + std::to_string(i) + " has no image to show its picture");
        }
        // Without a usable save the icon simply gets no mark.
        const std::optional<std::vector<platform::Color32>> saved = PixelSaveFile::Load(i, w, h);
        if (saved && ColorByNumber::Finished(picture->cells, *saved)) ShowFinished(i);
    }
}

std::shared_ptr<platform::Texture2D> ColoringBookPixel::BrokenPictureMark() {
    // A grey cross on a pale card, drawn as cells like every other picture.
    constexpr int kSide = 9;
    auto mark = PixelArtFile::CreateTexture(kSide, kSide);
    mark->Fill(platform::Color32{228, 226, 232, 255});
    // Draws both diagonals from 1 to 7 and leaves a border of one cell; they cross at (4, 4).
    for (int k = 1; k < kSide - 1; ++k) {
        mark->SetPixel32(k, k, platform::Color32{150, 146, 158, 255});
        mark->SetPixel32(k, kSide - 1 - k, platform::Color32{150, 146, 158, 255});
    }
    mark->Apply();
    return mark;
}

// Called instead of the normal steps, so the lists from SetUpGridImageMaterial must already be
// filled. The message goes to the icon's controller, and the mark replaces the texture in the
// icon's own material.
void ColoringBookPixel::ShowCannotOpen(int i, PixelArtRefusal refusal) {
    platform::SceneObject* icon = pixelArt[static_cast<size_t>(i)].Get();
    if (!icon) return;
    if (auto* controller = icon->GetComponent<PixelIconController>())
        controller->cannotOpenMessage = PixelArtFile::MessageFor(refusal);
    else platform::LogError("Pixel gallery icon " + std::to_string(i) + " has no PixelIconController to refuse the picture");
    // The refused picture has no size to give the overlay, so the overlay is switched off rather
    // than left with its template's grid.
    if (UIGridRenderer* grid = uiGridRenderers[static_cast<size_t>(i)].Get()) grid->Owner()->SetActive(false);
    if (platform::Image* image = imagePixel[static_cast<size_t>(i)].Get()) {
        if (image->material) image->material->SetMainTexture(BrokenPictureMark());
        image->preserveAspect = true;
        image->SetDirty();
    }
}

void ColoringBookPixel::ShowFinished(int i) {
    platform::SceneObject* icon = pixelArt[static_cast<size_t>(i)].Get();
    // The lookup by name keeps a second call from stacking another mark on the icon.
    if (!icon || icon->FindChild(kFinishedMarkName)) return;
    // The last child: the grid overlay stays the first, and the mark never takes the icon's taps.
    platform::SceneObject* mark = platform::CreateObject(kFinishedMarkName, icon);
    platform::UiRect& rect = mark->AddRect();
    // Both anchors sit on the icon's (1, 1) corner and the mark's centre lies 36 units inside it
    // on each axis. Half of 110 is 55, so the mark reaches 19 units beyond the corner.
    rect.anchorMin = rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {-36, -36};
    rect.sizeDelta = {110, 110};
    auto* image = mark->AddComponent<platform::Image>();
    image->sprite = finishedMark;
    image->raycastTarget = false;
    platform::LogInfo("The pixel gallery marks picture " + std::to_string(i) + " as finished");
}

// The size is stored even when the icon has no overlay, since the texture still needs it. It lasts
// only until the next picture is decoded.
void ColoringBookPixel::GetWidthHeightFromJson(int i, const PixelArtPicture& picture) {
    w = picture.width;
    h = picture.height;
    if (UIGridRenderer* grid = uiGridRenderers[static_cast<size_t>(i)].Get()) {
        grid->gridSize = {w, h};
        grid->thickness = thicknessOfLine;
        grid->material = platform::Material::Load(kLineMaterial);
        grid->FitToPicture(w, h);
    } else {
        platform::LogError("Pixel gallery icon " + std::to_string(i) + " has no grid overlay on its first child");
    }
}

std::shared_ptr<platform::Texture2D> ColoringBookPixel::CreateTexture() const { return PixelArtFile::CreateTexture(w, h); }

// The position is not checked, so i must lie within pixelArtJson. No refusal is passed on: the
// caller learns only that there is no picture.
std::optional<PixelArtPicture> ColoringBookPixel::GetColorCodeFromJson(int i) const {
    return PixelArtFile::Decode(pixelArtJson[static_cast<size_t>(i)]);
}

void ColoringBookPixel::ApplyColorCodeOnTexture(platform::Texture2D& texture, const std::vector<platform::Color32>& colors) {
    // Stays 0 while the cells are written, then holds the number of colours handed over.
    index = 0;
    PixelArtFile::ApplyCells(texture, colors);
    index = static_cast<int>(colors.size());
}

}  // namespace huebloom
