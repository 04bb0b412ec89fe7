#include "phototrace/phototrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "phototrace_checks.h"
#include "platform/core/log.h"
#include "platform/media/codecs.h"

namespace phototrace {
namespace {

using checks::FillFrom;
using checks::LabelAt;

const std::filesystem::path kFixtures = HUEBLOOM_PHOTO_FIXTURES;

std::vector<uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fixture as an importer decodes it: at the scale that covers the page, rows from the top.
Picture Fixture(const std::string& name) {
    std::optional<platform::DecodedImage> decoded =
        platform::DecodeImageToCover(FixtureBytes(name), {kPageWidth, kPageHeight}, platform::RowOrder::TopDown);
    if (!decoded) return {};
    return {decoded->width, decoded->height, std::move(decoded->rgba)};
}

// A deterministic noise source, so fixtures are the same on every run.
struct Noise {
    uint32_t state = 12345;
    int Next(int amplitude) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % (2 * amplitude + 1)) - amplitude;
    }
};

uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

Picture Paint(int w, int h, int noise, const std::function<std::array<int, 3>(int, int)>& colour) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    Noise n;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<int, 3> c = colour(x, y);
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) px[k] = Clamp8(c[k] + n.Next(noise));
            px[3] = 255;
        }
    return p;
}

bool InDisc(int x, int y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

// A noisy photo-like picture at half the page's size: sky fading into grass, a sun, a house.
Picture Scene() {
    return Paint(512, 362, 18, [](int x, int y) -> std::array<int, 3> {
        if (InDisc(x, y, 400, 70, 40)) return {250, 210, 40};
        if (x >= 100 && x < 260 && y >= 150 && y < 300) return {180, 40, 40};
        if (y > 260) return {60, 150, 50};
        return {90 + y / 4, 150 + y / 6, 235};
    });
}

Picture Flat() {
    return Paint(300, 300, 0, [](int, int) -> std::array<int, 3> { return {255, 255, 255}; });
}

// Fine texture everywhere: every colour area alone is far under the minimum.
Picture Checks() {
    return Paint(400, 300, 10, [](int x, int y) -> std::array<int, 3> {
        return ((x / 3 + y / 3) % 2) ? std::array<int, 3>{30, 30, 200} : std::array<int, 3>{240, 200, 20};
    });
}

// Dark strokes on slightly textured paper with a soft shadow: boxes whose outlines have gaps of the
// given widths (one gap each, in the top side), drawn at the page's own size.
struct Box {
    int x, y, size, gap;
};
Picture Drawing(const std::vector<Box>& boxes, int shade = 0) {
    return Paint(kPageWidth, kPageHeight, 6, [&](int x, int y) -> std::array<int, 3> {
        for (const Box& b : boxes) {
            const bool onSide =
                (x >= b.x && x <= b.x + b.size && (std::abs(y - b.y) <= 1 || std::abs(y - (b.y + b.size)) <= 1)) ||
                (y >= b.y && y <= b.y + b.size && (std::abs(x - b.x) <= 1 || std::abs(x - (b.x + b.size)) <= 1));
            const int gapStart = b.x + (b.size - b.gap) / 2;
            const bool inGap = std::abs(y - b.y) <= 1 && x >= gapStart && x < gapStart + b.gap;
            if (onSide && !inGap) return {25, 25, 30};
        }
        const int shadow = shade * x / kPageWidth;  // light falling off across the sheet
        return {240 - shadow, 236 - shadow, 228 - shadow};
    });
}

// A circle cut in two by a line, its outline broken by a 12-pixel gap, the right half hatched
// darkly (strokes as dark as the lines, 7 pixels apart) on paper that darkens across the sheet.
Picture HatchedCircle() {
    return Paint(kPageWidth, kPageHeight, 4, [](int x, int y) -> std::array<int, 3> {
        const double d = std::hypot(x - 500, y - 360);
        int v = 238 - x / 20;
        if (std::abs(d - 250) < 2.0 && !(x > 480 && x < 492 && y < 200)) v = 30;
        if (std::abs(x - 500) < 2 && std::abs(y - 360) < 250) v = 35;
        if (d < 240 && x > 520 && (x + y) % 9 < 2) v = 60;
        return {v, v, v};
    });
}

// What every page must be: its buffers of the page's sizes, the labels and the mask in agreement,
// every region at least the minimum, a fill from each region's seed filling exactly that region,
// and every outline pixel opaque in the sharp outline.
void ExpectSoundPage(const Page& page) {
    ASSERT_EQ(page.width, kPageWidth);
    ASSERT_EQ(page.height, kPageHeight);
    const size_t n = static_cast<size_t>(page.width) * page.height;
    ASSERT_EQ(page.mask.size(), n * 4);
    ASSERT_EQ(page.labels.size(), n);
    ASSERT_EQ(page.sharp.size(), n * 4 * kSharpScale * kSharpScale);
    ASSERT_FALSE(page.regions.empty());
    int leaks = 0;
    for (size_t r = 0; r < page.regions.size(); ++r) {
        const Region& region = page.regions[r];
        EXPECT_GE(region.area, page.minRegionArea) << "region " << r;
        ASSERT_EQ(LabelAt(page, region.seedX, region.seedY), static_cast<int>(r));
        const std::vector<int32_t> filled = FillFrom(page, region.seedX, region.seedY);
        int outside = 0;
        for (int32_t p : filled) outside += page.labels[p] != static_cast<int>(r);
        leaks += outside > 0 || static_cast<int>(filled.size()) != region.area;
    }
    EXPECT_EQ(leaks, 0);
    const int sw = page.width * kSharpScale;
    int uncovered = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool ink = page.mask[i * 4 + 3] == 255;
        EXPECT_EQ(ink, page.labels[i] < 0);
        if (!ink) continue;
        const int x = static_cast<int>(i % page.width) * kSharpScale, y = static_cast<int>(i / page.width) * kSharpScale;
        for (int dy = 0; dy < kSharpScale; ++dy)
            for (int dx = 0; dx < kSharpScale; ++dx)
                uncovered += page.sharp[(static_cast<size_t>(y + dy) * sw + x + dx) * 4 + 3] != 255;
    }
    EXPECT_EQ(uncovered, 0);
}

