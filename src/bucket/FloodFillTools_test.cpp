/*
 * Checks the two ways of filling, span fill and labelled regions, against answers worked out
 * independently. Small hand-drawn masks carry their expected picture; random masks are compared
 * with a slow queue-based fill, and picture files with regions found by a plain breadth-first
 * search. Expected and actual colour layers live on separate pages that start equal and gather
 * fills side by side, so a stray write stays visible in later comparisons. Region fills read
 * labels rather than the mask, so a tool must label a page's mask before it fills that page by
 * region.
 */
#include "bucket/FloodFillTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/codecs.h"
#include "platform/core/log.h"

namespace Tintwork {
namespace {

using platform::Color32;

// A mask and colour layer of one size, in the canvas' layout (rows from the bottom, 4 bytes a pixel).
struct Page {
    int width = 0;
    int height = 0;
    // Must stay declared before `pixels`: members are initialised in declaration order, and the
    // constructor takes the size of `pixels` from `mask`.
    std::vector<uint8_t> mask;
    std::vector<uint8_t> pixels;

    // The cast comes before the multiplication, so the byte count is computed in size_t rather
    // than int. Page(4, 3) gets two zeroed buffers of 48 bytes.
    Page(int w, int h) : width(w), height(h), mask(static_cast<size_t>(w) * h * 4, 0), pixels(mask.size(), 0) {}
    // Gives a byte offset, not a pixel number: on a page 5 wide, (2, 1) is (2 + 1 * 5) * 4 = 28.
    // Nothing is range-checked, so callers keep x and y inside the page.
    size_t Index(int x, int y) const { return (static_cast<size_t>(x) + static_cast<size_t>(y) * width) * 4; }
    void SetMask(int x, int y, std::array<uint8_t, 4> v) { std::memcpy(&mask[Index(x, y)], v.data(), 4); }
    // The spans point into this page's own vectors, so they hold only while the page lives and its
    // vectors are not resized. A fill given them writes straight into `pixels`.
    FillBuffers Buffers() { return {mask, pixels, width, height}; }
};

// What a fill should paint, pixel by pixel, with its row range.
struct Painted {
    std::vector<uint8_t> isPainted;  // one byte a pixel
    FillResult result;
};

// The original fill, step by step: a fresh lock buffer, two FIFO queues, the
// neighbours in the order below/right/left/above, the seed queued unmarked; plus the one mended fault,
// that the seed itself is painted (a single-pixel region used to stay unpainted). It paints `page`
// and reports which pixels it painted.
Painted ReferenceFill(Page& page, int x, int y, Color32 color, SeedOnOutline onOutline) {
    const int w = page.width;
    const int h = page.height;
    Painted out{std::vector<uint8_t>(static_cast<size_t>(w) * h, 0), {}};
    // The seed must lie inside the page, as its mask bytes are read without a check. These four
    // bytes are what each candidate pixel is compared with.
    const size_t seed = page.Index(x, y);
    const uint8_t mR = page.mask[seed], mG = page.mask[seed + 1], mB = page.mask[seed + 2], mA = page.mask[seed + 3];
    // Leaves the result at its defaults, 0 pixels and rows 0..-1, which is also what a fast fill
    // has to return for a refused seed.
    if (mA == 255 && onOutline == SeedOnOutline::DoNothing) return out;
    // Four bytes a pixel, though only the first of each four is used, so that one byte offset
    // serves the lock, the mask and the colours alike.
    std::vector<uint8_t> lock(static_cast<size_t>(w) * h * 4, 0);
    // The two queues hold the coordinates of the same pixels and must be pushed and popped
    // together. The seed goes in without a lock, so a matching neighbour can queue it once more;
    // that visit locks it, and the loop still ends.
    std::deque<int> qx{x};
    std::deque<int> qy{y};
    auto paint = [&](int px, int py) {
        const size_t i = page.Index(px, py);
        page.pixels[i] = color.r;
        page.pixels[i + 1] = color.g;
        page.pixels[i + 2] = color.b;
        page.pixels[i + 3] = color.a;
        out.isPainted[i / 4] = 1;
    };
    // Takes a pixel if it is unlocked and its mask equals the seed's. Locking happens when the
    // pixel is queued, not when it is taken out, so several neighbours reaching it cannot queue it
    // repeatedly.
    auto visit = [&](int nx, int ny) {
        const size_t i = page.Index(nx, ny);
        if (lock[i] == 0 && page.mask[i] == mR && page.mask[i + 1] == mG && page.mask[i + 2] == mB && page.mask[i + 3] == mA) {
            qx.push_back(nx);
            qy.push_back(ny);
            lock[i] = 1;
            paint(nx, ny);
        }
    };
    while (!qx.empty()) {
        const int cx = qx.front();
        const int cy = qy.front();
        qx.pop_front();
        qy.pop_front();
        // The border checks come before each visit because `visit` has none: a coordinate of -1
        // would turn into a huge offset, and x = w would land on the first pixel of the next row.
        if (cy - 1 >= 0) visit(cx, cy - 1);
        if (cx + 1 < w) visit(cx + 1, cy);
        if (cx - 1 >= 0) visit(cx - 1, cy);
        if (cy + 1 < h) visit(cx, cy + 1);
    }
    // With no matching neighbour, no visit ever comes back to the seed, so only this call paints
    // it. In larger regions it writes the same colour a second time and changes nothing.
    paint(x, y);  // the mended fault
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (!out.isPainted[static_cast<size_t>(px) + static_cast<size_t>(py) * w]) continue;
            // Rows are scanned upwards, so the first painted pixel fixes minRow and the last one
            // seen leaves maxRow. A lone pixel at (1, 1) gives 1 pixel, rows 1..1.
            if (out.result.paintedPixels == 0) out.result.minRow = py;
            out.result.maxRow = py;
            ++out.result.paintedPixels;
        }
    }
    return out;
}

