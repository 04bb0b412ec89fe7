/*
 * Checks styled bucket fills pixel by pixel, mostly through taps on the running bucket screen. The
 * fixture starts the app and opens the page; a test sets the canvas' style and colour, taps, and
 * compares copies of the page taken before and after. The expected region comes from a separate
 * FloodFillTools run over the same mask, so the styled code is not judged by its own output. Fills
 * tapped within one test pile up on one page, so their order matters. Undo, redo, replayed records
 * and the saved picture are held against those same copies.
 */
#include "bucket/FillStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bucket/BucketHistory.h"
#include "bucket/BucketTestSupport.h"
#include "bucket/FillStyleRow.h"
#include "bucket/GlitterOverlay.h"
#include "platform/core/log.h"

namespace huebloom {
namespace {

using platform::Color32;
using testing::BucketApp;
using testing::BucketOptions;
using testing::Near;
using testing::ToText;
using Tintwork::FillKind;
using Tintwork::FillStyle;
using Tintwork::FillStyles;
using Tintwork::FloodFillTools;
using Tintwork::SeedOnOutline;

constexpr Color32 kColour{200, 50, 90, 255};
// Only has to differ from the zeroed buffer that RegionOf paints on; it never reaches the page.
constexpr Color32 kMarker{1, 2, 3, 4};

// Pixels are row by row, four bytes each: on a page 1024 wide, (3, 2) is pixel 2 * 1024 + 3 =
// 2051, at byte 8204. The position is not checked, so callers keep it inside the page.
Color32 At(std::span<const uint8_t> pixels, int width, int x, int y) {
    Color32 c;
    std::memcpy(&c, &pixels[(static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)) * 4], 4);
    return c;
}

// Tests each channel by itself, ends included and in either order, so it accepts the whole box
// spanned by the two colours and not just the straight blend. With reds of 200 and 228, 210 passes
// and 199 does not. Alpha must equal that of `a`; the alpha of `b` is not looked at.
bool Between(Color32 c, Color32 a, Color32 b) {
    auto in = [](uint8_t v, uint8_t x, uint8_t y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(c.r, a.r, b.r) && in(c.g, a.g, b.g) && in(c.b, a.b, b.b) && c.a == a.a;
}

// The bucket screen on the garden page, a tap at a time, with the region each seed's solid fill
// covers worked out on a copy of the page by a fill tool of its own.
class FillStylesTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests can use the canvas
    // without checking it again.
    void SetUp() override {
        BucketOptions o;
        o.withGameController = true;
        b = std::make_unique<BucketApp>(o);
        ASSERT_TRUE(b->app->Ok());
        b->LoadBucket();
        ASSERT_NE(b->Canvas(), nullptr);
        ASSERT_EQ(1024, b->Canvas()->texWidth);
    }
    Tintwork::Tintwork& Canvas() const { return *b->Canvas(); }
    // Returns a copy on purpose: a snapshot has to survive the fills that follow it.
    std::vector<uint8_t> Pixels() const { return Canvas().pixels; }
    // Reads the mask and not the painted page, so the answer is the same whatever earlier fills
    // left there. A seed on the outline (mask alpha 255) paints nothing and gives an empty region.
    std::vector<bool> RegionOf(int x, int y) const {
        const Tintwork::Tintwork& c = Canvas();
        std::vector<uint8_t> copy(c.pixels.size(), 0);
        FloodFillTools tools;
        tools.FillSpans(x, y, {c.MaskPixels(), copy, c.texWidth, c.texHeight}, kMarker, SeedOnOutline::DoNothing);
        std::vector<bool> inside(copy.size() / 4);
        for (size_t i = 0; i < inside.size(); ++i) inside[i] = std::memcmp(&copy[i * 4], &kMarker, 4) == 0;
        return inside;
    }
    // The fixed seed 7 keeps glitter the same from run to run. A failed assertion leaves only this
    // helper, and the calling test carries on with the page unpainted.
    void Fill(std::pair<int, int> at, const std::string& style) {
        auto chosen = FillStyle::FromName(style, 7);
        ASSERT_TRUE(chosen) << style;
        Canvas().fillStyle = *chosen;
        Canvas().paintColor = kColour;
        b->TapPixel(at.first, at.second);
    }

    std::unique_ptr<BucketApp> b;
};

// Each style is undone and redone at the end of its round and stays on the page, so the next style
// starts over it rather than over a blank region.
TEST_F(FillStylesTest, EachStylePaintsOnlyTheSolidFillsRegionWithItsEndColoursWhereTheyBelong) {
    const std::pair<int, int> seeds[] = {b->InsidePixelNear(512, 650), b->InsidePixelNear(60, 40), b->InsidePixelNear(150, 600)};
    const char* styles[] = {"solid",           "linear",         "radial",        "shaped", "texture:dots",
                            "texture:stripes", "texture:hearts", "texture:stars", "glitter"};
    const int w = Canvas().texWidth, h = Canvas().texHeight;
    const Color32 tint = FillStyles::LighterTint(kColour);
    int farEndsSeen = 0;
    for (const auto& seed : seeds) {
        const std::vector<bool> inside = RegionOf(seed.first, seed.second);
        const size_t area = static_cast<size_t>(std::count(inside.begin(), inside.end(), true));
        // Keeps the counts below from passing on an empty or tiny region, and guarantees that the
        // box search finds a pixel.
        ASSERT_GT(area, 100u);
        // The box starts inside out, so the first region pixel sets all four sides.
        int minX = w, maxX = -1, minY = h, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside[static_cast<size_t>(y) * w + x]) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        for (const char* style : styles) {
            SCOPED_TRACE(std::string(style) + " from (" + std::to_string(seed.first) + ", " + std::to_string(seed.second) +
                         "), a region of " + std::to_string(area) + " pixels");
            const std::vector<uint8_t> before = Pixels();
            Fill(seed, style);
            const std::vector<uint8_t> after = Pixels();
            size_t outsideChanged = 0, offRamp = 0, plain = 0, white = 0;
            for (size_t i = 0; i < inside.size(); ++i) {
                Color32 c;
                std::memcpy(&c, &after[i * 4], 4);
                if (!inside[i]) {
                    // Compared with the snapshot rather than with a fixed colour, since outside
                    // pixels may hold fills from earlier seeds.
                    outsideChanged += std::memcmp(&before[i * 4], &after[i * 4], 4) != 0;
                    continue;
                }
                plain += c == kColour;
                white += c == Color32{255, 255, 255, 255};
                // Every look but glitter's sparkles stays between the colour and its tint.
                offRamp += !Between(c, kColour, tint);
            }
            EXPECT_EQ(0u, outsideChanged) << "pixels outside the region changed";
            const FillKind kind = FillStyle::FromName(style)->kind;
            if (kind == FillKind::Glitter) {
                // For a region of 1000 pixels, more than 750 must be exactly the colour.
                EXPECT_GT(plain, area * 3 / 4) << "glitter is mostly the colour itself";
                EXPECT_GT(white, 0u) << "and has sparkles";
            } else {
                EXPECT_EQ(0u, offRamp) << "pixels that are neither the colour, its tint nor between them";
            }
            const auto [sx, sy] = seed;
            if (kind == FillKind::Solid) {
                EXPECT_EQ(area, plain);
            }
            if (kind == FillKind::Linear || kind == FillKind::Radial) {
                EXPECT_EQ(kColour, At(after, w, sx, sy)) << "the tap point has the colour itself";
                // The far end: the corner of the region's box farthest from the tap has the tint. The
                // region's pixel nearest that corner, e pixels from it on a gradient L pixels long, is
                // at least 1 - e / L of the way there.
                const int fx = sx - minX > maxX - sx ? minX : maxX, fy = sy - minY > maxY - sy ? minY : maxY;
                // Larger than any distance on the page, so the first region pixel replaces it;
                // among equally near pixels the first in row order stays.
                double nearest = 1e18;
                Color32 farColour{};
                for (int y = minY; y <= maxY; ++y)
                    for (int x = minX; x <= maxX; ++x) {
                        const double d = std::hypot(x - fx, y - fy);
                        if (inside[static_cast<size_t>(y) * w + x] && d < nearest) nearest = d, farColour = At(after, w, x, y);
                    }
                // By the triangle inequality, a pixel e from the corner is at least L - e from the
                // tap. With e = 50 and L = 1000 that gives 0.95, less 0.01 of slack for rounding:
                // 0.94. L cannot be zero, because the corner is the farther one on both axes and
                // the box holds over 100 pixels.
                const double reach = 1.0 - nearest / std::hypot(fx - sx, fy - sy) - 0.01;
                const Color32 least =
                    Color32::From(platform::Color::Lerp(kColour.ToColor(), tint.ToColor(), static_cast<float>(reach)));
                EXPECT_TRUE(Between(farColour, least, tint))
                    << "far end " << ToText(farColour) << ", not between " << ToText(least) << " and the tint " << ToText(tint);
                // Where the region stays far from its box corner, `least` lies close to the plain
                // colour and the check above proves little. Only cases reaching past 0.9 are
                // counted, and the total is checked after the loops.
                farEndsSeen += reach > 0.9;
            }
            if (kind == FillKind::Shaped) {
                // Beside the outline the colour itself, deepest inside the tint.
                size_t edges = 0, edgesNearColour = 0;
                bool tintSeen = false;
                for (int y = minY; y <= maxY; ++y)
                    for (int x = minX; x <= maxX; ++x) {
                        if (!inside[static_cast<size_t>(y) * w + x]) continue;
                        const Color32 c = At(after, w, x, y);
                        tintSeen = tintSeen || c == tint;
                        // The page border is tested first, and the short circuit keeps the
                        // neighbour reads in bounds. Only the four direct neighbours count,
                        // matching the 4-connected fill.
                        const bool edge =
                            x == 0 || y == 0 || x == w - 1 || y == h - 1 || !inside[static_cast<size_t>(y) * w + x - 1] ||
                            !inside[static_cast<size_t>(y) * w + x + 1] || !inside[static_cast<size_t>(y - 1) * w + x] ||
                            !inside[static_cast<size_t>(y + 1) * w + x];
                        edges += edge;
                        edgesNearColour += edge && Near(kColour, c, 2);
                    }
                // Equal counts mean that no edge pixel strayed from the colour, which names no
                // single pixel but keeps a failure to one line.
                EXPECT_EQ(edges, edgesNearColour);
                EXPECT_TRUE(tintSeen);
            }
            if (kind == FillKind::Texture) {
                EXPECT_GT(plain, 0u) << "the motif in the colour";
                EXPECT_GT(area - plain, area / 4) << "over the tint";
            }

            // One step back gives the page as it was; redone, the same styled colours return.
            BucketHistory* history = BucketHistory::Instance.Get();
            ASSERT_NE(history, nullptr);
            // A styled fill lays the solid colour first and its look on top, yet a single Undo
            // must take back both.
            history->Undo();
            EXPECT_TRUE(Pixels() == before) << "undo restores every pixel";
            history->Redo();
            EXPECT_TRUE(Pixels() == after) << "redo paints the styled colours again";
        }
    }

