// Keeps a popup whole inside the screen's safe area: when its panel (the first child, with the
// parts that stick out of it such as the title tab and the close button) is taller or wider than the
// safe area allows, the whole popup is scaled down about the safe area's centre, and its backdrop is
// grown so that it still covers the screen. It follows resizes every frame. It never scales up, and
// it leaves the panel's own scale to the opening and closing tweens. Relies on screen.h and the UI
// layout maths.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
}

namespace huebloom {

class FitToSafeArea : public platform::Component {
public:
    // Canvas units kept free between the panel's outermost part and the safe area's edge. The
    // popups are drawn to fit a 16:9 screen with this much room.
    float margin = 10;

    // The scale the last fit chose (1 when the popup fits as designed).
    float FittedScale() const { return scale_; }
    void Fit();

    static void Describe(platform::Fields& f);
    void OnEnable() override { Fit(); }
    void OnLateUpdate() override { Fit(); }

private:
    // Half the extent of the panel and its children about the popup's centre, at scale 1.
    platform::Vector2 HalfExtent() const;

    float scale_ = 1;
};

}  // namespace huebloom