enum class Method { Spans, Regions };
const char* Name(Method m) { return m == Method::Spans ? "FillSpans" : "FillRegion"; }

// The Regions branch never passes the page's mask, so `tools` must already hold labels made from
// that mask; the Spans branch needs no preparation.
FillResult FastFill(FloodFillTools& tools, Method method, Page& page, int x, int y, Color32 color, SeedOnOutline onOutline) {
    if (method == Method::Spans) return tools.FillSpans(x, y, page.Buffers(), color, onOutline);
    return tools.FillRegion(x, y, page.pixels, color, onOutline);
}

// Turns the first differing byte into a pixel position for failure messages. On a page 5 wide,
// byte 29 is pixel 7, reported as (2, 1) byte 1. `actual` must be at least as long as `expected`.
std::string Where(const Page& page, const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) {
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        const size_t p = i / 4;
        // The values are cast to int below because a uint8_t would be streamed as a character.
        std::ostringstream s;
        s << "first difference at pixel (" << p % page.width << ", " << p / page.width << ") byte " << i % 4 << ": expected "
          << int(expected[i]) << ", actual " << int(actual[i]);
        return s.str();
    }
    return "no difference";
}

// A fill that painted nothing reads "0 pixels, rows 0..-1".
std::string Describe(const FillResult& r) {
    return std::to_string(r.paintedPixels) + " pixels, rows " + std::to_string(r.minRow) + ".." + std::to_string(r.maxRow);
}

// Runs the reference and a fast fill from the same state and demands identical colour layers and
// results. The fast side keeps its own page so that earlier fills' leftovers would show.
void ExpectSameAsReference(FloodFillTools& tools, Method method, Page& reference, Page& fast, int x, int y, Color32 color,
                           SeedOnOutline onOutline, const std::string& context) {
    // Both pages must hold the same mask and colours on entry. Both keep what is painted here, so
    // a series of calls also checks fills on top of earlier fills.
    const Painted expected = ReferenceFill(reference, x, y, color, onOutline);
    const FillResult actual = FastFill(tools, method, fast, x, y, color, onOutline);
    // A failed ASSERT leaves only this helper, not the test that called it, so callers check
    // HasFatalFailure afterwards.
    ASSERT_EQ(expected.result, actual) << context << " " << Name(method) << " seed (" << x << ", " << y << "): expected "
                                       << Describe(expected.result) << ", actual " << Describe(actual);
    // Compared as a plain bool so that the message can name the first differing byte instead of
    // printing whole buffers.
    ASSERT_TRUE(reference.pixels == fast.pixels) << context << " " << Name(method) << " seed (" << x << ", " << y
                                                 << "): " << Where(reference, reference.pixels, fast.pixels);
}

// ---- Small fixtures ------------------------------------------------------------------------------

