#include <emscripten.h>

#include <string>

#include "platform/core/handedfiles.h"
#include "platform/core/log.h"
#include "platform/services/picturechooser.h"

// The page's file input (web/shell.html) is clicked from here; the browser lets it open because the
// tap that asked is a moment old, well inside its user-activation window.
EM_JS(int, hb_pick_picture, (), {
    if (!window.huebloomPickPicture) return 0;
    window.huebloomPickPicture();
    return 1;
});

extern "C" {

// Called by the page with a picked file's bytes (and its name, for messages), copied into the
// module's memory by the page, which frees them after the call.
EMSCRIPTEN_KEEPALIVE void HuebloomHandPicture(const char* name, const unsigned char* bytes, int size) {
    platform::HandedFile file;
    file.name = name ? name : "";
    if (size < 0 || static_cast<unsigned long long>(size) > platform::HandedFiles::kMaxBytes) {
        file.error = "it is larger than " + std::to_string(platform::HandedFiles::kMaxBytes >> 20) + " MB";
    } else if (bytes) {
        file.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    }
    platform::HandedFiles::Push(std::move(file));
}

}  // extern "C"

namespace platform::backend {

bool OpenPictureChooser() {
    if (hb_pick_picture()) return true;
    LogWarning("The page has no file input for pictures");
    return false;
}

}  // namespace platform::backend