TEST(PhotoTrace, EveryPageIsClosedAndKeepsNoRegionUnderTheMinimum) {
    struct Case {
        const char* name;
        Picture picture;
        Source source;
        int detail;
        int minRegions, maxRegions;
    };
    const std::vector<Case> cases = {
        {"scene, least detail", Scene(), Source::Photo, 0, 4, 60},
        {"scene, most detail", Scene(), Source::Photo, 100, 4, 250},
        {"flat white", Flat(), Source::Photo, 50, 1, 1},
        {"fine checks", Checks(), Source::Photo, 50, 1, 400},  // texture: many patches, each closed
        {"drawn boxes", Drawing({{100, 100, 200, 0}, {400, 300, 250, 8}, {700, 80, 200, 0}}, 60), Source::Drawing, 50, 4, 4},
        {"a photo through the drawing path", Scene(), Source::Drawing, 50, 1, 250},
        {"a hatched circle cut in two", HatchedCircle(), Source::Drawing, 50, 3, 3},  // hatching makes no region
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = MakePage(c.picture, {c.source, c.detail});
        ASSERT_TRUE(result.page) << result.error;
        ExpectSoundPage(*result.page);
        const int regions = static_cast<int>(result.page->regions.size());
        EXPECT_GE(regions, c.minRegions);
        EXPECT_LE(regions, c.maxRegions);
    }
}

TEST(PhotoTrace, RegionsFollowTheShapesOfThePhoto) {
    const Result result = MakePage(Scene(), {Source::Photo, 50});
    ASSERT_TRUE(result.page);
    const Page& page = *result.page;
    // The scene fills the page at twice its size; a fill in the sun stays in the sun's disc (with a
    // margin for the outline) and covers most of it.
    const int sun = LabelAt(page, 800, 140);
    ASSERT_GE(sun, 0);
    int inside = 0, outside = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (LabelAt(page, x, y) != sun) continue;
            (InDisc(x, y, 800, 140, 84) ? inside : outside)++;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0.8 * std::numbers::pi * 76 * 76);
    // The house's wall and the sky beside it are different regions.
    EXPECT_NE(LabelAt(page, 360, 450), LabelAt(page, 150, 200));
}

TEST(PhotoTrace, MoreDetailGivesMoreRegions) {
    EXPECT_GT(MinRegionArea(0), MinRegionArea(50));
    EXPECT_GT(MinRegionArea(50), MinRegionArea(100));
    EXPECT_EQ(ColourCount(0), 6);
    EXPECT_EQ(ColourCount(100), 12);
    const Result few = MakePage(Scene(), {Source::Photo, 0});
    const Result many = MakePage(Scene(), {Source::Photo, 100});
    ASSERT_TRUE(few.page && many.page);
    EXPECT_LT(few.page->regions.size(), many.page->regions.size());
}

