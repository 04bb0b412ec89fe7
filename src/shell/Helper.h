// One page of the help popup: a picture and its text, as the "HelpPopUp" template lists them. A
// plain record; showing it is HelpPopUp's. Layouts write it as {"imageSprite": <sprite>,
// "infoText": "..."}. Relies on the sprite type and the layout reader.
#pragma once

#include <memory>
#include <string>

#include "platform/core/layout.h"
#include "platform/render/sprite.h"

namespace huebloom {

struct Helper {
    std::shared_ptr<platform::Sprite> imageSprite;
    std::string infoText;

    static bool ReadFromLayout(const platform::Json& j, Helper& out, platform::LoadContext& ctx, std::string& err);
};

}  // namespace huebloom
