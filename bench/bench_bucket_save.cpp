// The bucket page's file work on the real "5.Bucket" screen (headless, software renderer), with the
// garden page coloured region by region: the whole save (page JPEG + icon through the render target,
// atomic writes) on a tmpfs data folder, where the file system's sync costs nothing, and on the disk,
// where it does; its halves (encoding, writing); the share picture's composition; and the page
// set-up (outline to mask and labels, save file read and decoded, colour layer given to the canvas).
// Run with `make bench`; the goal for the whole save before the sync is 15 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "bucket/BucketTestSupport.h"
#include "bucket/FloodFillTools.h"
#include "platform/media/codecs.h"
#include "shell/IconButtonController.h"

namespace {

using huebloom::PaintSetUp;
using huebloom::testing::BucketApp;
using huebloom::testing::BucketOptions;

enum class Folder { Tmpfs, Disk };

std::filesystem::path MakeFolder(Folder folder) {
    const std::string base = folder == Folder::Tmpfs ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/huebloom-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// The screen with the page set up and about a hundred regions filled in palette-like colours, as a
// page that has been coloured for a while (JPEG time depends on the content).
struct ColouredPage {
    explicit ColouredPage(Folder folder) : data(MakeFolder(folder)) {
        BucketOptions o;
        o.dataDir = data;
        app = std::make_unique<BucketApp>(o);
        app->LoadBucket();
        Tintwork::Tintwork* canvas = app->Canvas();
        int n = 0;
        for (int y = 20; y < canvas->texHeight; y += 60)
            for (int x = 20; x < canvas->texWidth; x += 80, ++n) {
                canvas->paintColor = {static_cast<uint8_t>(60 + n * 37 % 190), static_cast<uint8_t>(90 + n * 53 % 160),
                                      static_cast<uint8_t>(40 + n * 71 % 210), 255};
                Tintwork::FloodFillTools::FloodFillMaskOnly(x, y, *canvas);
            }
        canvas->textureNeedsUpdate = true;
        canvas->UpdateTexture();
    }
    ~ColouredPage() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    PaintSetUp& SetUp() { return *app->SetUp(); }

    std::filesystem::path data;
    std::unique_ptr<BucketApp> app;
};

void WholeSave(benchmark::State& state, Folder folder) {
    ColouredPage page(folder);
    for (auto _ : state) {
        if (!page.SetUp().DoSaveChangesToDisk()) state.SkipWithError("the save failed");
    }
    state.SetLabel(folder == Folder::Tmpfs ? "tmpfs: no sync cost" : "disk: with fsync");
}
void BM_WholeSave_Tmpfs(benchmark::State& state) { WholeSave(state, Folder::Tmpfs); }
void BM_WholeSave_Disk(benchmark::State& state) { WholeSave(state, Folder::Disk); }

void BM_SaveEncode(benchmark::State& state) {
    ColouredPage page(Folder::Tmpfs);
    size_t bytes = 0;
    for (auto _ : state) {
        auto images = page.SetUp().EncodeSave();
        if (!images) state.SkipWithError("encoding failed");
        else bytes = images->page.size() + images->icon.size();
    }
    state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}

void SaveWrite(benchmark::State& state, Folder folder) {
    ColouredPage page(folder);
    auto images = page.SetUp().EncodeSave();
    if (!images) {
        state.SkipWithError("encoding failed");
        return;
    }
    for (auto _ : state) {
        if (!page.SetUp().WriteSave(*images)) state.SkipWithError("the write failed");
    }
}
void BM_SaveWrite_Tmpfs(benchmark::State& state) { SaveWrite(state, Folder::Tmpfs); }
void BM_SaveWrite_Disk(benchmark::State& state) { SaveWrite(state, Folder::Disk); }

void BM_ShareCompose(benchmark::State& state) {
    ColouredPage page(Folder::Tmpfs);
    for (auto _ : state) {
        auto composed = page.SetUp().TextureToShare();
        if (!composed) {
            state.SkipWithError("composition failed");
            break;
        }
        auto jpeg = platform::EncodeJpeg(composed->GetRawTextureData(), composed->width(), composed->height(),
                                         platform::PixelLayout::Rgba, platform::RowOrder::BottomUp, 100);
        benchmark::DoNotOptimize(jpeg);
    }
    state.SetLabel("AlphaBlend at 1024 x 724 + JPEG");
}

void BM_PageSetUp(benchmark::State& state) {
    ColouredPage page(Folder::Tmpfs);
    page.SetUp().DoSaveChangesToDisk();  // the set-up reads the saved colours back
    auto outline = huebloom::testing::GardenPage().Outline();
    Tintwork::Tintwork* canvas = page.app->Canvas();
    for (auto _ : state) {
        canvas->SetArtMask(*outline, platform::FilterMode::Bilinear);
        page.SetUp().SetUpQuadPaint();
    }
    state.SetLabel("mask + labels, save decoded, colour layer uploaded");
}

// One gallery entry of a coloured page: the icon checked against its page (times, the page decoded
// at its size) and then decoded itself.
void BM_GalleryIconOfASavedPage(benchmark::State& state) {
    ColouredPage page(Folder::Tmpfs);
    page.SetUp().DoSaveChangesToDisk();
    const platform::PageConfiguration garden = huebloom::testing::GardenPage();
    for (auto _ : state) {
        auto icon = huebloom::IconButtonController::LoadThumbnail(garden, huebloom::PaintType::Bucket);
        if (!icon) state.SkipWithError("the icon was dropped");
        benchmark::DoNotOptimize(icon);
    }
    state.SetLabel("icon checked against its page, then decoded");
}

BENCHMARK(BM_WholeSave_Tmpfs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSave_Disk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWrite_Tmpfs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWrite_Disk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShareCompose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryIconOfASavedPage)->Unit(benchmark::kMillisecond);

}  // namespace

HUEBLOOM_BENCHMARK_MAIN();
