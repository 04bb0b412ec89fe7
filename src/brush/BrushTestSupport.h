// Test-only helpers for the brush screen's scene tests: every component type registered, a headless
// app on the real "4.Brush" layout with a page selected as the gallery would, the screen's parts by
// name, and touches aimed at pixels of the page. Included by *_test.cpp only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brush/BrushPanGesture.h"
#include "brush/CamControllGesture.h"
#include "brush/RegisterBrush.h"
#include "bucket/RegisterPalettes.h"
#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/data/storage.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/testing/headless_app.h"
#include "shell/GlobalVariables.h"
#include "shell/ShellTestSupport.h"

namespace huebloom::testing {

inline platform::PageConfiguration BrushPage(const char* id = "brush_balloons") {
    auto page = platform::FindPage("pages/brush/pages.json", id);
    return page ? *page : platform::PageConfiguration{};
}

struct BrushOptions {
    int width = 1280;
    int height = 720;
    std::string ads = "none";
    std::optional<std::filesystem::path> dataDir;
    bool tutorialShown = true;
    bool withGameController = false;
};

class BrushApp {
public:
    explicit BrushApp(BrushOptions options = {}) {
        RegisterEverything();
        ResetShellState();
        RegisterPaletteComponents();
        RegisterBrush();
        platform::testing::HeadlessOptions o;
        o.width = options.width;
        o.height = options.height;
        o.ads = options.ads;
        o.dataDir = options.dataDir;
        app = std::make_unique<platform::testing::HeadlessApp>(o);
        if (options.tutorialShown) platform::StoredSettings::SetString(BrushPanGesture::kTutorialKey, "");
        if (options.withGameController) controller = MakeGameController();
        GlobalVariables::currentPaintCategory = "Brush";
        GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu", "4.Brush"};
        platform::PageSelection::Select(BrushPage());
    }

    // Loads the screen and runs it past the moment its gestures exist (0.5 s).
    void Load() {
        app->LoadScene("4.Brush");
        app->RunFor(0.6f);
        app->Step();
    }

    platform::BrushPageCanvas* Canvas() const { return platform::BrushPageCanvas::Instance.Get(); }
    platform::BrushConfiguration* Tool() const {
        auto* o = platform::FindObject("DrawingTool");
        return o ? o->GetComponent<platform::BrushConfiguration>() : nullptr;
    }
    CamControllGesture* CameraControl() const {
        auto* o = platform::FindObject("BrushCamera");
        return o ? o->GetComponent<CamControllGesture>() : nullptr;
    }
    platform::Camera* Camera() const {
        auto* o = platform::FindObject("BrushCamera");
        return o ? o->GetComponent<platform::Camera>() : nullptr;
    }

    // The screen point over canvas pixel (x, y).
    platform::Vector2 ScreenOf(float x, float y) const {
        const platform::Vector3 world = Canvas()->Owner()->transform.TransformPoint(
            {x - platform::BrushPageCanvas::kWidth / 2.f, y - platform::BrushPageCanvas::kHeight / 2.f, 0});
        const platform::Vector3 s = Camera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // One finger down at the first canvas point, through the others a frame each, and up.
    void Stroke(const std::vector<platform::Vector2>& canvasPoints, int finger = 0) {
        platform::Input::InjectTouchDown(finger, ScreenOf(canvasPoints.front().x, canvasPoints.front().y));
        app->Step();
        for (size_t i = 1; i < canvasPoints.size(); ++i) {
            platform::Input::InjectTouchMove(finger, ScreenOf(canvasPoints[i].x, canvasPoints[i].y));
            app->Step();
        }
        platform::Input::InjectTouchUp(finger);
        app->Step(2);
    }
    static std::vector<platform::Vector2> Straight(platform::Vector2 a, platform::Vector2 b, int n = 12) {
        std::vector<platform::Vector2> out;
        for (int i = 0; i <= n; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
        return out;
    }

    bool Painted(int x, int y) const { return Canvas()->Composed()->GetPixel32(x, y) != platform::Color32{255, 255, 255, 255}; }

    std::unique_ptr<platform::testing::HeadlessApp> app;
    GameController* controller = nullptr;
};

}  // namespace huebloom::testing