    // Three seeds with two gradient kinds give six cases, of which four must have been strong
    // ones.
    EXPECT_GE(farEndsSeen, 4) << "the sky and the ground reach close to the far corners of their boxes";

    // Leaving through the exit confirmation saves the page as it looks; reopened, it shows that.
    const std::vector<uint8_t> painted = Pixels();
    b->controller->OpenPopUp("ExitPopUp");
    b->app->RunFor(0.1f);
    auto saved = b->DecodeData("Saves/bucket_garden.jpg");
    ASSERT_TRUE(saved);
    b->app->LoadScene("5.Bucket");
    b->app->RunFor(0.65f);
    const std::vector<uint8_t> reopened = Pixels();
    ASSERT_EQ(saved->rgba.size(), reopened.size());
    EXPECT_TRUE(saved->rgba == reopened) << "the reopened page is the saved file";
    int worst = 0;
    // The bytes are promoted to int before subtracting, so the difference can be negative and abs
    // gives the true distance.
    for (size_t i = 0; i < painted.size(); ++i) worst = std::max(worst, std::abs(painted[i] - reopened[i]));
    EXPECT_LE(worst, 8) << "the saved picture is what was on the page, less the JPEG's rounding";
}

TEST_F(FillStylesTest, GlitterFromOneSeedIsAlwaysTheSamePictureAndTwinklesUntilUndone) {
    const auto seed = b->InsidePixelNear(512, 650);
    const Tintwork::Tintwork& canvas = Canvas();
    // Works on a white buffer and tools of its own, leaving the canvas alone. Every call starts
    // from the same bytes, so only the seed can make two results differ.
    auto glitter = [&](uint32_t s) {
        std::vector<uint8_t> pixels(canvas.pixels.size(), 255);
        FloodFillTools tools;
        auto result = FillStyles::Fill(tools, {canvas.MaskPixels(), pixels, canvas.texWidth, canvas.texHeight}, seed.first,
                                       seed.second, kColour, *FillStyle::FromName("glitter", s), SeedOnOutline::DoNothing);
        EXPECT_FALSE(result.sparkles.empty());
        return pixels;
    };
    EXPECT_TRUE(glitter(11) == glitter(11));
    EXPECT_FALSE(glitter(11) == glitter(12));

    Fill(seed, "glitter");
    ASSERT_FALSE(canvas.Sparkles().empty());
    auto* overlay = platform::FindObject("Glitter")->GetComponent<GlitterOverlay>();
    ASSERT_NE(overlay, nullptr);
    int most = 0;
    // Sparkles come and go over a cycle, so one frame might show none; the highest count over 100
    // frames is what matters. After the undo the same stretch must show none in any frame.
    for (int frame = 0; frame < 100; ++frame) {
        b->app->Step();
        most = std::max(most, overlay->ShownSparkles());
    }
    EXPECT_GT(most, 0) << "sparkles twinkle over the glitter";
    BucketHistory::Instance.Get()->Undo();
    for (int frame = 0; frame < 100; ++frame) {
        b->app->Step();
        EXPECT_EQ(0, overlay->ShownSparkles()) << "frame " << frame << " after the undo";
    }
}

