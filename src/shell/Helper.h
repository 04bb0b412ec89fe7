// One page of the help popup: a picture and its text, as the "HelpPopUp" template lists them, and
// the mode it explains ("Bucket", "Pixel"...; empty for the pages about the app as a whole). A plain
// record; showing it is HelpPopUp's. Layouts write it as {"imageSprite": <sprite>, "infoText": "...",
// "mode": "..."} ("mode" may be left out). Relies on the sprite type and the layout reader.
#pragma once

#include <memory>
#include <string>

#include "platform/core/layout.h"
#include "platform/render/sprite.h"

namespace huebloom {

struct Helper {
    std::shared_ptr<platform::Sprite> imageSprite;
    std::string infoText;
    std::string mode;

    static bool ReadFromLayout(const platform::Json& j, Helper& out, platform::LoadContext& ctx, std::string& err);
};

}  // namespace huebloom
