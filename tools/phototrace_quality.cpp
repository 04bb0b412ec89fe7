// Makes a page of every picture in a fixtures folder (tests/resources/photos by default, listed in
// its pictures.txt) and prints how good each page is: regions at the least, middle and most detail,
// the smallest region against the minimum, regions whose fill leaks out of them, and for drawings
// how much of the drawn ink the outline keeps and which cut lines closed. With --pages DIR it also
// writes each page (outline on white) as DIR/NAME.png for tools/contact-sheet. Exits non-zero when
// a page misses a goal, so a change to the pipeline can be judged over every picture at once.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "phototrace/phototrace.h"
#include "phototrace_checks.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"

namespace {

namespace fs = std::filesystem;
using phototrace::Page;
using namespace phototrace::checks;

constexpr int kFewestRegions = 20;
constexpr int kMostRegions = 250;
constexpr double kInkKept = 0.95;

int Smallest(const Page& page) {
    int smallest = page.width * page.height;
    for (const phototrace::Region& r : page.regions) smallest = std::min(smallest, r.area);
    return smallest;
}

// The share of the drawing's clearly dark pixels (as fitted to the page) that are outline.
double InkKept(const phototrace::Picture& fitted, const Page& page) {
    size_t ink = 0, kept = 0;
    for (size_t i = 0; i < page.labels.size(); ++i) {
        const uint8_t* p = &fitted.rgba[i * 4];
        if (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] >= 96) continue;
        ++ink;
        kept += page.labels[i] < 0;
    }
    return ink ? static_cast<double>(kept) / ink : 1.0;
}

bool WritePage(const Page& page, const fs::path& path) {
    std::vector<uint8_t> rgb(static_cast<size_t>(page.width) * page.height * 3, 255);
    for (size_t i = 0; i < page.labels.size(); ++i)
        if (page.mask[i * 4 + 3]) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = 40;
    const std::optional<std::vector<uint8_t>> png =
        platform::EncodePng(rgb, page.width, page.height, platform::PixelLayout::Rgb, platform::RowOrder::TopDown);
    return png && platform::Storage::WriteFileAtomic(path, *png).ok;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path folder = HUEBLOOM_PHOTO_FIXTURES;
    std::optional<fs::path> pagesOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pages" && i + 1 < argc) pagesOut = argv[++i];
        else if (arg == "--fixtures" && i + 1 < argc) folder = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--fixtures DIR] [--pages OUT_DIR]\n", argv[0]);
            return 2;
        }
    }
    const std::vector<Fixture> entries = ReadFixtures(folder);
    if (entries.empty()) {
        std::fprintf(stderr, "no pictures listed in %s\n", (folder / "pictures.txt").c_str());
        return 2;
    }
    if (pagesOut) {
        pagesOut = fs::absolute(*pagesOut);
        fs::create_directories(*pagesOut);
    }
    std::printf("%-36s %-7s %-7s %5s %5s %5s %8s %8s %5s %6s %s\n", "picture", "kind", "guessed", "r@0", "r@50", "r@100",
                "smallest", "minimum", "leaks", "ink%", "cut lines closed / wide left open");
    int missed = 0, photos = 0, drawings = 0, wrongGuesses = 0;
    for (const Fixture& e : entries) {
        const std::optional<platform::DecodedImage> decoded =
            platform::DecodeImageFile(folder / e.file, platform::RowOrder::TopDown);
        if (!decoded) {
            std::printf("%-36s could not be decoded\n", e.file.c_str());
            ++missed;
            continue;
        }
        const phototrace::Picture picture{decoded->width, decoded->height, decoded->rgba};
        const bool drawing = e.source == phototrace::Source::Drawing;
        (drawing ? drawings : photos)++;
        int regions[3] = {0, 0, 0}, leaks = 0, smallest = 0, minimum = 0;
        bool fails = false;
        std::optional<Page> middle;
        for (int k = 0; k < 3; ++k) {
            phototrace::Result result = phototrace::MakePage(picture, {e.source, k * 50});
            if (!result.page) {
                std::printf("%-36s no page: %s\n", e.file.c_str(), result.error.c_str());
                fails = true;
                break;
            }
            const Page& page = *result.page;
            regions[k] = static_cast<int>(page.regions.size());
            leaks += Leaks(page);
            fails |= Smallest(page) < page.minRegionArea;
            if (k == 1) {
                smallest = Smallest(page);
                minimum = page.minRegionArea;
                middle = std::move(result.page);
            }
        }
        if (!middle) {
            ++missed;
            continue;
        }
        fails |= leaks > 0 || regions[1] < (drawing ? 2 : kFewestRegions) || regions[1] > kMostRegions;
        std::string ink = "-", cuts;
        if (drawing) {
            const double kept = InkKept(phototrace::FitToPage(picture), *middle);
            fails |= kept < kInkKept;
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 100 * kept);
            ink = text;
            int closable = 0, closed = 0, wide = 0, open = 0;
            for (const Probe& p : e.probes) {
                const bool separate = Separates(*middle, p);
                if (p.gap <= phototrace::MaxClosedGap()) closable++, closed += separate;
                else wide++, open += !separate;
            }
            if (!e.probes.empty()) {
                cuts = std::to_string(closed) + "/" + std::to_string(closable) + " closed, " + std::to_string(open) + "/" +
                       std::to_string(wide) + " open";
                fails |= closed != closable || open != wide;
            }
        }
        missed += fails;
        // The app's own guess of the kind, which the user may override.
        const bool guessedDrawing = phototrace::LooksLikeDrawing(picture);
        wrongGuesses += guessedDrawing != drawing;
        std::printf("%-36s %-7s %-7s %5d %5d %5d %8d %8d %5d %6s %s%s\n", e.file.c_str(), drawing ? "drawing" : "photo",
                    guessedDrawing ? "drawing" : "photo", regions[0], regions[1], regions[2], smallest, minimum, leaks,
                    ink.c_str(), cuts.c_str(), fails ? "  MISSED" : "");
        if (pagesOut) {
            const fs::path out = *pagesOut / (fs::path(e.file).stem().string() + ".png");
            if (!WritePage(*middle, out)) std::fprintf(stderr, "could not write %s\n", out.c_str());
        }
    }
    std::printf(
        "%d photos, %d drawings; %d guessed as the other kind; %d missed a goal (regions %d..%d at detail 50, none under the "
        "minimum, no leak, "
        "ink kept >= %.0f %%, cut lines closed up to %.1f px)\n",
        photos, drawings, wrongGuesses, missed, kFewestRegions, kMostRegions, 100 * kInkKept, phototrace::MaxClosedGap());
    return missed ? 1 : 0;
}