TEST_F(FillStylesTest, TheFillsATapMadeRunAgainFromTheirRecordsPaintTheSamePage) {
    // The last tap repeats the first, so one region is painted twice and the replay must also keep
    // the order of the records.
    const std::pair<int, int> taps[] = {b->InsidePixelNear(512, 650), b->InsidePixelNear(60, 40), b->InsidePixelNear(150, 600),
                                        b->InsidePixelNear(512, 650)};
    const char* styles[] = {"glitter", "shaped", "texture:hearts", "glitter"};
    std::vector<Tintwork::StyledFill> records;
    Canvas().fillStyle = *FillStyle::FromName("solid");
    for (size_t i = 0; i < std::size(taps); ++i) {
        const std::string name = styles[i];
        // As the buttons choose: the glitter seed runs on from fill to fill.
        const uint32_t seed = Canvas().fillStyle.seed;
        // FromName without a seed gives seed 0, so the running seed is put back on the next line;
        // otherwise both glitter fills would start from 0 and the seed comparison below would
        // fail.
        Canvas().fillStyle = *FillStyle::FromName(name);
        Canvas().fillStyle.seed = seed;
        b->TapPixel(taps[i].first, taps[i].second);
        ASSERT_TRUE(Canvas().LastFill());
        records.push_back(*Canvas().LastFill());
    }
    EXPECT_NE(records[0].style.seed, records[3].style.seed) << "two glitter fills sparkle differently";
    const std::vector<uint8_t> painted = Pixels();

    b->SetUp()->ClearTexture();
    // Without this, a page that was never cleared would pass the final comparison with no replay
    // at all.
    ASSERT_FALSE(Pixels() == painted);
    for (const Tintwork::StyledFill& record : records) Canvas().ApplyFill(record);
    EXPECT_TRUE(Pixels() == painted);
}