// Mask characters: '.' background, '#' outline (alpha 255), other letters other mask values, some
// differing from '.' in one colour channel only, 'h' with alpha 128 (not an outline).
std::array<uint8_t, 4> MaskOf(char c) {
    // '#' and 'R' both have alpha 255 but differ in red, so both count as outline and yet form
    // separate regions. A letter without a case of its own gets the blue value.
    switch (c) {
        case '.': return {0, 0, 0, 0};
        case '#': return {0, 0, 0, 255};
        case 'w': return {255, 255, 255, 0};
        case 'r': return {255, 0, 0, 0};
        case 'g': return {0, 255, 0, 0};
        case 'R': return {255, 0, 0, 255};
        case 'h': return {0, 0, 0, 128};
        default: return {0, 0, 255, 0};
    }
}

// Rows are listed from row 0 (the bottom row of the picture) upwards.
Page PageFrom(const std::vector<std::string>& rows) {
    // Needs at least one row, and the other rows as long as the first, since the width is taken
    // from row 0 alone.
    Page page(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) page.SetMask(x, y, MaskOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    // A colour layer that is not blank, so that a fill's own writes are visible wherever it goes.
    for (size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = static_cast<uint8_t>(17 + i * 7);
    return page;
}

// Draws which pixels changed between two pages of equal size, each row closed by '/': a 3 x 3 page
// with only its centre changed gives "---/-*-/---/". A pixel repainted in its old colour would
// show as '-'.
std::string Picture(const Page& page, const Page& before) {
    std::string s;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x)
            s += std::memcmp(&page.pixels[page.Index(x, y)], &before.pixels[page.Index(x, y)], 4) ? '*' : '-';
        s += '/';
    }
    return s;
}

struct FixtureCase {
    const char* name;
    std::vector<std::string> mask;  // rows from y = 0
    // The seed; y counts the listed strings from 0, so y = 0 is the first one written.
    int x, y;
    SeedOnOutline onOutline;
    std::vector<std::string> painted;  // '*' painted, '-' untouched; rows from y = 0
};

