/*
 * Turns a layout's JSON value into a loaded clip in three steps: take the path and optional kind,
 * settle the kind, then load.
 */
#include "platform/media/audioclipfield.h"

#include <optional>
#include <string>

namespace platform {

bool FieldTraits<AudioClipHandle>::Read(const Json& j, AudioClipHandle& out, LoadContext&, std::string& err) {
    std::string path;
    std::optional<ClipKind> kind;
    // An explicit null is valid and leaves the field without a clip.
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
        path = j["path"].get<std::string>();
        if (j.contains("kind")) {
            if (!j["kind"].is_string()) {
                err = "clip kind must be \"Music\" or \"Sound\"";
                return false;
            }
            std::string k = j["kind"].get<std::string>();
            if (k == "Music") kind = ClipKind::Music;
            else if (k == "Sound") kind = ClipKind::Sound;
            else {
                err = "clip kind must be \"Music\" or \"Sound\", not '" + k + "'";
                return false;
            }
        }
    } else {
        err = "expected a clip path or {\"path\": ..., \"kind\": ...}";
        return false;
    }
    // Also covers an object without "kind": "Music/Theme" becomes music, "menu_loop" a sound.
    if (!kind) kind = path.rfind("Music/", 0) == 0 ? ClipKind::Music : ClipKind::Sound;
    // Without an audio device Load still returns a silent clip, so the layout reads on a headless
    // machine too.
    out = AudioClip::Load(path, *kind);
    if (!out) {
        err = "no playable clip at audio/" + path;
        return false;
    }
    return true;
}

}  // namespace platform
