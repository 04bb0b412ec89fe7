// What the colour picker and its eyedropper may do on the bucket screen: read and set the fill
// colour (as a palette entry would, through PaintSetUp) and read the colour layer's texel under a
// screen point. Installed while the screen is shown; it changes nothing by itself. Relies on
// PaintSetUp, the fill canvas, ray casts and the shell's ColorTarget.
#pragma once

#include <optional>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PaintSetUp;

class BucketColorTarget : public platform::Component {
public:
    platform::Ref<PaintSetUp> paintSetUp;

    static void Describe(platform::Fields& f);
    void OnEnable() override;
    void OnDisable() override;

    std::optional<platform::Color> PickAt(platform::Vector2 screen) const;

private:
    PaintSetUp* SetUp() const;
    int installed_ = 0;
};

}  // namespace huebloom