TEST(FloodFillTools, SmallMasksPaintExactlyTheSeedsRegion) {
    // Must differ from the starting colours of each pixel, or Picture would miss the paint.
    // PageFrom's bytes rise by 7 (modulo 256) from one to the next, while 10 to 200 is a step of
    // 190, so no old pixel can equal this colour.
    const Color32 color{10, 200, 30, 201};
    const SeedOnOutline no = SeedOnOutline::DoNothing;
    const SeedOnOutline yes = SeedOnOutline::Fill;
    // Each entry pairs a mask with a picture of the same size. In "outline filled", the seed (2,
    // 0) climbs column 2 and takes (3, 1) beside it, but not (4, 2), which touches (3, 1) only at
    // a corner.
    const std::vector<FixtureCase> cases = {
        // The mended fault: a region of one pixel is painted, not left as it was.
        {"single-pixel region", {".#.", "#.#", ".#."}, 1, 1, no, {"---", "-*-", "---"}},
        {"single-pixel region in a corner", {".#", "#."}, 0, 0, no, {"*-", "--"}},
        {"two-pixel region", {"#..#", "####"}, 1, 0, no, {"-**-", "----"}},
        {"seed on the left border", {"..#..", "..#..", "..#.."}, 0, 1, no, {"**---", "**---", "**---"}},
        {"seed on the top-right corner", {"..#..", "..#..", "..#.."}, 4, 2, no, {"---**", "---**", "---**"}},
        {"seed on a line pixel, outline refused", {"..#..", "..#..", "..#.."}, 2, 1, no, {"-----", "-----", "-----"}},
        {"seed on a line pixel, outline filled", {"..#..", "..##.", "..#.#"}, 2, 0, yes, {"--*--", "--**-", "--*--"}},
        {"only alpha 255 counts as outline", {"hh#", "..."}, 0, 0, no, {"**-", "---"}},
        {"outline filling stops at other outline values", {"#R#", "..."}, 0, 0, yes, {"*--", "---"}},
        {"diagonal neighbours are separate regions", {"..#", "..#", "##."}, 1, 1, no, {"**-", "**-", "---"}},
        {"row ends do not wrap to the next row", {"##.", ".##"}, 2, 0, no, {"--*", "---"}},
        {"region touching all four borders",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         3,
         4,
         no,
         {"******", "*----*", "*----*", "*----*", "******"}},
        {"hole inside a ring stays apart",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         2,
         2,
         no,
         {"------", "------", "--**--", "------", "------"}},
        {"one colour channel apart is another region", {"..rr", "..rr", "gg.."}, 0, 1, no, {"**--", "**--", "----"}},
        {"checkerboard paints one pixel", {".#.#", "#.#.", ".#.#"}, 2, 1, yes, {"----", "--*-", "----"}},
        {"checkerboard of two background values", {".w.w", "w.w.", ".w.w"}, 1, 1, no, {"----", "-*--", "----"}},
        {"uniform mask from (0, 0) paints everything", {"wwww", "wwww", "wwww"}, 0, 0, no, {"****", "****", "****"}},
        {"one-row picture", {"..#.."}, 4, 0, no, {"---**"}},
        {"one-column picture", {".", ".", "#", "."}, 0, 0, no, {"*", "*", "-", "-"}},
        {"one-pixel picture", {"."}, 0, 0, no, {"*"}},
        {"spiral reaches back on itself",
         {".......", "######.", ".....#.", ".###.#.", ".#...#.", ".#####.", "......."},
         2,
         4,
         no,
         {"*******", "------*", "*****-*", "*---*-*", "*-***-*", "*-----*", "*******"}},
    };
    for (const FixtureCase& c : cases) {
        for (const Method method : {Method::Spans, Method::Regions}) {
            SCOPED_TRACE(std::string(c.name) + " / " + Name(method));
            // Page and tool are built anew for each method, so the second method cannot pass on
            // paint or scratch left by the first.
            Page page = PageFrom(c.mask);
            const Page before = page;
            FloodFillTools tools;
            if (method == Method::Regions) {
                ASSERT_TRUE(tools.LabelRegions(page.mask, page.width, page.height));
            }
            const FillResult result = FastFill(tools, method, page, c.x, c.y, color, c.onOutline);

            // The expected picture and the expected result both come from the same '*' drawing, so
            // the count and row range need no entry of their own in the table.
            std::string expected;
            FillResult expectedResult;
            for (int y = 0; y < page.height; ++y) {
                for (char ch : c.painted[static_cast<size_t>(y)]) {
                    if (ch == '*') {
                        if (expectedResult.paintedPixels == 0) expectedResult.minRow = y;
                        expectedResult.maxRow = y;
                        ++expectedResult.paintedPixels;
                    }
                }
                expected += c.painted[static_cast<size_t>(y)] + '/';
            }
            EXPECT_EQ(expected, Picture(page, before)) << "painted set, rows from y = 0";
            EXPECT_EQ(expectedResult, result) << "expected " << Describe(expectedResult) << ", actual " << Describe(result);
            for (int y = 0; y < page.height; ++y) {
                for (int x = 0; x < page.width; ++x) {
                    if (c.painted[static_cast<size_t>(y)][static_cast<size_t>(x)] != '*') continue;
                    // Picture shows a pixel as painted when even one byte changed, so the full
                    // colour is checked separately. Comparing raw bytes relies on Color32 being
                    // laid out as r, g, b, a.
                    ASSERT_EQ(0, std::memcmp(&page.pixels[page.Index(x, y)], &color, 4))
                        << "pixel (" << x << ", " << y << ") must hold all four bytes of the colour";
                }
            }
        }
    }
}

