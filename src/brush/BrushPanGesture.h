// The brush screen's painting input: one finger (or the left mouse button) draws brush lines. A
// one-touch pan recogniser, made 0.5 s after the screen opens, is turned into begin, continue and
// end line calls of the brush canvas at world points of the canvas camera, and a finger that may
// still become a line shows its touch-down mark meanwhile; nothing is drawn while a popup is open
// or a palette scrolls. It also starts the first painting screen's tutorial. It
// moves no camera (CamControllGesture). Relies on the brush canvas' input controller, the gesture
// facility and the shell's state.
#pragma once

#include <memory>

#include "platform/brushcanvas/brushinputcontroller.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/input/gestures.h"

namespace platform {
class BrushConfiguration;
class Camera;
class Fields;
}  // namespace platform

namespace huebloom {

class BrushPanGesture : public platform::BrushInputController {
public:
    static constexpr float kGestureDelay = 0.5f;
    static constexpr const char* kTutorialKey = "TutorialShown";
    static constexpr int kLineId = 0;

    platform::Ref<platform::Camera> Camera;
    platform::Ref<platform::BrushConfiguration> DrawingTool;
    std::shared_ptr<platform::PanGestureRecognizer> panGesture;

    static void Describe(platform::Fields& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    bool DontAllowInteraction(platform::Vector3 worldPosition) override;
    void PanGestureCallback(platform::GestureRecognizer& gesture);

private:
    platform::Routine CreateGesture();
    void Tutorial();
};

}  // namespace huebloom
