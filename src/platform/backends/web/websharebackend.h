// The share sheet in the browser: the Web Share API with the picture as a file where the browser can
// share files, else a download of the first file under its own name ("Art.jpg"). Addresses open in a
// new tab. Quitting is the desktop's (the frame loop stops at the end of the frame). Installed by the
// browser build's frame loop; requests reach it checked (share.h's Share).
#pragma once

#include "platform/services/share.h"

namespace platform::web {

class WebShareBackend : public DesktopShareBackend {
public:
    ShareResult Share(const ShareRequest& request) override;
    bool OpenUrl(std::string_view address) override;
};

}  // namespace platform::web
