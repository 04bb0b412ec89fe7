/*
 * Turns the difference between the painting and its picture into one mesh of coloured quads, a
 * progress value and a single celebration. Refresh is the hub: it runs each frame and after a
 * toggle, waits until picture and painting are both there, and goes on only when the painting
 * bytes, the chosen colour or the dirty flag call for it. Rebuild then draws from a digit atlas
 * made on first use, while progress is measured with the helper on or off. Finishing the picture
 * starts delayed routines that open the popup and remove the stars.
 */
#include "pixel/NumberOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pixel/ColorCode.h"
#include "pixel/PixelPaint.h"
#include "pixel/WellDonePopUp.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/data/storage.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/meshrenderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/textimage.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

using platform::Color;
using platform::Color32;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr int kAtlasPixelSize = 40;
constexpr float kTintInset = 0.08f;  // of a cell, so the grid lines stay clear

// Weighted brightness from 0 to 1 that ignores alpha. Green counts most: pure green gives 0.587,
// pure blue 0.114.
float Luminance(Color32 c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f; }

// Appends one rectangle as four vertices and two triangles. Indexes start from the vertex count
// before the insert, so the third quad uses 8, 9, 10 and 8, 10, 11. Positions, uv and colours are
// matched by index and must grow by four together.
void AddQuad(platform::Mesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color, float z) {
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {{min.x, min.y, z}, {min.x, max.y, z}, {max.x, max.y, z}, {max.x, min.y, z}});
    mesh.uv.insert(mesh.uv.end(), {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}});
    mesh.colors.insert(mesh.colors.end(), {color, color, color, color});
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void NumberOverlay::Describe(platform::Fields& f) {
    f.Field("toggleButton", &NumberOverlay::toggleButton)
        .Field("progressBar", &NumberOverlay::progressBar)
        .Field("progressFill", &NumberOverlay::progressFill)
        .Field("paletteContent", &NumberOverlay::paletteContent)
        .Field("celebrationParent", &NumberOverlay::celebrationParent)
        .Field("starSprite", &NumberOverlay::starSprite)
        .Method("ToggleHelper", &NumberOverlay::ToggleHelper);
}

void NumberOverlay::OnStart() {
    mesh_ = std::make_shared<platform::Mesh>();
    auto* renderer = GetComponent<platform::MeshRenderer>();
    if (!renderer) renderer = Owner()->AddComponent<platform::MeshRenderer>();
    renderer->mesh = mesh_;
    renderer->sortingOrder = 2;  // over the grid lines
    // Read before ShowControls, so that the bar and the button open in the state the user last
    // chose; with nothing stored the helper is off.
    on_ = platform::StoredSettings::GetInt(kSettingKey, 0) != 0;
    ShowControls();
}

void NumberOverlay::ToggleHelper() {
    PlayClickIfSoundOn();
    SetHelperOn(!on_);
}

void NumberOverlay::SetHelperOn(bool on) {
    on_ = on;
    platform::StoredSettings::SetInt(kSettingKey, on ? 1 : 0);
    // A toggle changes neither the painting nor the chosen colour, so without this flag Refresh
    // would return early and leave the old numbers, or none, on the screen.
    dirty_ = true;
    ShowControls();
    Refresh();
}

void NumberOverlay::ShowControls() {
    if (platform::SceneObject* bar = progressBar.Get()) bar->SetActive(on_);
    if (platform::SceneObject* button = toggleButton.Get()) {
        if (auto* image = button->GetComponent<platform::Image>())
            image->SetColor(on_ ? Color{0.72f, 0.92f, 0.8f, 1} : Color{1, 1, 1, 0.6f});
    }
    // Labels are hidden rather than destroyed, so switching the helper on again reuses them
    // instead of building a second set.
    for (const auto& ref : paletteLabels_) {
        if (platform::SceneObject* label = ref.Get()) label->SetActive(on_);
    }
}

void NumberOverlay::OnUpdate() { Refresh(); }

