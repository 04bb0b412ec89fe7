// The pixel screen's answer to a held finger: a ring under the finger that fills while the press is
// held, so a child sees that holding starts the painting drag, and a short hint when a finger swiped
// off before the ring was full. It decides nothing itself: PixelPaint says where the finger is and how
// far the hold has come. Relies on the UI toolkit's images and texts; its look is its template's.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
class Image;
}  // namespace platform

namespace huebloom {

class HoldRing : public platform::Component {
public:
    static constexpr const char* kTemplate = "scenes/Pixel/HoldRing";
    static constexpr float kHintSeconds = 2.5f;

    platform::Ref<platform::SceneObject> ring;
    platform::Ref<platform::Image> fill;
    platform::Ref<platform::SceneObject> hint;

    static void Describe(platform::Fields& f);

    void OnUpdate() override;

    // The ring centred on a screen point (pixels, bottom-left origin), filled to `fraction` (0..1).
    void Show(platform::Vector2 screen, float fraction);
    void Hide();
    // Tells how a drag paints, for a while.
    void ShowHint();
    bool RingShown() const;
    bool HintShown() const;

private:
    float hintLeft_ = 0;
};

}  // namespace huebloom