TEST(PhotoTrace, DrawingGapsUpToTheLimitCloseAndWiderOnesStayOpen) {
    struct Case {
        int gap;
        bool closes;
    };
    const std::vector<Case> cases = {{0, true}, {4, true}, {10, true}, {14, true}, {24, false}, {40, false}};
    ASSERT_GT(MaxClosedGap(), 14);
    ASSERT_LT(MaxClosedGap(), 24);
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        const Picture drawing = Drawing({{300, 200, 300, c.gap}}, 80);
        const Result result = MakePage(drawing, {Source::Drawing, 50});
        ASSERT_TRUE(result.page);
        const Page& page = *result.page;
        ExpectSoundPage(page);
        const int inside = LabelAt(page, 450, 350), outside = LabelAt(page, 100, 100);
        ASSERT_GE(inside, 0);
        ASSERT_GE(outside, 0);
        EXPECT_EQ(inside != outside, c.closes);
        EXPECT_EQ(page.regions.size(), c.closes ? 2u : 1u);  // shading and paper texture make none
        // The drawn lines are kept: every ink pixel of the drawing is outline on the page.
        int inkPixels = 0, kept = 0;
        for (size_t i = 0; i < page.labels.size(); ++i) {
            if (drawing.rgba[i * 4] >= 100) continue;
            ++inkPixels;
            kept += page.labels[i] < 0;
        }
        EXPECT_EQ(kept, inkPixels);
    }
}

TEST(PhotoTrace, TheSamePictureGivesTheSamePage) {
    for (const Source source : {Source::Photo, Source::Drawing}) {
        const Result a = MakePage(Scene(), {source, 60});
        const Result b = MakePage(Scene(), {source, 60});
        ASSERT_TRUE(a.page && b.page);
        EXPECT_EQ(a.page->mask, b.page->mask);
        EXPECT_EQ(a.page->sharp, b.page->sharp);
    }
    // A real photo, decoded twice from its file.
    const Result a = MakePage(Fixture("photo-cat.jpg"), {Source::Photo, 50});
    const Result b = MakePage(Fixture("photo-cat.jpg"), {Source::Photo, 50});
    ASSERT_TRUE(a.page && b.page);
    EXPECT_EQ(a.page->mask, b.page->mask);
    EXPECT_EQ(a.page->sharp, b.page->sharp);
    EXPECT_EQ(a.page->labels, b.page->labels);
}