// The mask alone decides the region: the first fill on the left meets mixed colours, the later
// blue one meets red, and both must cover all six pixels there.
TEST(FloodFillTools, RefillReplacesTheWholeRegionWhateverItShowed) {
    // Left region, outline column, right region. The left region starts with mixed colours.
    for (const Method method : {Method::Spans, Method::Regions}) {
        SCOPED_TRACE(Name(method));
        Page page = PageFrom({"..#..", "..#..", "..#.."});
        FloodFillTools tools;
        // One labelling serves all three fills, since painting changes the colours and never the
        // mask. FillSpans does not need it.
        ASSERT_TRUE(tools.LabelRegions(page.mask, page.width, page.height));
        const Color32 red{255, 0, 0, 255};
        const Color32 blue{0, 0, 255, 255};
        FastFill(tools, method, page, 4, 0, red, SeedOnOutline::DoNothing);
        FastFill(tools, method, page, 0, 0, red, SeedOnOutline::DoNothing);
        // Taken after both red fills and before the blue one, so the outline column is compared
        // across the blue fill only.
        const Page afterRed = page;
        FastFill(tools, method, page, 1, 2, blue, SeedOnOutline::DoNothing);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // The value chosen for column 2 is never compared; that column is held against
                // `afterRed` instead.
                const Color32 expected = x < 2 ? blue : (x == 2 ? Color32{} : red);
                const uint8_t* p = &page.pixels[page.Index(x, y)];
                if (x == 2) {
                    EXPECT_EQ(0, std::memcmp(p, &afterRed.pixels[page.Index(x, y)], 4)) << "outline (2, " << y << ") changed";
                } else {
                    EXPECT_EQ(0, std::memcmp(p, &expected, 4)) << "pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A refused fill has to leave the colours alone and log the matching reason, so the expected texts
// differ by kind of fault.
TEST(FloodFillTools, BadInputPaintsNothingAndSaysWhy) {
    Page page(4, 3);
    const std::vector<uint8_t> untouched = page.pixels;
    // One byte short of the 48 that a 4 x 3 page needs, the smallest shortfall a length check has
    // to notice.
    std::vector<uint8_t> shortBuffer(4 * 3 * 4 - 1, 0);
    struct Case {
        const char* name;
        FillBuffers buffers;
        int x, y;
        const char* logged;
    };
    // The buffers are spans into `page` and `shortBuffer`, which must outlive the table unresized.
    // The zero-width case has empty buffers that fit a size of 0 exactly, so only the size check
    // can refuse it. The oversized case is 16385 x 1 with 48-byte buffers, and must still log the
    // size.
    const Case cases[] = {
        {"seed left of the picture", page.Buffers(), -1, 0, "lies outside"},
        {"seed above the picture", page.Buffers(), 0, 3, "lies outside"},
        {"seed right of the picture", page.Buffers(), 4, 0, "lies outside"},
        {"short mask", {shortBuffer, page.pixels, 4, 3}, 0, 0, "mask buffer holds 47 bytes, expected 48"},
        {"short colour layer", {page.mask, shortBuffer, 4, 3}, 0, 0, "colour buffer holds 47 bytes"},
        {"zero width", {{}, {}, 0, 3}, 0, 0, "unusable picture size 0 x 3"},
        {"oversized", {page.mask, page.pixels, FloodFillTools::kMaxSide + 1, 1}, 0, 0, "unusable picture size"},
    };
    for (const Case& c : cases) {
        // One capture per case, so that each expected text is looked up in that case's own log.
        platform::LogCapture log;
        FloodFillTools tools;
        // Fill is passed so that an outline refusal cannot be the reason for an empty result.
        const FillResult result = tools.FillSpans(c.x, c.y, c.buffers, Color32{1, 2, 3, 4}, SeedOnOutline::Fill);
        EXPECT_FALSE(result.Painted()) << c.name << ": " << Describe(result);
        EXPECT_TRUE(page.pixels == untouched) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": expected a log line with \"" << c.logged << "\"";
    }

    // This tool goes through three states in order: never labelled, labelling refused, then
    // labelled as 4 x 3. The later blocks depend on the earlier ones.
    FloodFillTools tools;
    {
        platform::LogCapture log;
        EXPECT_FALSE(tools.FillRegion(0, 0, page.pixels, Color32{}, SeedOnOutline::Fill).Painted());
        EXPECT_TRUE(log.Contains("no labelled regions")) << "fill before labelling";
    }
    {
        platform::LogCapture log;
        EXPECT_FALSE(tools.LabelRegions(shortBuffer, 4, 3));
        EXPECT_FALSE(tools.HasRegions());
        EXPECT_TRUE(log.Contains("mask buffer holds 47 bytes")) << "labelling a short mask";
    }
    ASSERT_TRUE(tools.LabelRegions(page.mask, 4, 3));
    {
        platform::LogCapture log;
        EXPECT_FALSE(tools.FillRegion(0, 0, shortBuffer, Color32{}, SeedOnOutline::Fill).Painted());
        // Column 4 is one past the last column of the labelled picture, while row 2 is still
        // inside it.
        EXPECT_FALSE(tools.FillRegion(4, 2, page.pixels, Color32{}, SeedOnOutline::Fill).Painted());
        EXPECT_TRUE(log.Contains("colour buffer holds 47 bytes")) << "colour layer of another size than the labels";
        EXPECT_TRUE(log.Contains("(4, 2) lies outside")) << "seed outside the labelled picture";
    }
    EXPECT_TRUE(page.pixels == untouched);
}

// ---- Random masks --------------------------------------------------------------------------------

// Masks of several kinds: noise over a few values (many tiny regions), random outline strokes over a
// background (few large, winding regions), and all sixteen binarised channel combinations.
Page RandomPage(std::mt19937& rng, int w, int h, int kind) {
    // Each page draws from the shared generator, so adding, removing or reordering a draw here
    // changes all pages and seeds that follow.
    Page page(w, h);
    std::uniform_int_distribution<int> any(0, 255);
    for (uint8_t& b : page.pixels) b = static_cast<uint8_t>(any(rng));
    // Maps bit 0 to red, up to bit 3 to alpha: 5 gives {255, 0, 255, 0}, and values from 8 up have
    // alpha 255 and so count as outline.
    auto binary = [&](int bits) {
        return std::array<uint8_t, 4>{uint8_t(bits & 1 ? 255 : 0), uint8_t(bits & 2 ? 255 : 0), uint8_t(bits & 4 ? 255 : 0),
                                      uint8_t(bits & 8 ? 255 : 0)};
    };
    if (kind == 0) {
        // Indexes the three characters of ".#w"; an upper bound of 3 would pick the string's
        // terminating zero.
        std::uniform_int_distribution<int> value(0, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) page.SetMask(x, y, MaskOf(".#w"[value(rng)]));
    } else if (kind == 1) {
        std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1), len(1, std::max(w, h)), dir(0, 3);
        // Scales with the page: 130 x 97 gets 227 / 6 = 37 strokes, and the max keeps at least one
        // on a 1 x 1 page, where 2 / 6 is 0.
        const int strokes = std::max(1, (w + h) / 6);
        for (int s = 0; s < strokes; ++s) {
            int x = px(rng), y = py(rng);
            const int d = dir(rng);
            for (int i = len(rng); i > 0; --i) {
                page.SetMask(x, y, MaskOf('#'));
                // The comparisons count as 0 or 1, so d = 0 steps right, 1 left, 2 to the next row
                // and 3 to the previous one. The clamp holds a stroke at the border, where it
                // repeats the same pixel instead of leaving the page.
                x = std::clamp(x + (d == 0) - (d == 1), 0, w - 1);
                y = std::clamp(y + (d == 2) - (d == 3), 0, h - 1);
            }
        }
    } else {
        std::uniform_int_distribution<int> value(0, 15), keep(0, 9);
        // Not reset at the end of a row, so a run can carry on into the next one. With a redraw
        // for one pixel in ten, runs are about ten pixels long.
        int bits = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (keep(rng) == 0) bits = value(rng);  // runs of one value, so regions are not all single pixels
                page.SetMask(x, y, binary(bits));
            }
    }
    return page;
}

TEST(FloodFillTools, RandomMasksMatchTheReferenceFill) {
    // A fixed seed gives the same pages on each run with a given standard library; the
    // distributions may draw differently in another one.
    std::mt19937 rng(20240611);
    // The widths 64, 65 and 130 matter to the visited bits, which are packed 64 pixels to a word:
    // rows of a 64-wide page start on a word boundary, while those of a 65-wide one drift across
    // it.
    const std::array<std::array<int, 2>, 9> sizes{
        {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {7, 5}, {17, 13}, {64, 64}, {65, 3}, {130, 97}}};
    FloodFillTools spans;  // one tool across every page and size: leftovers of a fill would show
    FloodFillTools regions;
    for (const auto& size : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int round = 0; round < 4; ++round) {
                const Page start = RandomPage(rng, size[0], size[1], kind);
                const std::string context = "page " + std::to_string(size[0]) + " x " + std::to_string(size[1]) + " kind " +
                                            std::to_string(kind) + " round " + std::to_string(round);
                // Once per page is enough for its twelve region fills, as none of them alters the
                // mask.
                ASSERT_TRUE(regions.LabelRegions(start.mask, start.width, start.height));
                for (const Method method : {Method::Spans, Method::Regions}) {
                    // Fresh copies for each method, but shared by the twelve fills below, so later
                    // seeds fall on regions that may already be painted.
                    Page reference = start;
                    Page fast = start;
                    FloodFillTools& tools = method == Method::Spans ? spans : regions;
                    std::uniform_int_distribution<int> px(0, size[0] - 1), py(0, size[1] - 1), any(0, 255), side(0, 1);
                    for (int fill = 0; fill < 12; ++fill) {
                        const int x = px(rng), y = py(rng);
                        // Braces evaluate their elements from left to right, so the four draws
                        // have a fixed order; a call in parentheses would not promise that.
                        const Color32 color{uint8_t(any(rng)), uint8_t(any(rng)), uint8_t(any(rng)), uint8_t(any(rng))};
                        const SeedOnOutline onOutline = side(rng) ? SeedOnOutline::Fill : SeedOnOutline::DoNothing;
                        ExpectSameAsReference(tools, method, reference, fast, x, y, color, onOutline, context);
                        // Without this the loop would go on with two pages that already differ,
                        // and later fills would fail for the same cause.
                        if (HasFatalFailure()) return;
                    }
                }
            }
        }
    }
}

