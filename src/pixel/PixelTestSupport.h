// Test-only helpers for the pixel mode's scene tests: registration, a headless app on the real
// "6.Pixel" layout positioned as a gallery tap leaves it (picture number, material, grid size), the
// screen's parts by name, and touches aimed at cells of the painting grid. Included by *_test.cpp
// only. Relies on the shell's test support and platform/testing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pixel/GridSizeHolder.h"
#include "pixel/PixelArtFile.h"
#include "pixel/PixelCameraController.h"
#include "pixel/PixelPaint.h"
#include "pixel/RegisterPixel.h"
#include "platform/data/storage.h"
#include "platform/input/gestures.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/testing/headless_app.h"
#include "shell/ShellTestSupport.h"

namespace huebloom::testing {

// What a tap on gallery icon `number` hands over.
inline void ArriveFromPixelGallery(int number) {
    GlobalVariables::currentPaintCategory = "Pixel";
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu", "6.Pixel"};
    GlobalVariables::drawingNo = number;
    const auto files = PixelArtFile::LoadFolder();
    const auto picture =
        PixelArtFile::Decode(files.at(static_cast<size_t>(number)).text, files.at(static_cast<size_t>(number)).name);
    auto material = std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured);
    material->SetMainTexture(PixelArtFile::ToTexture(*picture));
    GlobalVariables::pixelImageMaterial = material;
    GridSizeHolder::gridSize = {picture->width, picture->height};
}

struct PixelOptions {
    int width = 1280;
    int height = 720;
    std::string ads = "none";
    std::optional<std::filesystem::path> dataDir;
    int picture = 2;
    bool tutorialSeen = true;
    bool withGameController = false;
};

class PixelApp {
public:
    explicit PixelApp(PixelOptions options = {}) {
        RegisterEverything();
        ResetShellState();
        RegisterPixelComponents();  // also refills the mode hooks the reset emptied
        platform::testing::HeadlessOptions o;
        o.width = options.width;
        o.height = options.height;
        o.ads = options.ads;
        o.dataDir = options.dataDir;
        app = std::make_unique<platform::testing::HeadlessApp>(o);
        if (options.tutorialSeen) platform::StoredSettings::SetString(PixelPaint::kTutorialKey, "");
        if (options.withGameController) MakeGameController();
        ArriveFromPixelGallery(options.picture);
    }

    // Loads the screen and runs it past the gesture set-up (0.5 s).
    void Open() {
        app->LoadScene("6.Pixel");
        app->RunFor(0.55f);
    }
    PixelPaint* Paint() const { return PixelPaint::Instance.Get(); }
    PixelCameraController* CameraController() const {
        return GlobalVariables::FindObjectWithComponent<PixelCameraController>("Main Camera");
    }
    platform::Camera* Camera() const { return GlobalVariables::FindObjectWithComponent<platform::Camera>("Main Camera"); }

    // The screen point (engine pixels, bottom-left origin) of the centre of cell (x, y).
    platform::Vector2 CellOnScreen(int x, int y) const {
        const PixelPaint* p = Paint();
        const platform::Vector3 local{-0.5f + (static_cast<float>(x) + 0.5f) / static_cast<float>(p->width),
                                      -0.5f + (static_cast<float>(y) + 0.5f) / static_cast<float>(p->height), 0};
        const platform::Vector3 s = Camera()->WorldToScreenPoint(p->Owner()->transform.TransformPoint(local));
        return {s.x, s.y};
    }
    void Tap(platform::Vector2 at) {
        platform::Input::InjectTouchDown(0, at);
        app->Step();
        platform::Input::InjectTouchUp(0);
        app->Step(2);
    }
    void TapCell(int x, int y) { Tap(CellOnScreen(x, y)); }
    // A finger held on cell (fromX, y) past the long press's hold, dragged along the row to toX, lifted.
    void HoldAndDrag(int fromX, int toX, int y) {
        platform::Input::InjectTouchDown(0, CellOnScreen(fromX, y));
        app->RunFor(0.7f);
        for (int x = fromX + 1; x <= toX; ++x) {
            platform::Input::InjectTouchMove(0, CellOnScreen(x, y));
            app->Step(2);
        }
        platform::Input::InjectTouchUp(0);
        app->Step(2);
    }
    platform::Color32 Cell(int x, int y) const { return Paint()->texture->GetPixel32(x, y); }
    std::string SaveText(int number = 2) const {
        return platform::Storage::ReadFile(PixelSaveFile::PathFor(number)).value_or("");
    }

    std::unique_ptr<platform::testing::HeadlessApp> app;
};

inline constexpr platform::Color32 kWhite{255, 255, 255, 255};

}  // namespace huebloom::testing