TEST(PhotoTrace, APictureThatCannotBeAPageIsRefusedWithAMessage) {
    struct Case {
        const char* name;
        Picture picture;
        const char* says;
    };
    Picture torn = Scene();
    torn.rgba.resize(torn.rgba.size() / 2);
    const std::vector<Case> cases = {
        {"1 × 1",
         Paint(1, 1, 0,
               [](int, int) -> std::array<int, 3> {
                   return {0, 0, 0};
               }),
         "too small"},
        {"20000 × 10", Picture{20000, 10, std::vector<uint8_t>(20000u * 10 * 4, 128)}, "too small"},
        {"4000 × 100", Picture{4000, 100, std::vector<uint8_t>(4000u * 100 * 4, 128)}, "too long and narrow"},
        {"20000 × 20000", Picture{20000, 20000, {}}, "larger than"},
        {"empty", Picture{}, "no pixels"},
        {"pixels short of the size", torn, "do not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        const Result result = MakePage(c.picture, {});
        EXPECT_FALSE(result.page);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
    }
}

TEST(PhotoTrace, RealPhotosAndDrawingsBecomeClosedPagesOfAColourableNumberOfRegions) {
    struct Case {
        const char* file;
        Source source;
        int detail;
        int minRegions, maxRegions;
    };
    const std::vector<Case> cases = {
        {"photo-cat.jpg", Source::Photo, 50, 20, 250},
        {"photo-coffee.jpg", Source::Photo, 100, 20, 250},
        {"photo-greenmeadow.jpg", Source::Photo, 100, 20, 250},  // grass: the most regions are capped
        {"photo-wood.jpg", Source::Photo, 50, 20, 250},          // a dull picture still gives a page
        {"drawing-hamburger-bw.png", Source::Drawing, 50, 20, 250},
        {"drawing-pattern-puzzle-jigsaw-1.png", Source::Drawing, 0, 26, 40},
        // Pen lines on shaded paper: five closed shapes and the sheet; the tone inside two of them,
        // the light falling off across the sheet and the grain make no region.
        {"drawing-cut-lines.jpg", Source::Drawing, 50, 6, 6},
        // Pencil hatching and a soft tone: the circle's two halves, the box and the sheet.
        {"drawing-hatched.jpg", Source::Drawing, 50, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture picture = Fixture(c.file);
        ASSERT_GT(picture.width, 0);
        const Result result = MakePage(picture, {c.source, c.detail});
        ASSERT_TRUE(result.page) << result.error;
        ExpectSoundPage(*result.page);
        EXPECT_EQ(result.page->minRegionArea, MinRegionArea(c.detail, c.source));
        EXPECT_EQ(LooksLikeDrawing(picture), c.source == Source::Drawing);
        const int regions = static_cast<int>(result.page->regions.size());
        EXPECT_GE(regions, c.minRegions);
        EXPECT_LE(regions, c.maxRegions);
    }
}

TEST(PhotoTrace, TheDrawnCutLinesCloseUpToTheLimitAndWiderOnesStayOpen) {
    std::vector<checks::Probe> probes;
    for (const checks::Fixture& f : checks::ReadFixtures(kFixtures))
        if (f.file == "drawing-cut-lines.jpg") probes = f.probes;
    ASSERT_EQ(probes.size(), 8u);
    const Result result = MakePage(Fixture("drawing-cut-lines.jpg"), {Source::Drawing, 50});
    ASSERT_TRUE(result.page);
    int closable = 0;
    for (const checks::Probe& p : probes) {
        const bool closes = p.gap <= MaxClosedGap();
        closable += closes;
        EXPECT_EQ(checks::Separates(*result.page, p), closes) << "a gap of " << p.gap << " pixels";
    }
    EXPECT_GT(closable, 2);
    EXPECT_LT(closable, 8);
}

// What an importer does with a file: refuse it by its bytes, decode it for the page, make the page.
Result ImportFile(const std::vector<uint8_t>& file) {
    if (std::optional<std::string> why = FileRefusal(file)) return {std::nullopt, *why};
    std::optional<platform::DecodedImage> decoded =
        platform::DecodeImageToCover(file, {kPageWidth, kPageHeight}, platform::RowOrder::TopDown);
    if (!decoded) return {std::nullopt, "not decoded"};
    return MakePage({decoded->width, decoded->height, std::move(decoded->rgba)}, {});
}

TEST(PhotoTrace, PictureFilesThatCannotBePagesGiveAMessageAndNoPage) {
    std::vector<uint8_t> truncated = FixtureBytes("photo-cat.jpg");
    truncated.resize(truncated.size() / 2);
    const std::vector<uint8_t> animated = FixtureBytes("animated.png");
    ASSERT_TRUE(platform::DecodeImage(animated)) << "its decoder would give the first frame";
    const std::optional<std::vector<uint8_t>> dot = platform::EncodePng(std::vector<uint8_t>{90, 90, 90, 255}, 1, 1,
                                                                        platform::PixelLayout::Rgba, platform::RowOrder::TopDown);
    ASSERT_TRUE(dot);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a truncated JPEG", truncated, "Could not decode a JPEG picture"},
        {"1 × 1", *dot, "too small for a page"},
        {"20000 × 10", FixtureBytes("strip-20000x10.png"), "over the limit"},  // the decoder refuses it unread
        {"an animated PNG", animated, "animated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        EXPECT_FALSE(ImportFile(c.file).page);
        EXPECT_TRUE(log.Contains(c.says));
    }
    for (const char* still : {"photo-cat.jpg", "drawing-hamburger-bw.png"})
        EXPECT_FALSE(FileRefusal(FixtureBytes(still))) << still;
}

TEST(PhotoTrace, LinesOnPaperLookLikeADrawingAndAPhotoDoesNot) {
    EXPECT_TRUE(LooksLikeDrawing(Drawing({{100, 100, 300, 0}, {500, 200, 200, 10}}, 40)));
    EXPECT_TRUE(LooksLikeDrawing(HatchedCircle()));
    EXPECT_FALSE(LooksLikeDrawing(Scene()));
    EXPECT_FALSE(LooksLikeDrawing(Picture{1, 1, {0, 0, 0, 255}}));
}

}  // namespace
}  // namespace phototrace