// ---- Real pages ----------------------------------------------------------------------------------

// The outline reduced to 0/255 channels the way the canvas does it: a channel above 0.3 becomes 255.
std::vector<uint8_t> Binarised(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> mask(rgba.size());
    // The threshold falls between 76 and 77: 76 / 255 is about 0.298 and becomes 0, 77 / 255 about
    // 0.302 and becomes 255. Alpha is treated like the colour channels.
    for (size_t i = 0; i < rgba.size(); ++i) mask[i] = static_cast<float>(rgba[i]) / 255.0f > 0.3f ? 255 : 0;
    return mask;
}

std::vector<std::filesystem::path> BucketPages() {
    std::vector<std::filesystem::path> pages;
    const std::filesystem::path folder = std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "pages" / "bucket";
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened yields no entries instead of an
    // exception, and the caller then skips the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && name.find("_icon") == std::string::npos) pages.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the random seeds tied to the same pages from
    // run to run.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Every region of every page: a plain breadth-first labelling over 4-neighbours gives the regions,
// then each is filled through one random pixel of it and the whole colour layer compared. A few seeds
// per page also go through the original fill.
TEST(FloodFillTools, BucketPagesMatchThePlainRegions) {
    const std::vector<std::filesystem::path> files = BucketPages();
    if (files.empty()) GTEST_SKIP() << "no bucket pages under resources/pages/bucket";
    std::mt19937 rng(7);
    FloodFillTools tools;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::optional<platform::DecodedImage> image = platform::DecodeImageFile(file);
        ASSERT_TRUE(image.has_value());
        Page start(image->width, image->height);
        // Replaces the zeroed mask and must keep its size, four bytes for each pixel, because the
        // search below indexes it by p * 4. The colour layer stays all zero.
        start.mask = Binarised(image->rgba);
        const int w = start.width, h = start.height;
        const size_t n = static_cast<size_t>(w) * h;

        // -1 marks a pixel that no region has reached yet; other values index `members`.
        std::vector<int> label(n, -1);
        std::vector<std::vector<uint32_t>> members;
        for (size_t s = 0; s < n; ++s) {
            if (label[s] >= 0) continue;
            const int id = static_cast<int>(members.size());
            members.emplace_back();
            std::deque<uint32_t> queue{static_cast<uint32_t>(s)};
            // Labelled as it is queued, here and below, so a pixel enters the queue once and
            // appears once in `members`.
            label[s] = id;
            while (!queue.empty()) {
                const uint32_t p = queue.front();
                queue.pop_front();
                members.back().push_back(p);
                const int x = static_cast<int>(p % w), y = static_cast<int>(p / w);
                const int nx[4] = {x, x + 1, x - 1, x}, ny[4] = {y - 1, y, y, y + 1};
                for (int k = 0; k < 4; ++k) {
                    // Has to come before the index is formed: x = w would otherwise name the first
                    // pixel of the next row and join regions across the page edge.
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const uint32_t q = static_cast<uint32_t>(nx[k] + ny[k] * w);
                    // Comparing with the neighbour is as good as comparing with the seed, because
                    // equality carries along the whole chain of pixels.
                    if (label[q] < 0 && std::memcmp(&start.mask[p * 4], &start.mask[q * 4], 4) == 0) {
                        label[q] = id;
                        queue.push_back(q);
                    }
                }
            }
        }
        ASSERT_TRUE(tools.LabelRegions(start.mask, w, h));
        // Outline pixels form regions too, on both sides of this comparison.
        EXPECT_EQ(static_cast<int>(members.size()), tools.RegionCount());

        for (const Method method : {Method::Spans, Method::Regions}) {
            Page expected = start;
            Page fast = start;
            // Regions are filled one after another on the same two pages, and the whole layer is
            // compared each time, so a write into another region shows at once.
            for (size_t r = 0; r < members.size(); ++r) {
                const std::vector<uint32_t>& region = members[r];
                const uint32_t seed = region[std::uniform_int_distribution<size_t>(0, region.size() - 1)(rng)];
                const int x = static_cast<int>(seed % w), y = static_cast<int>(seed / w);
                // The first two bytes hold the region number, so colours stay distinct for the
                // first 65536 regions: region 300 gets {44, 1, 141, 255}. Alpha 255 sets them all
                // apart from the zeroed layer.
                const Color32 color{uint8_t(r), uint8_t(r >> 8), uint8_t(97 + r), 255};
                // The first member has the lowest index and so lies on the lowest row, but the
                // last one found need not lie on the highest; the loop below widens the range to
                // the true rows.
                FillResult want{static_cast<int>(region.size()), static_cast<int>(region.front() / w),
                                static_cast<int>(region.back() / w)};
                for (const uint32_t p : region) std::memcpy(&expected.pixels[p * 4], &color, 4);
                for (const uint32_t p : region) {
                    want.minRow = std::min(want.minRow, static_cast<int>(p / w));
                    want.maxRow = std::max(want.maxRow, static_cast<int>(p / w));
                }
                // Fill is needed because outline regions are among `members`, and DoNothing would
                // refuse them.
                const FillResult got = FastFill(tools, method, fast, x, y, color, SeedOnOutline::Fill);
                ASSERT_EQ(want, got) << Name(method) << " region " << r << " seed (" << x << ", " << y << "): expected "
                                     << Describe(want) << ", actual " << Describe(got);
                ASSERT_TRUE(expected.pixels == fast.pixels) << Name(method) << " region " << r << " seed (" << x << ", " << y
                                                            << "): " << Where(expected, expected.pixels, fast.pixels);
            }
        }

        // The original fill itself, on the largest region, on an outline seed and on a random one.
        const auto largest =
            std::max_element(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
        // The loop below stops at the first pixel with alpha 255. A page without any ends at its
        // last pixel, n - 1, which then serves as an ordinary seed.
        uint32_t outlineSeed = 0;
        while (outlineSeed + 1 < n && start.mask[outlineSeed * 4 + 3] != 255) ++outlineSeed;
        const uint32_t seeds[] = {largest->front(), outlineSeed,
                                  std::uniform_int_distribution<uint32_t>(0, uint32_t(n - 1))(rng)};
        // The region fills still use the labels made for this page above.
        for (const Method method : {Method::Spans, Method::Regions}) {
            Page reference = start;
            Page fast = start;
            for (const uint32_t seed : seeds) {
                // On an outline seed the first pass must change nothing and the second must paint;
                // on other seeds the second repaints the same region.
                for (const SeedOnOutline onOutline : {SeedOnOutline::DoNothing, SeedOnOutline::Fill}) {
                    ExpectSameAsReference(tools, method, reference, fast, static_cast<int>(seed % w), static_cast<int>(seed / w),
                                          Color32{200, 100, 50, 255}, onOutline, file.filename().string());
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

TEST(FloodFillTools, RelabellingReplacesTheOldRegions) {
    Page split = PageFrom({"..#..", "..#.."});
    Page open = PageFrom({".....", "....."});
    FloodFillTools tools;
    ASSERT_TRUE(tools.LabelRegions(split.mask, 5, 2));
    // The left pair of columns, the outline column and the right pair.
    EXPECT_EQ(3, tools.RegionCount());
    // Labels again without ForgetRegions in between, so the call itself has to drop the three old
    // regions.
    ASSERT_TRUE(tools.LabelRegions(open.mask, 5, 2));
    EXPECT_EQ(1, tools.RegionCount());
    // All 5 x 2 pixels are one region now; labels left from the split mask would paint only the 4
    // on the left.
    EXPECT_EQ(10, tools.FillRegion(0, 0, open.pixels, Color32{}, SeedOnOutline::DoNothing).paintedPixels);
    tools.ForgetRegions();
    EXPECT_FALSE(tools.HasRegions());
}

}  // namespace
}  // namespace Tintwork
