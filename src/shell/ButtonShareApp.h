// The share-the-app button: hands the app's invitation text, with the store address of the build
// configuration, to the platform's share sheet and logs the share event. It shares no picture (the
// painting screens' own share buttons do that). Relies on share.h, buildconfig.h and the analytics
// catalogue.
#pragma once

#include <string>

#include "platform/core/scene.h"
#include "platform/services/share.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ButtonShareApp : public platform::Component {
public:
    static constexpr const char* kShareText = "Download and Enjoy the Artwork on Huebloom - Relaxing coloring game ";

    platform::ShareRequest shareRequest;

    void OnShareAppButtonClicked();
    // The invitation followed by two line breaks and the store address.
    static std::string ShareMessage();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
