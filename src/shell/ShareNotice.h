// The word to the user after a picture (or the app's invitation) is shared: on the desktop, where
// the share writes it into the exports folder and asks the system to show it (which may do nothing
// at all), a short message in the simple message popup names the file and the folder; a share that
// failed says so. A phone's own share sheet shows itself, so a share that wrote no file says nothing.
// Relies on share.h, GlobalVariables and GameController.
#pragma once

#include <optional>
#include <string>

#include "platform/services/share.h"

namespace huebloom {

// What was shared, for the words of the message.
enum class SharedThing { Picture, Invitation };

class ShareNotice {
public:
    // The message for a share's result; nothing when there is nothing to tell.
    static std::optional<std::string> MessageFor(const platform::ShareResult& result, SharedThing what = SharedThing::Picture);
    // Opens the simple message popup with that message, if there is one.
    static void Show(const platform::ShareResult& result, SharedThing what = SharedThing::Picture);
};

}  // namespace huebloom
