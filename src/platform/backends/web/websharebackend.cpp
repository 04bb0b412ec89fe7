#include "platform/backends/web/websharebackend.h"

#include <emscripten.h>

#include "platform/core/log.h"

// clang-format off
// Hands the files to navigator.share when the browser can share them (a phone's share sheet), else
// downloads the first one. share() wants a recent touch; the frame that runs this follows the tap, and
// a refusal falls back to the download too. Returns 1 for the share sheet, 2 for a download.
EM_JS(int, hb_share, (const char* text, const char* name, const unsigned char* bytes, int size, const char* type), {
    var message = UTF8ToString(text);
    var fileName = name ? UTF8ToString(name) : "";
    var files = [];
    if (fileName) files.push(new File([HEAPU8.slice(bytes, bytes + size)], fileName, {type: UTF8ToString(type)}));
    function download() {
        if (!files.length) return;
        var link = document.createElement("a");
        link.href = URL.createObjectURL(files[0]);
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    }
    var data = files.length ? {files: files} : {};
    if (message) data.text = message;
    if (navigator.share && (!files.length || (navigator.canShare && navigator.canShare(data)))) {
        navigator.share(data).catch(function(e) {
            if (e && e.name === "AbortError") return;  // the person closed the sheet
            console.warn("Huebloom: the share sheet refused (" + e + "); downloading instead");
            download();
        });
        return 1;
    }
    download();
    return 2;
});
EM_JS(int, hb_open_tab, (const char* url), {
    var opened = window.open(UTF8ToString(url), "_blank", "noopener");
    return opened === null ? 0 : 1;
});
// clang-format on

namespace platform::web {

namespace {

std::string MimeType(const std::string& name) {
    auto ends = [&](const char* suffix) {
        std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".png")) return "image/png";
    if (ends(".webp")) return "image/webp";
    if (ends(".gif")) return "image/gif";
    if (ends(".txt")) return "text/plain";
    return "application/octet-stream";
}

}  // namespace

ShareResult WebShareBackend::Share(const ShareRequest& request) {
    if (request.files.size() > 1) LogInfo("The browser shares the first file only: " + request.files.front().name + ".");

    const ShareFile* file = request.files.empty() ? nullptr : &request.files.front();
    std::string type = file ? MimeType(file->name) : "";
    int how = hb_share(request.text.c_str(), file ? file->name.c_str() : nullptr, file ? file->bytes.data() : nullptr,
                       file ? static_cast<int>(file->bytes.size()) : 0, type.c_str());
    LogInfo(how == 1 ? "Shared through the browser's share sheet."
                     : "Shared as a download of " + (file ? file->name : std::string("nothing")) + ".");
    ShareResult result;
    result.ok = true;
    return result;
}

bool WebShareBackend::OpenUrl(std::string_view address) {
    std::string text(address);
    if (hb_open_tab(text.c_str())) return true;
    LogInfo("The browser did not open a new tab (a pop-up blocker?).");
    return false;
}

}  // namespace platform::web
