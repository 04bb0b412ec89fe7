// Turns a picture into a bucket page: a photo becomes flat regions of similar colour, a drawing
// becomes the areas its lines enclose (with nearly-closed lines closed), and either way every
// region is closed by outline pixels, so a fill from any pixel of a region stays in it. It works on
// plain pixel buffers (rows from the top, as files store them) and neither decodes, saves nor
// rotates pictures: callers hand it decoded RGBA and write the page out. Pure C++; it logs refusals
// through the engine's log.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace phototrace {

// The page every packed bucket page has, and the sharp outline shown over it at twice the size.
inline constexpr int kPageWidth = 1024;
inline constexpr int kPageHeight = 724;
inline constexpr int kSharpScale = 2;

// Pictures outside these bounds are refused before any work: too small to hold a page's worth of
// shapes, or so stretched that the page would be a strip.
inline constexpr int kMinPictureSide = 32;
inline constexpr int kMaxPictureSide = 16384;
inline constexpr double kMaxAspect = 4.0;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
};

enum class Source { Photo, Drawing };

struct Options {
    Source source = Source::Photo;
    int detail = 50;  // 0..100: fewer, larger regions at 0; more, smaller ones at 100
};

struct Region {
    int seedX = 0;  // a pixel of the region (rows from the top)
    int seedY = 0;
    int area = 0;
};

struct Page {
    int width = kPageWidth;
    int height = kPageHeight;
    // width * height * 4 bytes, rows from the top: outline pixels (0, 0, 0, 255), the rest (0, 0, 0, 0).
    std::vector<uint8_t> mask;
    // (width * kSharpScale) * (height * kSharpScale) * 4: black ink whose alpha is smoothed; every
    // outline pixel of `mask` is fully opaque over its 2 × 2 block.
    std::vector<uint8_t> sharp;
    // Per mask pixel: the region's index into `regions`, or -1 on the outline.
    std::vector<int32_t> labels;
    std::vector<Region> regions;
    int minRegionArea = 0;  // no region of the page is smaller
};

struct Result {
    std::optional<Page> page;
    std::string error;  // why there is no page
};

// The smallest region a page keeps at this detail, in page pixels.
int MinRegionArea(int detail, Source source = Source::Photo);
// How many colours the photo path reduces to at this detail (6..12).
int ColourCount(int detail);
// The longest gap in a drawn line that the drawing path closes, in page pixels (1.5 % of the width).
double MaxClosedGap();

// The picture, fitted whole into the page (area-averaged, centred on white paper).
Picture FitToPage(const Picture& picture);

// The whole pipeline. A refused picture gives no page and an error, which is also logged.
Result MakePage(const Picture& picture, const Options& options);

// Why a picture file cannot become a page whatever its pixels, judged from its bytes before it is
// decoded (an animated PNG, whose decoder would give its first frame alone), or nothing. A refusal
// is also logged.
std::optional<std::string> FileRefusal(std::span<const uint8_t> file);

// A guess whether a picture is lines on paper: mostly bright, unsaturated pixels with a little
// dark ink (at least a five-hundredth of the page). Callers may let the user override it.
bool LooksLikeDrawing(const Picture& picture);

}  // namespace phototrace
