#include "brush/BrushPanGesture.h"

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/render/camera.h"
#include "platform/ui/eventsystem.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

using platform::GestureState;

void BrushPanGesture::Describe(platform::Fields& f) {
    f.Field("Camera", &BrushPanGesture::Camera).Field("DrawingTool", &BrushPanGesture::DrawingTool);
}

void BrushPanGesture::OnEnable() {
    StartRoutine(CreateGesture());
    Tutorial();
}

void BrushPanGesture::OnDisable() {
    if (panGesture) platform::GestureFacility::RemoveGesture(panGesture.get());
    panGesture.reset();
}

void BrushPanGesture::OnUpdate() {
    // The pan begins once the finger has moved past its threshold, or paints a dot at the lift;
    // meanwhile the touch-down point shows the brush's mark at once (never on a control).
    if (!panGesture || !panGesture->IsTracking() || GlobalVariables::isScrolling || GlobalVariables::isPopUpOpen) return;
    platform::Camera* camera = Camera.Get();
    platform::BrushConfiguration* tool = DrawingTool.Get();
    const platform::Vector2 start = panGesture->StartPosition();
    if (!camera || !tool || platform::EventSystem::Raycast(start).IsValid()) return;
    ShowPress(*tool, camera->ScreenToWorldPoint({start.x, start.y, Owner()->transform.Position().z}));
}

platform::Routine BrushPanGesture::CreateGesture() {
    co_await platform::WaitForSeconds(kGestureDelay);
    panGesture = std::make_shared<platform::PanGestureRecognizer>();
    panGesture->minimumTouchCount = 1;
    panGesture->maximumTouchCount = 1;
    // A line starts close to where the finger landed.
    panGesture->thresholdPixels = 2;
    // The callback is stored in the recogniser, which is shared, so it captures a Ref and tests it
    // on each call instead of holding a bare pointer to this component.
    platform::Ref<BrushPanGesture> self(this);
    panGesture->AddStateUpdated([self](platform::GestureRecognizer& g) {
        if (BrushPanGesture* b = self.Get()) b->PanGestureCallback(g);
    });
    platform::GestureFacility::AddGesture(panGesture, this);
}

void BrushPanGesture::Tutorial() {
    // Only the key's presence counts. It is written after a controller was found, so an enable
    // without one leaves the tutorial due for the next time.
    if (platform::StoredSettings::HasKey(kTutorialKey)) return;
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        platform::LogWarning("BrushPanGesture: no game controller to show the tutorial");
        return;
    }
    StartRoutine(controller->ShowTutorial());
    platform::StoredSettings::SetString(kTutorialKey, "");
}

bool BrushPanGesture::DontAllowInteraction(platform::Vector3) { return false; }

void BrushPanGesture::PanGestureCallback(platform::GestureRecognizer& gesture) {
    if (GlobalVariables::isScrolling || GlobalVariables::isPopUpOpen) return;
    platform::Camera* camera = Camera.Get();
    platform::BrushConfiguration* tool = DrawingTool.Get();
    if (!camera || !tool) {
        platform::LogError("BrushPanGesture needs its Camera and DrawingTool");
        return;
    }
    const float depth = Owner()->transform.Position().z;
    auto toWorld = [&](platform::Vector2 screen) { return camera->ScreenToWorldPoint({screen.x, screen.y, depth}); };
    const platform::Vector3 world = toWorld(gesture.FocusPosition());
    // The recogniser begins past its movement threshold, one input frame (on a fast drag a long
    // way) after the finger landed: the line starts at the touch-down point all the same.
    const platform::Vector2 start = panGesture ? panGesture->StartPosition() : gesture.FocusPosition();
    switch (gesture.State()) {
        case GestureState::Began:
            if (BeginLine(*tool, kLineId, toWorld(start), platform::InteractionCheck::Off))
                ContinueLine(kLineId, world, platform::EdgeCheck::On);
            break;
        case GestureState::Executing: ContinueLine(kLineId, world, platform::EdgeCheck::On); break;
        case GestureState::Ended: EndLine(kLineId, world); break;
        case GestureState::Failed:
            // Lifted before the threshold (a tap, or a flick shorter than a frame): a dot, or the
            // short line from the touch-down to the lift. A tap on a control is the control's.
            if (gesture.TouchCount() == 0 && !platform::EventSystem::Raycast(start).IsValid() &&
                BeginLine(*tool, kLineId, toWorld(start), platform::InteractionCheck::Off))
                EndLine(kLineId, world);
            break;
        default: break;
    }
}

}  // namespace huebloom