void NumberOverlay::Refresh() {
    PixelPaint* paint = PixelPaint::Instance.Get();
    if (!mesh_ || !paint || !paint->texture) return;
    if (!numbers_.HasPicture()) {
        const platform::Texture2D* picture =
            GlobalVariables::pixelImageMaterial ? GlobalVariables::pixelImageMaterial->MainTexture() : nullptr;
        // Cells are compared index by index, so a picture of another size cannot be used.
        // Returning here simply tries again on the next frame.
        if (!picture || picture->width() != paint->texture->width() || picture->height() != paint->texture->height()) return;
        std::vector<Color32> palette;
        for (const Color& c : ColorCode::colorsForPixelArt) palette.push_back(Color32::From(c));
        numbers_.SetPicture(picture->GetPixels32(), picture->width(), picture->height(), palette);
        if (!numbers_.HasPicture()) return;
        dirty_ = true;
    }
    const std::span<const uint8_t> raw = paint->texture->GetRawTextureData();
    const Color32 chosen = Color32::From(paint->paintColor);
    // A cell is four bytes, so an 8 x 8 painting has 256 raw bytes against 64 remembered cells.
    // The sizes are compared first, which keeps memcmp from reading past the shorter buffer.
    const bool paintingChanged =
        lastPainting_.size() * 4 != raw.size() || std::memcmp(lastPainting_.data(), raw.data(), raw.size()) != 0;
    if (!dirty_ && !paintingChanged && chosen == lastChosen_) return;
    // The copy is taken before drawing, so Rebuild and Measure work on the same cells and the next
    // frame compares against what was really shown.
    lastPainting_.resize(raw.size() / 4);
    std::memcpy(lastPainting_.data(), raw.data(), raw.size());
    lastChosen_ = chosen;
    dirty_ = false;
    if (on_) {
        if (paletteLabels_.empty()) ShowPaletteNumbers();
        Rebuild(lastPainting_, chosen);
    } else {
        if (!mesh_->vertices.empty()) mesh_->Clear();
        numberedCells_ = tintedCells_ = 0;
    }

    // A picture copied from the hint is finished too, with the numbers shown or not.
    progress_ = numbers_.Measure(lastPainting_);
    if (platform::Image* fill = progressFill.Get()) fill->fillAmount = progress_.Fraction();
    // The celebration needs a change from unfinished to finished seen by this overlay: a painting
    // that is complete at the first measure stays quiet. The second flag stops a repeat after undo
    // and redo.
    if (!progress_.Complete()) sawUnfinished_ = true;
    else if (sawUnfinished_ && !celebrated_) Celebrate();
}

// Lays a white block and the ten digits in one row, with two empty texels between neighbours so
// that bilinear filtering does not bleed one into the next. The atlas is kept once built; if a
// digit cannot be rasterised, atlas_ stays null and the next rebuild tries again.
bool NumberOverlay::BuildAtlas() {
    if (atlas_) return true;
    std::shared_ptr<platform::Texture2D> images[10];
    int width = 4, height = 4;  // a solid block for the tints comes first
    for (int d = 0; d < 10; ++d) {
        images[d] = platform::RasterizeText(std::to_string(d), "Bold", kAtlasPixelSize);
        if (!images[d]) return false;
        // Each digit adds its width and the gap on its left. With digits 20 wide the row is 4 + 10
        // * 22 = 224, and the last one ends exactly at the edge: 6 + 9 * 22 + 20 = 224.
        width += images[d]->width() + 2;
        height = std::max(height, images[d]->height());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    auto put = [&](int x0, int x, int y, const uint8_t* rgba) {
        std::memcpy(&bytes[(static_cast<size_t>(x0 + x) + static_cast<size_t>(y) * static_cast<size_t>(width)) * 4], rgba, 4);
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) put(0, x, y, white);
    // The middle of the 4 x 4 block, so filtering reads only white around it. Tint quads pass it
    // for both uv corners and take their colour from the vertices alone.
    solidUv_ = {2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height)};
    int x0 = 6;
    for (int d = 0; d < 10; ++d) {
        const std::span<const uint8_t> src = images[d]->GetRawTextureData();
        const int w = images[d]->width(), h = images[d]->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x0, x, y, &src[(static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w)) * 4]);
        // The v range ends at the digit's own height, not the atlas height, because a shorter
        // digit leaves the rows above it empty.
        digits_[d] = {
            {static_cast<float>(x0) / static_cast<float>(width), 0},
            {static_cast<float>(x0 + w) / static_cast<float>(width), static_cast<float>(h) / static_cast<float>(height)},
            static_cast<float>(w) / static_cast<float>(h)};
        x0 += w + 2;
    }
    atlas_ = std::make_shared<platform::Texture2D>(width, height);
    atlas_->name = "Colour-by-number digits";
    atlas_->filterMode = platform::FilterMode::Bilinear;
    atlas_->LoadRawTextureData(bytes);
    atlas_->Apply();
    material_ = std::make_shared<platform::Material>(platform::MaterialKind::Sprite, "ColourByNumber");
    material_->SetMainTexture(atlas_);
    if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->material = material_;
    return true;
}

