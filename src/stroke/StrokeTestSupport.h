// Test-only helpers for the Splash screen's scene tests: a headless app on the real "7.Splash"
// layout with fresh shell and stroke state, the screen's parts by name, touches aimed at world points
// of the drawing camera, and a comparison of two drawn frames. Included by *_test.cpp only; nothing
// in the stroke library uses it. Relies on the shell's test support and platform/testing.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "bucket/RegisterPalettes.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/screenshot.h"
#include "platform/testing/headless_app.h"
#include "shell/GlobalVariables.h"
#include "shell/ShellTestSupport.h"
#include "stroke/ChildLine.h"
#include "stroke/Line.h"
#include "stroke/RegisterStroke.h"
#include "stroke/StrokeLayer.h"
#include "stroke/StrokePaintManager.h"

namespace huebloom::testing {

struct SplashOptions {
    int width = 1280;
    int height = 720;
    LayerCaching caching = LayerCaching::On;
    uint64_t seed = 7;
    float frameTime = 1.0f / 60.0f;
};

class SplashApp {
public:
    explicit SplashApp(SplashOptions options = {}) {
        RegisterEverything();
        ResetShellState();
        StrokePaintManager::ResetForTesting();
        static const bool registered = [] {
            RegisterPaletteComponents();
            return true;
        }();
        (void)registered;
        RegisterStroke();
        GlobalVariables::currentPaintCategory = "Splash";
        GlobalVariables::currentScene = {"2.MainMenu", "7.Splash"};
        platform::testing::HeadlessOptions o;
        o.width = options.width;
        o.height = options.height;
        o.frameTime = options.frameTime;
        app = std::make_unique<platform::testing::HeadlessApp>(o);
        app->LoadScene("7.Splash");
        if (StrokeLayer* layer = Layer()) layer->caching = options.caching;
        platform::Random::Seed(options.seed);
        // The screen's start (and its reset of the drawing flags) is behind us.
        app->Step(2);
    }

    StrokePaintManager* Manager() const { return StrokePaintManager::Instance.Get(); }
    StrokeLayer* Layer() const { return Manager() ? Manager()->Layer() : nullptr; }
    platform::SceneObject* Area() const { return Manager() ? Manager()->drawingArea.Get() : nullptr; }
    Line* Current() const { return Manager() ? Manager()->currentLine.Get() : nullptr; }

    // A world point of the drawing camera on screen (pixels from the bottom-left).
    platform::Vector2 Screen(platform::Vector2 world) const {
        const platform::Vector3 s = Manager()->drawingCamera->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    void Down(platform::Vector2 world, int finger = 0) {
        platform::Input::InjectTouchDown(finger, Screen(world));
        app->Step();
    }
    void Move(platform::Vector2 world, int finger = 0) {
        platform::Input::InjectTouchMove(finger, Screen(world));
        app->Step();
    }
    void Up(int finger = 0) {
        platform::Input::InjectTouchUp(finger);
        app->Step();
    }
    // A stroke through the points, a frame for each, lifted at the end.
    void Stroke(const std::vector<platform::Vector2>& world) {
        Down(world.front());
        for (size_t i = 1; i < world.size(); ++i) Move(world[i]);
        Up();
    }
    // A wavy stroke from `from` to `to` in `frames` steps (strokes that are not straight lines).
    void Wave(platform::Vector2 from, platform::Vector2 to, int frames, float amplitude = 0.6f) {
        std::vector<platform::Vector2> pts;
        for (int i = 0; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            pts.push_back(from + (to - from) * t + platform::Vector2(0, amplitude * std::sin(t * 9.0f)));
        }
        Stroke(pts);
    }

    std::vector<platform::SceneObject*> Strokes() const {
        return Area() ? Area()->Children() : std::vector<platform::SceneObject*>{};
    }

    std::optional<platform::FramePixels> Frame() {
        app->Step();
        return platform::ReadFramePixelsNow();
    }

    std::unique_ptr<platform::testing::HeadlessApp> app;
};

// How two frames of the same size differ: pixels whose largest channel difference is above
// `tolerance`, and the largest difference seen.
struct FrameDifference {
    size_t pixels = 0;
    int largest = 0;
};

inline FrameDifference Compare(const platform::FramePixels& a, const platform::FramePixels& b, int tolerance) {
    FrameDifference d;
    if (a.width != b.width || a.height != b.height) return {static_cast<size_t>(-1), 255};
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int m = 0;
        for (size_t c = 0; c < 3; ++c)
            m = std::max(m, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
        d.largest = std::max(d.largest, m);
        if (m > tolerance) ++d.pixels;
    }
    return d;
}

}  // namespace huebloom::testing
