// Test-only helpers for bucket mode's scene tests: registration of every component type, a headless
// app on the real "5.Bucket" layout with a page selected as the gallery would, the screen's parts
// by name, and pointer input aimed at pixels of the page. Included by *_test.cpp only; nothing in
// the bucket library uses it. Relies on the shell's test support and platform/testing.
#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bucket/PaintSetUp.h"
#include "bucket/PinchZoom.h"
#include "bucket/RegisterBucket.h"
#include "bucket/RegisterPalettes.h"
#include "bucket/Tintwork.h"
#include "platform/brushcanvas/brushcanvas.h"
#include "platform/media/codecs.h"
#include "platform/input/input.h"
#include "platform/data/storage.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/uilayout.h"
#include "shell/GlobalVariables.h"
#include "shell/ShellTestSupport.h"

namespace huebloom::testing {

inline constexpr const char* kBucketPages = "pages/bucket/pages.json";
inline constexpr const char* kGardenId = "bucket_garden";

inline platform::PageConfiguration GardenPage() {
    auto page = platform::FindPage(kBucketPages, kGardenId);
    return page ? *page : platform::PageConfiguration{};
}

// The state a gallery tap leaves: the bucket mode at depth 3 with `page` selected.
inline void ArriveFromGallery(const platform::PageConfiguration& page) {
    GlobalVariables::currentPaintCategory = "Bucket";
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu", "5.Bucket"};
    platform::PageSelection::Select(page);
}

struct BucketOptions {
    int width = 1280;
    int height = 720;
    std::string ads = "none";
    std::optional<std::filesystem::path> dataDir;
    bool withGameController = false;
    float frameTime = 1.0f / 60.0f;  // the simulated length of every frame
};

// A headless app with fresh shell state, positioned as if the gallery had opened the garden page.
// The screen is loaded by the caller (LoadBucket) so that tests can prepare the data folder first.
class BucketApp {
public:
    explicit BucketApp(BucketOptions options = {}) {
        RegisterEverything();
        ResetShellState();
        platform::PageSelection::Clear();
        RegisterPaletteComponents();
        RegisterBucketComponents();
        platform::testing::HeadlessOptions o;
        o.width = options.width;
        o.height = options.height;
        o.ads = options.ads;
        o.dataDir = options.dataDir;
        o.frameTime = options.frameTime;
        app = std::make_unique<platform::testing::HeadlessApp>(o);
        // The tutorial is shown once per install: keep it out of the way unless a test wants it.
        platform::StoredSettings::SetString(PinchZoom::kTutorialKey, "");
        if (options.withGameController) controller = MakeGameController();
        ArriveFromGallery(GardenPage());
    }

    // Loads the screen and runs it until the page is set up (0.6 s) and the frame after it.
    void LoadBucket() {
        app->LoadScene("5.Bucket");
        app->RunFor(0.65f);
        app->Step();
    }

    PaintSetUp* SetUp() const { return PaintSetUp::Instance.Get(); }
    Tintwork::Tintwork* Canvas() const {
        auto* o = platform::FindObject("PaintCanvas");
        return o ? o->GetComponent<Tintwork::Tintwork>() : nullptr;
    }
    PinchZoom* Zoom() const {
        auto* o = platform::FindObject("Frame");
        return o ? o->GetComponent<PinchZoom>() : nullptr;
    }

    // The screen point over the centre of colour-layer pixel (x, y), through the canvas' corners.
    platform::Vector2 ScreenOf(int x, int y) const {
        Tintwork::Tintwork* canvas = Canvas();
        const auto corners = platform::UiLayout::WorldCorners(canvas->Owner());
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(canvas->texWidth);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(canvas->texHeight);
        const platform::Vector3 p = corners[0] + (corners[3] - corners[0]) * u + (corners[1] - corners[0]) * v;
        return {p.x, p.y};
    }

    // A mouse press at `from`, moved to `to`, released there, a frame for each step.
    void MouseTap(platform::Vector2 from, std::optional<platform::Vector2> to = std::nullopt) {
        platform::Input::InjectMouseMove(from);
        app->Step();
        platform::Input::InjectMouseButton(platform::MouseButton::Left, true);
        app->Step();
        if (to) {
            platform::Input::InjectMouseMove(*to);
            app->Step();
        }
        platform::Input::InjectMouseButton(platform::MouseButton::Left, false);
        app->Step();
    }
    void TapPixel(int x, int y) { MouseTap(ScreenOf(x, y)); }
    // Picks colour `c` and taps pixel `at` of the page.
    void FillWith(platform::Color32 c, std::pair<int, int> at) {
        SetUp()->SetUpFloodFillBrush(platform::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
        TapPixel(at.first, at.second);
    }

    platform::Color32 PixelAt(int x, int y) const {
        Tintwork::Tintwork* canvas = Canvas();
        platform::Color32 c;
        std::memcpy(
            &c, &canvas->pixels[(static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(canvas->texWidth)) * 4],
            4);
        return c;
    }
    // A pixel of the page that is not on the outline (mask alpha 0), scanning from (x, y) rightwards.
    std::pair<int, int> InsidePixelNear(int x, int y) const {
        Tintwork::Tintwork* canvas = Canvas();
        auto mask = canvas->MaskPixels();
        for (int dx = 0; x + dx < canvas->texWidth; ++dx) {
            const size_t i = (static_cast<size_t>(x + dx) + static_cast<size_t>(y) * static_cast<size_t>(canvas->texWidth)) * 4;
            if (mask[i + 3] == 0) return {x + dx, y};
        }
        return {x, y};
    }

    std::filesystem::path DataPath(const std::string& relative) const { return app->DataDir() / relative; }
    std::optional<platform::DecodedImage> DecodeData(const std::string& relative) const {
        return platform::DecodeImageFile(DataPath(relative));
    }

    std::unique_ptr<platform::testing::HeadlessApp> app;
    GameController* controller = nullptr;
};

inline bool Near(platform::Color32 a, platform::Color32 b, int tolerance) {
    auto d = [](uint8_t x, uint8_t y) { return std::abs(static_cast<int>(x) - static_cast<int>(y)); };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

inline std::string ToText(platform::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

}  // namespace huebloom::testing
