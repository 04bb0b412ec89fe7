/*
 * Fills a help page from a JSON object key by key and stops at the first value of the wrong type,
 * with the reason in err. A key that is absent leaves its field in out unchanged.
 */
#include "shell/Helper.h"

namespace huebloom {

// On false, out may be partly filled: a bad "mode" is found after the sprite and text were stored.
bool Helper::ReadFromLayout(const platform::Json& j, Helper& out, platform::LoadContext& ctx, std::string& err) {
    if (!j.is_object()) {
        err = "a help page is {\"imageSprite\": ..., \"infoText\": ..., \"mode\": ...}";
        return false;
    }
    if (j.contains("imageSprite") &&
        !platform::FieldTraits<std::shared_ptr<platform::Sprite>>::Read(j["imageSprite"], out.imageSprite, ctx, err)) {
        err = "imageSprite: " + err;
        return false;
    }
    if (j.contains("infoText")) {
        if (!j["infoText"].is_string()) {
            err = "infoText: expected a text";
            return false;
        }
        out.infoText = j["infoText"].get<std::string>();
    }
    if (j.contains("mode")) {
        if (!j["mode"].is_string()) {
            err = "mode: expected a text";
            return false;
        }
        out.mode = j["mode"].get<std::string>();
    }
    return true;
}

}  // namespace huebloom
