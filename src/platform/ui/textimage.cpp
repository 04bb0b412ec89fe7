/*
 * Turns a string into a new texture in one pass: Text resolves the font name to a file, the
 * rasteriser draws the string, and the pixels are copied into a texture handed to the caller. No
 * result is kept here, so the same arguments rasterise again on the next call.
 */
#include "platform/ui/textimage.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/fontraster.h"
#include "platform/ui/text.h"

namespace platform {

std::shared_ptr<Texture2D> RasterizeText(const std::string& text, const std::string& font, int pixelSize) {
    const std::string file = Text::ResolveFont(font);
    if (file.empty()) {
        LogError("Text image: no font file for '" + font + "'");
        return nullptr;
    }
    sdl::TextRequest req;
    req.fontFile = file;
    // Sizes outside 1 to 512 move to the nearer end: 0 becomes 1, 900 becomes 512.
    req.pixelSize = std::clamp(pixelSize, 1, 512);
    req.text = text.substr(0, Text::kMaxLength);
    sdl::TextResult res = sdl::RenderText(req);
    // When the rasteriser gives neither an image nor an error message, the result is null with
    // nothing logged.
    if (!res.image) {
        if (!res.error.empty()) LogError("Text image: " + res.error);
        return nullptr;
    }
    if (res.image->width > Texture2D::kMaxSize || res.image->height > Texture2D::kMaxSize) {
        LogError("Text image: the text is too large to draw");
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(res.image->width, res.image->height);
    texture->name = "Text image";
    texture->LoadRawTextureData(res.image->rgba);
    texture->Apply();
    return texture;
}

}  // namespace platform
