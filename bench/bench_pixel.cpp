// The pixel mode's hot paths: the gallery decoding every picture when it opens (100 generated files
// of 32 x 32 cells), one painted cell on the real "6.Pixel" screen (ray cast, texel write and its
// upload, as each frame of a long-press drag does), and the save of a 32 x 32 painting: the text
// alone and with the atomic write on a tmpfs folder, where the sync costs nothing. Run with
// `make bench`; the goals are 10 ms for the gallery, 1 ms a frame for painting, 2 ms for the save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pixel/PixelArtFile.h"
#include "pixel/PixelSaveFile.h"
#include "pixel/PixelTestSupport.h"

namespace {

using huebloom::PixelArtFile;
using huebloom::PixelSaveFile;

std::string GeneratedPicture(int seed) {
    static const char* const kPalette[] = {"FFFFFF", "3A3248", "FF5A6E", "FFD84D", "86CFA6", "7FC2EA", "AE98E6", "FFA552"};
    std::string text = "{\"width\":32,\"height\":32,\"colors\":[";
    for (int k = 0; k < 32 * 32; ++k) {
        text += k ? ",\"" : "\"";
        text += kPalette[(k * 7 + seed * 13 + k / 32) % 8];
        text += '"';
    }
    return text + "]}";
}

void BM_GalleryDecodesHundredPictures(benchmark::State& state) {
    std::vector<std::string> files;
    for (int i = 0; i < 100; ++i) files.push_back(GeneratedPicture(i));
    for (auto _ : state) {
        for (const std::string& text : files) {
            auto picture = PixelArtFile::Decode(text, "generated.json");
            auto texture = PixelArtFile::ToTexture(*picture);
            benchmark::DoNotOptimize(texture.get());
        }
    }
}
BENCHMARK(BM_GalleryDecodesHundredPictures)->Unit(benchmark::kMillisecond);

struct PixelScreen {
    PixelScreen() {
        data = std::filesystem::path("/dev/shm") / ("huebloom-bench-pixel-" + std::to_string(getpid()));
        std::filesystem::create_directories(data);
        huebloom::testing::PixelOptions o;
        o.dataDir = data;
        o.picture = 21;  // the balloon, 32 x 32
        app = std::make_unique<huebloom::testing::PixelApp>(o);
        app->Open();
    }
    ~PixelScreen() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    std::filesystem::path data;
    std::unique_ptr<huebloom::testing::PixelApp> app;
};

void BM_PaintOneCellOfADrag(benchmark::State& state) {
    PixelScreen screen;
    huebloom::PixelPaint* paint = screen.app->Paint();
    std::vector<platform::Vector2> path;
    for (int x = 0; x < 32; ++x) path.push_back(screen.app->CellOnScreen(x, (x * 5) % 32));
    size_t i = 0;
    for (auto _ : state) {
        const platform::Vector2 p = path[i++ % path.size()];
        paint->paintColor = i % 2 ? platform::Color{1, 0, 0, 1} : platform::Color{0, 0, 1, 1};
        paint->WhileMousePressed(p.x, p.y);
    }
    state.counters["texels_per_paint"] = static_cast<double>(paint->texture->UploadStats().texelsUploaded) /
                                         static_cast<double>(paint->texture->UploadStats().uploads);
}
BENCHMARK(BM_PaintOneCellOfADrag)->Unit(benchmark::kMicrosecond);

void BM_SaveText32x32(benchmark::State& state) {
    platform::Texture2D texture(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texture.SetPixel32(x, y, {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 90, 255});
    for (auto _ : state) benchmark::DoNotOptimize(PixelSaveFile::ToJson(PixelSaveFile::Record(texture)));
}
BENCHMARK(BM_SaveText32x32)->Unit(benchmark::kMicrosecond);

void BM_SaveWholeOnTmpfs(benchmark::State& state) {
    PixelScreen screen;
    huebloom::PixelPaint* paint = screen.app->Paint();
    for (auto _ : state) {
        if (!paint->SaveData()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveWholeOnTmpfs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
