/*
 * Runs a change of screen as one routine: an overlay fades in, the scene is swapped behind it, and
 * the overlay is held and fades out. PlayTransition adds the fader, whose OnCreate publishes the
 * layer in canvasObject, and StartFading then starts the routine, which needs that layer. The
 * routine lives on the fader, and the fader under the layer, so both outlast the load and go
 * together at the end.
 */
#include "shell/SceneFader.h"

#include "platform/services/ads.h"
#include "platform/core/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayer.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

platform::Ref<platform::SceneObject> SceneFader::canvasObject;

void SceneFader::OnCreate() {
    platform::SceneObject* layerObject = platform::CreateObject("SceneFaderObject");
    layerObject->AddRect();
    auto* layer = layerObject->AddComponent<platform::UiLayer>();
    layer->renderMode = platform::UiRenderMode::Overlay;
    layer->sortingOrder = kSortingOrder;
    // The overlay must swallow every pointer while it is up: only one transition may run at a time.
    layer->pointerInput = true;
    // The fade-out runs after the old scene has been replaced, so the layer has to outlive the
    // load.
    layerObject->SurviveSceneLoads();
    canvasObject = layerObject;
}

void SceneFader::PlayTransition(const std::string& sceneName, float duration) { PlayTransition(sceneName, duration, nullptr); }

void SceneFader::PlayTransition(const std::string& sceneName, float duration, std::function<void()> beforeLoad) {
    platform::SceneObject* faderObject = platform::CreateObject("SceneFader");
    auto* fader = faderObject->AddComponent<SceneFader>();
    fader->beforeLoad_ = std::move(beforeLoad);
    fader->StartFading(duration, platform::Color(1, 1, 1, 1), sceneName);
    // Under the layer the fader survives the load with it, and is destroyed with it.
    if (canvasObject) faderObject->SetParent(canvasObject.Get(), platform::ParentMode::KeepLocal);
    platform::Ads::DestroyBanner();
}

void SceneFader::StartFading(float duration, platform::Color fadeColor, std::string sceneName) {
    StartRoutine(IEStartFading(duration, fadeColor, std::move(sceneName)));
}

void SceneFader::LoadNextScene(const std::string& sceneName) {
    GlobalVariables::currentScene.push_back(sceneName);
    platform::LoadScene(sceneName);
}

void SceneFader::LoadPreviousScene() {
    // With "2.MainMenu" and "3.DrawingMenu" on the stack, this drops the second and loads the
    // first. With a single entry the stack becomes empty and nothing is loaded, yet the flag is
    // still cleared.
    if (!GlobalVariables::currentScene.empty()) GlobalVariables::currentScene.pop_back();
    if (!GlobalVariables::currentScene.empty()) platform::LoadScene(GlobalVariables::currentScene.back());
    GlobalVariables::isGoingBack = false;
}

// The name is taken by value because the routine uses it after its first wait, when the caller's
// string may be gone.
platform::Routine SceneFader::IEStartFading(float duration, platform::Color fadeColor, std::string sceneName) {
    // A duration of 2 s gives 1 s of fading in, the swap, kHoldSeconds of holding and 1 s of
    // fading out: 3 s in all.
    const float half = duration * 0.5f;
    // The routine belongs to this fader, whose object ends up under canvasObject: keep our own
    // reference so a second transition cannot make us destroy its layer.
    platform::Ref<platform::SceneObject> layer = canvasObject;

    platform::SceneObject* overlayObject = platform::CreateObject("Overlay", layer.Get());
    overlayObject->SetAsFirstSibling();
    platform::UiRect& rect = overlayObject->AddRect();
    // Anchors in opposite corners with zero offsets stretch the overlay over the whole layer.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.SetOffsets({0, 0}, {0, 0});
    overlayObject->transform.localScale = {kOverlayStartScale, kOverlayStartScale, kOverlayStartScale};
    auto* image = overlayObject->AddComponent<platform::Image>();
    image->preserveAspect = true;
    if (GameController::Instance) image->SetSprite(GameController::Instance->faderSprite);
    image->SetColor(platform::Color(1, 1, 1, 0));
    overlay = overlayObject;

    platform::TweenColor(image, fadeColor, half);
    platform::TweenScale(overlayObject, {kOverlayPeakScale, kOverlayPeakScale, kOverlayPeakScale}, half);
    co_await platform::WaitForSeconds(half);

    // Runs before the flag is read, so the callback can still influence the direction.
    if (beforeLoad_) beforeLoad_();
    if (GlobalVariables::isGoingBack) LoadPreviousScene();
    else LoadNextScene(sceneName);
    // Sets the full colour outright, wherever the tween stopped. The reference is tested first
    // because the overlay may have been destroyed during the wait, and image would then dangle.
    if (overlay) image->SetColor(fadeColor);
    co_await platform::WaitForSeconds(kHoldSeconds);

    fadeColor = platform::Color(0, 0, 0, 0);
    if (overlay) {
        platform::TweenScale(overlayObject, {kOverlayStartScale, kOverlayStartScale, kOverlayStartScale}, half);
        platform::TweenColor(image, fadeColor, half);
    }
    co_await platform::WaitForSeconds(half);

    if (layer) platform::Destroy(layer.Get());
    // A later transition may have put its own layer here, which must stay.
    if (canvasObject == layer.Get()) canvasObject.Reset();
}

}  // namespace huebloom
