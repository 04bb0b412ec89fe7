/*
 * Gives an image its own material at start, then fills that material's texture from one file of
 * the gallery's list after a delay. The shared counter decides which file, and the parsed
 * document, texture and material stay in the component's fields. A failed step ends the routine
 * with the later fields untouched.
 */
#include "pixel/LoadJSonData.h"

#include "pixel/ColorCode.h"
#include "pixel/ColoringBookPixel.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"

namespace huebloom {

void LoadJSonData::Describe(platform::Fields&) {}

std::shared_ptr<platform::Material> LoadJSonData::CreateMaterial() {
    pixelArtMaterial = ColoringBookPixel::CreateMaterial();
    return pixelArtMaterial;
}

void LoadJSonData::OnStart() {
    image = GetComponent<platform::Image>();
    if (platform::Image* i = image.Get()) i->material = CreateMaterial();
    else platform::LogError("LoadJSonData on '" + Owner()->Path() + "' has no image");
    // The number is taken before the wait, so elements starting together still get different
    // files.
    const int n = ColorCode::fileNumberToLoad++;
    StartRoutine(OpenJsonFile(n));
}

platform::Routine LoadJSonData::OpenJsonFile(int fileNumber) {
    co_await platform::WaitForSeconds(kLoadDelay);
    const auto& files = ColoringBookPixel::pixelArtJson;
    // Checked after the wait, when the list may have been filled.
    if (fileNumber < 0 || fileNumber >= static_cast<int>(files.size())) {
        platform::LogError("Pixel picture element " + std::to_string(fileNumber + 1) + " has no picture: the list holds " +
                           std::to_string(files.size()));
        co_return;
    }
    jSonFile = files[static_cast<size_t>(fileNumber)];
    platform::JsonParseResult parsed = platform::ParseJson(jSonFile.text);
    if (!parsed) {
        platform::LogError("Pixel-art file '" + jSonFile.name + "' is not JSON (" + parsed.error + ")");
        co_return;
    }
    colorOnPixel = std::move(*parsed.value);
    std::optional<PixelArtPicture> picture = PixelArtFile::DecodeDocument(colorOnPixel, jSonFile.name);
    if (!picture) co_return;
    texture = PixelArtFile::CreateTexture(picture->width, picture->height);
    // There is no material when the object had no image.
    if (pixelArtMaterial) pixelArtMaterial->SetMainTexture(texture);
    index = 0;
    // The material already shares this texture, so filling it now is enough.
    PixelArtFile::ApplyCells(*texture, picture->cells);
    index = static_cast<int>(picture->cells.size());
    if (platform::Image* i = image.Get()) i->SetDirty();
}

}  // namespace huebloom
