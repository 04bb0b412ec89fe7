// The fading transition every move between screens goes through: a white overlay on its own UI
// layer (sorting order 20, taking all pointer input) fades in, the next or previous scene loads
// under it, and it fades out. It also keeps the scene stack in step with the loads. It does not
// decide where "back" leads beyond popping the stack. Relies on the scene runtime, tweens, routines
// and the game controller's fader sprite.
#pragma once

#include <functional>
#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace huebloom {

class SceneFader : public platform::Component {
public:
    static constexpr int kSortingOrder = 20;
    static constexpr float kOverlayStartScale = 1.3f;
    static constexpr float kOverlayPeakScale = 1.5f;
    static constexpr float kHoldSeconds = 1.0f;

    // The object of the running transition's own UI layer; empty between transitions.
    static platform::Ref<platform::SceneObject> canvasObject;
    // The full-screen overlay of the running transition.
    platform::Ref<platform::SceneObject> overlay;

    // Starts a transition to `sceneName`, or back one scene when GlobalVariables::isGoingBack is
    // set at the midpoint (then callers pass ""). Every caller passes
    // GameController::TransitionSeconds().
    static void PlayTransition(const std::string& sceneName, float duration);
    // The same, running `beforeLoad` at the midpoint, just before the next scene is asked for:
    // the screen being left is still there and sees the state it opened with.
    static void PlayTransition(const std::string& sceneName, float duration, std::function<void()> beforeLoad);
    void StartFading(float duration, platform::Color fadeColor, std::string sceneName);

    // Push then load; pop then load the new top and clear isGoingBack.
    static void LoadNextScene(const std::string& sceneName);
    static void LoadPreviousScene();

    void OnCreate() override;

private:
    std::function<void()> beforeLoad_;
    platform::Routine IEStartFading(float duration, platform::Color fadeColor, std::string sceneName);
};

}  // namespace huebloom