TEST_F(FillStylesTest, TheButtonsStartOnSolidAndASecondTapOnThePatternButtonTakesTheNextPattern) {
    auto* row = platform::FindObject("FillStyles")->GetComponent<FillStyleRow>();
    ASSERT_NE(row, nullptr);
    // A missing ring reads as not chosen.
    auto chosenShown = [](const char* button) {
        platform::SceneObject* ring = platform::FindObject("FillStyles")->FindChild(std::string("Style_") + button + "/Selected");
        return ring && ring->ActiveSelf();
    };
    EXPECT_EQ("solid", Canvas().fillStyle.Name());
    EXPECT_TRUE(chosenShown("solid"));
    // Pressing the pattern button while a pattern is active moves to the next one, and after stars
    // it wraps round to dots. Coming back from linear it returns to stripes, the last pattern
    // used, without moving on.
    const std::pair<const char*, const char*> taps[] = {{"texture", "texture:dots"},   {"texture", "texture:stripes"},
                                                        {"linear", "linear"},          {"texture", "texture:stripes"},
                                                        {"texture", "texture:hearts"}, {"texture", "texture:stars"},
                                                        {"texture", "texture:dots"},   {"glitter", "glitter"}};
    for (const auto& [button, style] : taps) {
        row->Choose(button);
        EXPECT_EQ(style, Canvas().fillStyle.Name()) << "after " << button;
        EXPECT_TRUE(chosenShown(button));
        EXPECT_FALSE(chosenShown(std::string(button) == "solid" ? "linear" : "solid"));
    }
}

TEST(FillStyleTest, NamesRoundTripAndUnknownOnesAreRefused) {
    for (const char* name : {"solid", "linear", "radial", "shaped", "texture:dots", "texture:stripes", "texture:hearts",
                             "texture:stars", "glitter"}) {
        auto style = FillStyle::FromName(name);
        ASSERT_TRUE(style) << name;
        EXPECT_EQ(name, style->Name());
    }
    // Capturing starts after the valid names, so the message found can only come from the refused
    // ones.
    platform::LogCapture log;
    // Names must match whole and in exact case: a capital, a trailing space or an empty pattern is
    // enough to refuse one. The pattern name goes into a packed file's path, so only listed
    // patterns may pass.
    for (const char* bad : {"", "Solid", "texture:", "texture:../../etc/passwd", "texture:dots ", "sparkly"}) {
        EXPECT_FALSE(FillStyle::FromName(bad)) << bad;
    }
    EXPECT_TRUE(log.Contains("there is no fill style"));
}

}  // namespace
}  // namespace huebloom
