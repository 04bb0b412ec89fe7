// Test-only helpers for the shell's scene tests: one registration of every component type, a reset
// of the app-wide static state between tests, a headless app that starts on a chosen scene, and a
// code-built "Canvas" for tests whose screen layout is beside the point. Included by *_test.cpp
// only; nothing in the shell library uses it. Relies on platform/testing/headless_app.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/ads.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "platform/ui/button.h"
#include "platform/ui/register.h"
#include "platform/core/scene.h"
#include "platform/render/gpu.h"
#include "platform/render/screenshot.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/text.h"
#include "platform/ui/uilayout.h"
#include "platform/ui/selectable.h"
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
        : previous_(platform::SetShareBackend(
              std::make_unique<platform::DesktopShareBackend>([](std::string_view) { return false; }))) {}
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

// The middle of a UI object on the screen (engine pixels, bottom-left origin), through its layer's
// camera when it has one: where a finger taps it.
inline platform::Vector2 ScreenCentreOf(platform::SceneObject* o) {
    const auto corners = platform::UiLayout::WorldCorners(o);
    return platform::UiLayer::Of(o)->WorldToScreen((corners[0] + corners[2]) * 0.5f);
}

// The screen shapes the layouts are checked at: a desktop window, phones (20:9 and 21:9) and tablets.
inline const std::vector<std::pair<int, int>> kScreenShapes = {
    {1280, 720}, {2400, 1080}, {2048, 1536}, {1024, 768}, {2520, 1080}};

// Every control now drawn whose touch area (a graphic that takes pointers, on the control or on a
// child of it) is narrower or lower than a fingertip: 110 pixels on a 6.5" phone of 2400 x 1080
// (about 9 mm), and elsewhere as much as the UI layers scale between that phone and this screen.
// Each entry names the control and both sizes. Controls scaled to nothing (a closed palette) and
// swatches scrolled out of their strip are not measured.
inline std::vector<std::string> UndersizedControls() {
    constexpr float kFingerPixels = 110;
    auto scaleAt = [](const platform::UiLayer& layer, float w, float h) {
        if (layer.scaleMode != platform::UiScaleMode::ScaleWithScreenSize) return layer.scaleFactor;
        const float lw = std::log2(w / layer.referenceResolution.x), lh = std::log2(h / layer.referenceResolution.y);
        return std::exp2(lw + (lh - lw) * layer.matchWidthOrHeight);
    };
    // The largest touch area of each control (a slider's track may be thin where a clear band
    // around it takes the touch), and the size it needs.
    std::map<const platform::SceneObject*, std::pair<float, float>> sides;
    for (platform::UiLayer* layer : platform::UiLayer::EnabledLayers()) {
        const float needed = kFingerPixels * layer->EffectiveScaleFactor() / scaleAt(*layer, 2400, 1080);
        for (const platform::UiLayer::Element& e : layer->Elements()) {
            const platform::Graphic* graphic = e.graphic.Get();
            if (!graphic || !graphic->raycastTarget) continue;
            const platform::SceneObject* control = graphic->Owner();
            if (!control->GetComponent<platform::Selectable>() && control->Parent() &&
                control->Parent()->GetComponent<platform::Selectable>())
                control = control->Parent();
            if (!control->GetComponent<platform::Selectable>()) continue;
            float x0 = e.screen[0].x, x1 = x0, y0 = e.screen[0].y, y1 = y0;
            for (const platform::Vector2& c : e.screen) {
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
            }
            if (x1 - x0 < 1 || y1 - y0 < 1) continue;
            if (e.clip &&
                (x1 <= e.clip->x || x0 >= e.clip->x + e.clip->width || y1 <= e.clip->y || y0 >= e.clip->y + e.clip->height))
                continue;
            auto& [side, need] = sides[control];
            side = std::max(side, std::min(x1 - x0, y1 - y0));
            need = needed;
        }
    }
    std::vector<std::string> out;
    for (const auto& [control, size] : sides)
        if (size.first + 0.5f < size.second)
            out.push_back(control->Path() + ": " + std::to_string(static_cast<int>(size.first)) + " px, needs " +
                          std::to_string(static_cast<int>(std::ceil(size.second))));
    return out;
}

// Opens a screen at every shape (`open(options)` gets the screen's options with the size set and
// returns what keeps the screen alive) and expects no control on it smaller than a fingertip.
template <class Options, class OpenScreen>
void ExpectEveryControlFingerSized(OpenScreen open) {
    for (auto [w, h] : kScreenShapes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Options options;
        options.width = w;
        options.height = h;
        auto screen = open(options);
        EXPECT_EQ(std::vector<std::string>{}, UndersizedControls());
    }
}

// Runs `scenario` twice: with the software renderer drawing each window frame only where it differs
// from the last one (as the app does), then drawing every frame whole. `scenario` calls the function
// it is given after each frame to compare. The numbers of the frames whose pixels differ between
// the two runs (empty when they all match and as many were compared).
inline std::vector<size_t> FramesThatDifferFromWholeFrames(const std::function<void(const std::function<void()>&)>& scenario) {
    std::vector<uint64_t> runs[2];
    const platform::sdl::FrameRedraw ways[2] = {platform::sdl::FrameRedraw::ChangedPart, platform::sdl::FrameRedraw::Whole};
    for (int run = 0; run < 2; ++run) {
        platform::sdl::SetFrameRedraw(ways[run]);
        scenario([&runs, run] {
            uint64_t h = 1469598103934665603ull;
            if (std::optional<platform::FramePixels> f = platform::ReadFramePixelsNow())
                for (uint8_t byte : f->rgba) h = (h ^ byte) * 1099511628211ull;
            runs[run].push_back(h);
        });
    }
    platform::sdl::SetFrameRedraw(platform::sdl::FrameRedraw::ChangedPart);
    std::vector<size_t> differ;
    for (size_t i = 0; i < std::max(runs[0].size(), runs[1].size()); ++i)
        if (i >= runs[0].size() || i >= runs[1].size() || runs[0][i] != runs[1][i]) differ.push_back(i);
    return differ;
}

}  // namespace huebloom::testing
