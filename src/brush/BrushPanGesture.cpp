/*
 * Enabling the component starts a routine that waits, then builds and registers a pan recogniser;
 * disabling it unregisters and drops that recogniser. State changes reach PanGestureCallback,
 * which turns the touch focus into a world point and passes it to the inherited line calls under
 * one shared line id. Camera and DrawingTool are filled through the described fields and are
 * looked up again on each callback that gets past the popup and scrolling test.
 */
#include "brush/BrushPanGesture.h"

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/render/camera.h"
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
    const platform::Vector3 world =
        camera->ScreenToWorldPoint({gesture.FocusX(), gesture.FocusY(), Owner()->transform.Position().z});
    switch (gesture.State()) {
        case GestureState::Began: BeginLine(*tool, kLineId, world, platform::InteractionCheck::Off); break;
        case GestureState::Executing: ContinueLine(kLineId, world, platform::EdgeCheck::On); break;
        case GestureState::Ended: EndLine(kLineId, world); break;
        // Other states neither start, extend nor end a line.
        default: break;
    }
}

}  // namespace huebloom