// Starts from an empty mesh and zero counts, so a failed atlas leaves no stale numbers. Cells are
// placed in a unit square around the origin, from -0.5 to 0.5, with row 0 at the bottom. Refresh
// has already checked that the PixelPaint instance exists, and it must stay so for this call.
void NumberOverlay::Rebuild(const std::vector<Color32>& painting, Color32 chosen) {
    mesh_->Clear();
    numberedCells_ = tintedCells_ = 0;
    if (!BuildAtlas()) return;
    PixelPaint* paint = PixelPaint::Instance.Get();
    const int w = numbers_.Width(), h = numbers_.Height();
    // The quad is stretched to the picture's aspect; digits keep theirs in the world.
    const Vector3 scale = paint->Owner()->transform.localScale;
    const float cellW = 1.0f / static_cast<float>(w), cellH = 1.0f / static_cast<float>(h);
    // The owner's scale may stretch x and y differently, and this factor cancels that for the
    // digits. At a scale of 4 x 2 it is 0.5: halving the local width makes up for the doubled
    // stretch.
    const float widthPerHeight = scale.x != 0 ? scale.y / scale.x : 1.0f;
    // A very light colour would hardly show as a tint on a white page, so above 0.85 a muted blue
    // replaces it. Yellow, at 0.886, gets the blue; pure green, at 0.587, tints in its own colour.
    const Color tint = Luminance(chosen) > 0.85f ? Color{0.45f, 0.5f, 0.75f, 0.28f}
                                                 : Color{chosen.r / 255.0f, chosen.g / 255.0f, chosen.b / 255.0f, 0.3f};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color32 painted = painting[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w)];
            const int number = numbers_.NumberAt(x, y);
            if (number == 0 || numbers_.IsDone(x, y, painted)) continue;
            const float left = -0.5f + static_cast<float>(x) * cellW, bottom = -0.5f + static_cast<float>(y) * cellH;
            // The tint goes in before its digits and at its own depth, which keeps the two layers
            // apart. Its inset leaves 8 percent of the cell free on each side.
            if (numbers_.PictureAt(x, y) == chosen) {
                AddQuad(*mesh_, {left + kTintInset * cellW, bottom + kTintInset * cellH},
                        {left + (1 - kTintInset) * cellW, bottom + (1 - kTintInset) * cellH}, solidUv_, solidUv_, tint, -0.011f);
                ++tintedCells_;
            }
            const std::string text = std::to_string(number);
            float total = 0;
            for (char c : text) total += digits_[c - '0'].aspect * widthPerHeight;
            // Two digits shrink to stay inside their cell.
            const float height = std::min(kDigitHeight * cellH, kDigitWidth * cellW / total);
            total *= height;
            float at = left + (cellW - total) * 0.5f;
            const float y0 = bottom + (cellH - height) * 0.5f;
            // The ink is chosen against the colour now in the cell, not the one it needs: a
            // wrongly painted dark cell gets white digits, a white cell dark ones.
            const Color ink = Luminance(painted) < 0.45f ? Color{1, 1, 1, 0.9f} : Color{0.23f, 0.2f, 0.28f, 0.85f};
            for (char c : text) {
                const Glyph& g = digits_[c - '0'];
                const float gw = g.aspect * height * widthPerHeight;
                AddQuad(*mesh_, {at, y0}, {at + gw, y0 + height}, g.uvMin, g.uvMax, ink, -0.012f);
                at += gw;
            }
            ++numberedCells_;
        }
    }
}

