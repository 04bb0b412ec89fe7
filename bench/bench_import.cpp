// The user's own photo from its file to a kept page: the checks and the decode at the page's scale
// (ReadPicture), the pipeline at the middle detail, and the three files written atomically
// (UserPages::Save), on a 12-megapixel JPEG made from the import fixture photo, beside the reference
// of decoding that JPEG at the page's scale alone (the engine refuses a whole decode of 12 megapixels).
// Read the import as a ratio to the reference of the same run. The data folder is a fresh temporary
// folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench_support.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "shell/PictureImport.h"
#include "shell/UserPages.h"

namespace {

// The fixture photo blown up to 4000 x 3000 (each pixel a block), so the JPEG is the size of a phone's.
const std::vector<uint8_t>& TwelveMegapixelJpeg() {
    static const std::vector<uint8_t> jpeg = [] {
        std::ifstream in(std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "../tests/resources/photos/import/ladybird.jpg",
                         std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::optional<platform::DecodedImage> small = platform::DecodeImage(bytes, platform::RowOrder::TopDown);
        if (!small) return std::vector<uint8_t>{};
        const int w = 4000, h = 3000;
        std::vector<uint8_t> big(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x * small->width / w, sy = y * small->height / h;
                std::memcpy(&big[(static_cast<size_t>(y) * w + x) * 4],
                            &small->rgba[(static_cast<size_t>(sy) * small->width + sx) * 4], 4);
            }
        return *platform::EncodeJpeg(big, w, h, platform::PixelLayout::Rgba, platform::RowOrder::TopDown, 92);
    }();
    return jpeg;
}

void UseTemporaryDataFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f =
            std::filesystem::temp_directory_path() / ("huebloom-bench-import-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    platform::Storage::SetDataFolder(folder);
}

void BM_DecodeToCover12MP(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
    for (auto _ : state) {
        std::optional<platform::DecodedImage> decoded =
            platform::DecodeImageToCover(jpeg, {phototrace::kPageWidth, phototrace::kPageHeight}, platform::RowOrder::TopDown);
        if (!decoded) {
            state.SkipWithError("the JPEG did not decode");
            return;
        }
        benchmark::DoNotOptimize(decoded);
    }
}

void BM_Import12MP(benchmark::State& state) {
    UseTemporaryDataFolder();
    const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
    for (auto _ : state) {
        huebloom::PictureResult picture = huebloom::ReadPicture(jpeg);
        if (!picture) {
            state.SkipWithError(picture.error.c_str());
            return;
        }
        phototrace::Result made = phototrace::MakePage(picture, {phototrace::Source::Photo, 50});
        if (!made.page) {
            state.SkipWithError(made.error.c_str());
            return;
        }
        huebloom::UserPageResult saved = huebloom::UserPages::Save(*made.page);
        if (!saved) {
            state.SkipWithError(saved.error.c_str());
            return;
        }
        state.PauseTiming();
        huebloom::UserPages::Delete(saved);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_DecodeToCover12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import12MP)->Unit(benchmark::kMillisecond);
HUEBLOOM_BENCHMARK_MAIN()
