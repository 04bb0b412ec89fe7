// Test-only helpers for the shell's scene tests: one registration of every component type, a reset
// of the app-wide static state between tests, a headless app that starts on a chosen scene, and a
// code-built "Canvas" for tests whose screen layout is beside the point. Included by *_test.cpp
// only; nothing in the shell library uses it. Relies on platform/testing/headless_app.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ads.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "platform/ui/button.h"
#include "platform/ui/register.h"
#include "platform/core/scene.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/text.h"
#include "platform/ui/uilayer.h"
#include "services/RegisterServices.h"
#include "shell/ButtonSound.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/GrownUpsGate.h"
#include "shell/ModeHooks.h"
#include "shell/SaveKeeper.h"
#include "shell/RegisterShell.h"

namespace huebloom::testing {

inline void RegisterEverything() {
    static const bool done = [] {
        platform::RegisterPlatformComponents();
        platform::RegisterBrushCanvasComponents();
        RegisterServicesComponents();
        RegisterShellComponents();
        return true;
    }();
    (void)done;
}

inline void ResetShellState() {
    GlobalVariables::ResetForTesting();
    ButtonSound::ResetForTesting();
    ModeHooks::ResetForTesting();
    SaveKeeper::ResetForTesting();
    GameController::SetProbeAddressForTesting("");
    GameController::SetProbeSettingsForTesting(std::nullopt);
    platform::Ads::ResetForTesting();
    platform::PushNotifications::ResetForTesting();
}

// A headless app with fresh shell state; `scene` empty starts on an empty runtime.
inline std::unique_ptr<platform::testing::HeadlessApp> StartApp(const std::string& scene = {}) {
    RegisterEverything();
    ResetShellState();
    platform::testing::HeadlessOptions o;
    o.scene = scene;
    return std::make_unique<platform::testing::HeadlessApp>(o);
}

// The screen's main UI layer as every screen that shows popups has one, built in code.
inline platform::SceneObject* MakeCanvas() {
    platform::SceneObject* canvas = platform::CreateObject("Canvas");
    canvas->AddRect();
    auto* layer = canvas->AddComponent<platform::UiLayer>();
    layer->scaleMode = platform::UiScaleMode::ScaleWithScreenSize;
    layer->referenceResolution = {1920, 1080};
    layer->matchWidthOrHeight = 0.5f;
    return canvas;
}

// A live GameController on an object that survives scene loads, as the start scene provides.
inline GameController* MakeGameController() {
    platform::SceneObject* o = platform::CreateObject("GameController");
    return o->AddComponent<GameController>();
}

// Answers the open grown-ups' gate as a grown-up would, for a gate opened after
// GrownUpsGate::SetNextSeedForTesting(seed). False when no gate is open.
inline bool AnswerGrownUpsGate(platform::testing::HeadlessApp& app, uint32_t seed) {
    platform::SceneObject* o = platform::FindObject(GrownUpsGate::kPopUpName);
    auto* gate = o ? o->GetComponent<GrownUpsGate>() : nullptr;
    if (!gate || gate->keys.size() != 10) return false;
    auto [a, b] = GrownUpsGate::QuestionFor(seed);
    for (char c : std::to_string(a + b)) {
        gate->keys[static_cast<size_t>(c - '0')]->onClick.Invoke();
        app.Step();
    }
    return true;
}

// Shares go to the desktop's exports folder for the life of this object, with nothing to show the
// folder in (as on a bare machine), so that the screens' notices can be checked.
class ExportingShares {
public:
    ExportingShares()
        : previous_(platform::SetShareBackend(std::make_unique<platform::DesktopShareBackend>([](std::string_view) { return false; }))) {}
    ~ExportingShares() { platform::SetShareBackend(std::move(previous_)); }
    ExportingShares(const ExportingShares&) = delete;
    ExportingShares& operator=(const ExportingShares&) = delete;

    // The text of the message popup, or nothing when none is open.
    static std::optional<std::string> Notice() {
        platform::SceneObject* popup = platform::FindObject("SimpleTextPopUp");
        platform::SceneObject* message = popup ? popup->FindChild("Panel/Message") : nullptr;
        platform::Text* text = message ? message->GetComponent<platform::Text>() : nullptr;
        return text ? std::optional<std::string>(text->text) : std::nullopt;
    }

private:
    std::unique_ptr<platform::ShareBackend> previous_;
};

}  // namespace huebloom::testing