// Pairs numbers with palette children by index, so child i must stand for palette entry i.
// Inactive children and entries without a number get no label. While no label has been made, the
// list stays empty and the next rebuild with the helper on tries again.
void NumberOverlay::ShowPaletteNumbers() {
    platform::SceneObject* list = paletteContent.Get();
    if (!list) return;
    for (int i = 0; i < list->ChildCount(); ++i) {
        const int number = numbers_.EntryNumber(static_cast<size_t>(i));
        platform::SceneObject* entry = list->Child(i);
        if (number == 0 || !entry->ActiveSelf()) continue;
        platform::SceneObject* label = platform::CreateObject("Number", entry);
        platform::UiRect& rect = label->AddRect();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.SetOffsets({8, 8}, {-8, -8});
        auto* text = label->AddComponent<platform::Text>();
        text->fontSize = 34;
        text->font = "Bold";
        text->alignment = platform::TextAnchor::MiddleCenter;
        text->horizontalOverflow = platform::HorizontalWrap::Overflow;
        // Otherwise the label, which covers most of the entry, could take the tap meant for the
        // entry itself.
        text->raycastTarget = false;
        // A child beyond the colour list counts as white and so gets dark text.
        const Color32 swatch = i < static_cast<int>(ColorCode::colorsForPixelArt.size())
                                   ? Color32::From(ColorCode::colorsForPixelArt[static_cast<size_t>(i)])
                                   : Color32{255, 255, 255, 255};
        text->SetColor(Luminance(swatch) < 0.5f ? Color::White() : Color{0.23f, 0.2f, 0.28f, 1});
        text->SetText(std::to_string(number));
        label->SetActive(on_);
        paletteLabels_.emplace_back(label);
    }
}

void NumberOverlay::Celebrate() {
    celebrated_ = true;
    ++celebrations_;
    PlayBrushClickIfSoundOn();
    platform::LogInfo("The pixel picture is finished");
    // Started before the check for a parent, so a screen with no place for the stars still offers
    // the next step.
    StartRoutine(OfferWhatNext());
    platform::SceneObject* parent = celebrationParent.Get();
    if (!parent) return;
    for (int i = 0; i < kStarCount; ++i) {
        platform::SceneObject* star = platform::CreateObject("CelebrationStar", parent);
        platform::UiRect& rect = star->AddRect();
        rect.sizeDelta = {140, 140};
        auto* image = star->AddComponent<platform::Image>();
        image->sprite = starSprite;
        image->raycastTarget = false;
        star->transform.localScale = {0.3f, 0.3f, 1};
        // Ten stars stand 36 degrees apart. Even ones travel 380 and odd ones 260, which makes two
        // rings.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kStarCount);
        const float reach = i % 2 ? 260.0f : 380.0f;
        platform::TweenAnchoredPosition(star, {std::cos(angle) * reach, std::sin(angle) * reach}, 0.7f);
        platform::TweenScale(star, {1.1f, 1.1f, 1}, 0.7f);
        StartRoutine(RemoveAfter(platform::Ref<platform::SceneObject>(star), kCelebrationTime));
    }
}

platform::Routine NumberOverlay::OfferWhatNext() {
    // After the stars have flown out, so the child sees them first.
    co_await platform::WaitForSeconds(kWellDoneDelay);
    if (GameController* controller = GameController::Instance.Get()) controller->OpenPopUp(WellDonePopUp::kName);
    else platform::LogWarning("No game controller to open the well-done popup");
}

platform::Routine NumberOverlay::RemoveAfter(platform::Ref<platform::SceneObject> object, float seconds) {
    co_await platform::WaitForSeconds(seconds);
    // The object may have gone during the wait, for instance with its screen, so the reference is
    // resolved only now.
    if (platform::SceneObject* o = object.Get()) platform::Destroy(o);
}

}  // namespace huebloom
