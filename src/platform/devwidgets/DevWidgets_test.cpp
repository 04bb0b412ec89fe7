// The widgets scene drawn headless at 1280 x 720 and checked pixel by pixel: every widget shows its
// colour where the layout puts it, fills stop at their amounts, texts sit where their alignment
// says, lines have their widths and caps, and a tap ray-casts into the quad and paints its texel.
#include "platform/devwidgets/QuadPainter.h"
#include "platform/devwidgets/registerdevwidgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "platform/input/input.h"
#include "platform/render/meshcollider.h"
#include "platform/render/meshfilter.h"
#include "platform/ui/register.h"
#include "platform/render/screenshot.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

// The scene's palette (resources/scenes/dev.Widgets.json).
constexpr Color32 kCream{0xFF, 0xF8, 0xF0, 255};  // camera background and card face
constexpr Color32 kInk{0x3A, 0x32, 0x48, 255};
constexpr Color32 kTrack{0xEF, 0xE8, 0xFA, 255};
constexpr Color32 kTextBox{0xF6, 0xF1, 0xFC, 255};
constexpr Color32 kPinkFace{0xFF, 0xB8, 0xCB, 255}, kPink{0xF0, 0x8F, 0xAA, 255};
constexpr Color32 kMintFace{0xBD, 0xEB, 0xCF, 255}, kMint{0x86, 0xCF, 0xA6, 255};
constexpr Color32 kLavenderFace{0xD8, 0xCA, 0xF6, 255}, kLavender{0xAE, 0x98, 0xE6, 255};
constexpr Color32 kSky{0x7F, 0xC2, 0xEA, 255}, kButter{0xF5, 0xC9, 0x5E, 255};
constexpr Color32 kSliderTrack{0xE4, 0xE2, 0xEA, 255};
constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

std::string Hex(Color32 c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c.r, c.g, c.b);
    return b;
}

int Off(Color32 a, Color32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// The layout is written in reference pixels (1920 x 1080, from the top-left); at 1280 x 720 the
// layer scales them by 2/3.
struct RefPoint {
    float x, y;
};
int ScreenX(float refX) { return static_cast<int>(std::lround(refX * 2 / 3)); }
int ScreenY(float refY) { return static_cast<int>(std::lround(refY * 2 / 3)); }

// The quad: centre at reference (1460, 815), 3 world units = 216 screen pixels, 16 texels a side.
constexpr float kQuadLeft = 1460.0f * 2 / 3 - 108, kQuadBottom = 815.0f * 2 / 3 + 108;  // screen, from the top
constexpr float kTexel = 216.0f / 16;
// The centre of a texel on screen, from the top-left (texel rows count from the bottom).
RefPoint TexelOnScreen(int tx, int ty) { return {kQuadLeft + (tx + 0.5f) * kTexel, kQuadBottom - (ty + 0.5f) * kTexel}; }

class DevWidgets : public ::testing::Test {
protected:
    static testing::HeadlessOptions Options() {
        RegisterPlatformComponents();  // before the app loads the scene
        RegisterDevWidgets();
        testing::HeadlessOptions o;
        o.scene = "dev.Widgets";
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(app.Ok());
        app.Step(3);  // layout, fills and text settle
        SceneObject* quad = FindObject("Quad");
        ASSERT_NE(quad, nullptr);
        painter = quad->GetComponent<QuadPainter>();
        ASSERT_NE(painter, nullptr);
        ASSERT_NE(painter->PaintedTexture(), nullptr);
    }
    void TearDown() override { Input::Reset(); }

    FramePixels Frame() {
        std::optional<FramePixels> got;
        bool served = false;
        RequestFramePixels([&](std::optional<FramePixels> f) {
            served = true;
            got = std::move(f);
        });
        app.Step();
        EXPECT_TRUE(served);
        EXPECT_TRUE(got);
        return got ? *got : FramePixels{};
    }
    void Tap(float x, float yFromTop) {
        Input::InjectTouchDown(0, {x, 720 - yFromTop});
        app.Step();
        Input::InjectTouchUp(0);
        app.Step();
    }

    testing::HeadlessApp app{Options()};
    QuadPainter* painter = nullptr;
};

TEST_F(DevWidgets, LoadsWithoutErrorsOrWarnings) {
    // Every type, field, reference and binding in the layout resolved.
    for (const LogLine& l : app.Log().Lines()) EXPECT_LT(l.level, LogLevel::Warning) << "logged while loading: " << l.text;
}

TEST_F(DevWidgets, EveryWidgetShowsItsColourWhereTheLayoutPutsIt) {
    // A disabled button is tinted by its disabled colour (0.784 grey at half alpha) over the card.
    auto disabled = [](Color32 face) {
        auto ch = [](uint8_t f, uint8_t under) { return static_cast<uint8_t>(std::lround(0.5 * (f * 0.784) + 0.5 * under)); };
        return Color32{ch(face.r, kCream.r), ch(face.g, kCream.g), ch(face.b, kCream.b), 255};
    };
    struct Case {
        const char* what;
        RefPoint at;  // reference pixels from the top-left
        Color32 want;
        int tolerance;
    };
    const Case cases[] = {
        {"camera background below the cards", {960, 1058}, kCream, 0},
        {"images card face", {340, 220}, kCream, 0},
        {"simple image (brush tile face)", {130, 320}, kPinkFace, 8},
        {"sliced image (lavender pill middle)", {318, 310}, kLavenderFace, 4},
        {"filled horizontal, inside 0.65", {96 + 468 * 0.3f, 482}, kMint, 0},
        {"filled horizontal, past 0.65", {96 + 468 * 0.85f, 482}, kTrack, 0},
        {"filled vertical 0.3, low", {124, 580 + 220 * 0.9f}, kPink, 0},
        {"filled vertical 0.3, above the fill", {124, 580 + 220 * 0.5f}, kTrack, 0},
        {"filled vertical 0.6, low", {196, 580 + 220 * 0.6f}, kSky, 0},
        {"filled vertical 0.9, near the top", {268, 580 + 220 * 0.15f}, kButter, 0},
        {"filled vertical 0.9, top 10%", {268, 580 + 220 * 0.04f}, kTrack, 0},
        {"filled radial 0.7 from the top, clockwise: upper right", {500, 640}, kLavender, 0},
        {"filled radial 0.7: lower left", {400, 740}, kLavender, 0},
        {"filled radial 0.7: upper left is left", {400, 640}, kTrack, 0},
        {"text box face", {1196, 252}, kTextBox, 0},
        {"normal button face", {741, 585}, kMintFace, 6},
        {"disabled button face, faded", {999, 585}, disabled(kPinkFace), 3},
        {"toggle on shows its check", {751, 775}, kPink, 0},
        {"toggle off hides its check", {919, 775}, kCream, 0},
        {"slider fill below the value 0.4", {803, 924}, kPink, 0},
        {"slider track past the value", {1094, 924}, kSliderTrack, 0},
        {"slider handle at 0.4", {918, 924}, kWhite, 0},
        {"scroll view item 1", {1456, 285}, kPinkFace, 0},
        {"scroll view face between items", {1482, 285}, kTextBox, 0},
        {"scroll view clips items past the viewport", {1834, 285}, kCream, 0},
        {"scrollbar handle (size 0.3, value 0)", {1426, 379}, kPink, 0},
        {"scrollbar track past the handle", {1684, 379}, kSliderTrack, 0},
        {"event trigger face", {1381, 490}, kLavenderFace, 4},
    };
    const FramePixels frame = Frame();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    for (const Case& c : cases) {
        const int x = ScreenX(c.at.x), y = ScreenY(c.at.y);
        const std::optional<Color32> got = frame.At(x, y);
        ASSERT_TRUE(got) << c.what;
        EXPECT_LE(Off(*got, c.want), c.tolerance)
            << c.what << " at screen " << x << "," << y << ": want " << Hex(c.want) << ", got " << Hex(*got);
    }
}

TEST_F(DevWidgets, SlicedImagesShowNoGapBetweenTheirParts) {
    // A row across each sliced image, clear of its rounded ends and its label: every pixel is the
    // image's, none the card behind it (a slice edge on a fractional pixel once left a column out).
    struct Case {
        const char* what;
        float left, right, y;  // reference pixels
    };
    const Case cases[] = {
        {"lavender pill", 288 + 20, 564 - 20, 280},
        {"normal button", 716 + 20, 946 - 20, 560},
        {"slider track", 736 + 10, 1184 - 10, 924},
        {"scrollbar track", 1356 + 10, 1824 - 10, 379},
    };
    const FramePixels frame = Frame();
    for (const Case& c : cases) {
        const int y = ScreenY(c.y);
        for (int x = ScreenX(c.left); x <= ScreenX(c.right); ++x) {
            const Color32 got = frame.At(x, y).value_or(Color32{});
            if (got == kCream) {
                ADD_FAILURE() << c.what << ": the card shows through at " << x << "," << y;
                break;
            }
        }
    }
}

// The bounding box of dark (text) pixels inside a screen rectangle.
struct InkBox {
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};
InkBox FindInk(const FramePixels& f, int x0, int y0, int x1, int y1) {
    InkBox b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (auto c = f.At(x, y); c && c->r < 150 && c->g < 150) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST_F(DevWidgets, TextsSitWhereTheirAlignmentSays) {
    const FramePixels frame = Frame();
    // The three text boxes: reference x 716..1204, 64 high, text inset 12 × 6.
    const int x0 = ScreenX(716 + 12), x1 = ScreenX(1204 - 12);
    struct Case {
        const char* what;
        float top;
        Vector2 wantCentre;  // fraction of the box's width and height (from the top) the ink centres on
        float slack;         // fraction of the box the centre may be off by
    };
    const Case cases[] = {
        {"upper left, 20", 220, {0.13f, 0.25f}, 0.12f},
        {"middle centre, 30", 294, {0.5f, 0.5f}, 0.06f},
        {"lower right, 40", 368, {0.75f, 0.6f}, 0.12f},
    };
    for (const Case& c : cases) {
        const int y0 = ScreenY(c.top + 6), y1 = ScreenY(c.top + 64 - 6);
        const InkBox ink = FindInk(frame, x0, y0, x1, y1);
        ASSERT_FALSE(ink.Empty()) << c.what << ": no text drawn";
        const float cx = ((ink.left + ink.right) * 0.5f - x0) / static_cast<float>(x1 - x0);
        const float cy = ((ink.top + ink.bottom) * 0.5f - y0) / static_cast<float>(y1 - y0);
        EXPECT_NEAR(cx, c.wantCentre.x, c.slack) << c.what << ": ink " << ink.left << ".." << ink.right;
        EXPECT_NEAR(cy, c.wantCentre.y, 0.25f) << c.what << ": ink " << ink.top << ".." << ink.bottom;
    }
    // Upper left starts at the left edge and lower right ends at the right edge.
    EXPECT_LE(FindInk(frame, x0, ScreenY(226), x1, ScreenY(278)).left, x0 + 4);
    EXPECT_GE(FindInk(frame, x0, ScreenY(374), x1, ScreenY(426)).right, x1 - 6);
}

TEST_F(DevWidgets, LinesHaveTheirWidthsColoursAndCaps) {
    const FramePixels frame = Frame();
    // Lines run from reference x 1665 to 1840; screen pixels per world unit: 72.
    const float start = 1665.0f * 2 / 3, end = 1840.0f * 2 / 3;
    auto at = [&](float x, int y) { return frame.At(static_cast<int>(std::lround(x)), y).value_or(Color32{}); };
    struct Case {
        const char* what;
        float x;
        int y;
        Color32 want;
        int tolerance;
    };
    const int thin = ScreenY(690), medium = ScreenY(750), thick = ScreenY(825);
    const Case cases[] = {
        {"thin line body", (start + end) / 2, thin, kInk, 0},
        {"thin line is 3.6 px wide", (start + end) / 2, thin - 4, kCream, 0},
        {"thin line has flat ends", end + 3, thin, kCream, 0},
        {"medium line body", (start + end) / 2, medium, kMint, 0},
        // 13 px about its centre, as SDL's rasteriser rounds them: rows centre-6 to centre+4.
        {"medium line's width, inside above", (start + end) / 2, medium - 6, kMint, 0},
        {"medium line's width, inside below", (start + end) / 2, medium + 4, kMint, 0},
        {"medium line's width, outside above", (start + end) / 2, medium - 8, kCream, 0},
        {"medium line's width, outside below", (start + end) / 2, medium + 7, kCream, 0},
        {"medium line's round cap past its end", end + 4, medium, kMint, 0},
        {"medium line's cap is round, not square", end + 5, medium + 5, kCream, 0},
        {"thick line starts pink", start + 3, thick, kPink, 4},
        {"thick line ends lavender", end - 3, thick, kLavender, 4},
        {"thick line's middle blends both", (start + end) / 2, thick,
         Color32{static_cast<uint8_t>((kPink.r + kLavender.r) / 2), static_cast<uint8_t>((kPink.g + kLavender.g) / 2),
                 static_cast<uint8_t>((kPink.b + kLavender.b) / 2), 255},
         8},
        {"thick line's round cap past its end", end + 9, thick, kLavender, 0},
        {"thick line's cap is round, not square", end + 10, thick - 13, kCream, 0},
    };
    for (const Case& c : cases) {
        const Color32 got = at(c.x, c.y);
        EXPECT_LE(Off(got, c.want), c.tolerance)
            << c.what << " at " << std::lround(c.x) << "," << c.y << ": want " << Hex(c.want) << ", got " << Hex(got);
    }
}

TEST_F(DevWidgets, TheQuadShowsItsCheckerboardTexels) {
    const FramePixels frame = Frame();
    const Texture2D& tex = *painter->PaintedTexture();
    ASSERT_EQ(tex.width(), 16);
    ASSERT_EQ(tex.height(), 16);
    // Squares of 2 × 2 texels, lavender where (x/2 + y/2) is even; point filtering keeps them crisp.
    for (auto [tx, ty] : {std::pair{0, 0}, {2, 0}, {5, 9}, {15, 15}, {8, 7}, {11, 7}}) {
        const Color32 want = ((tx / 2 + ty / 2) % 2 == 0) ? kLavenderFace : kWhite;
        EXPECT_EQ(tex.GetPixel32(tx, ty), want) << "texel " << tx << "," << ty;
        const RefPoint p = TexelOnScreen(tx, ty);
        const Color32 got = frame.At(static_cast<int>(p.x), static_cast<int>(p.y)).value_or(Color32{});
        EXPECT_LE(Off(got, want), 2) << "texel " << tx << "," << ty << " on screen at " << p.x << "," << p.y << ": want "
                                     << Hex(want) << ", got " << Hex(got);
    }
}

TEST_F(DevWidgets, ATapPaintsTheTexelUnderItRed) {
    const RefPoint hit = TexelOnScreen(8, 7);
    Tap(hit.x, hit.y);
    EXPECT_EQ(painter->PaintCount(), 1);
    const Texture2D& tex = *painter->PaintedTexture();
    // The texel hit and the eight around it; the ring beyond keeps its checkerboard colour.
    for (int ty = 5; ty <= 9; ++ty)
        for (int tx = 6; tx <= 10; ++tx) {
            const bool inBlock = std::abs(tx - 8) <= 1 && std::abs(ty - 7) <= 1;
            const Color32 want = inBlock ? kRed : (((tx / 2 + ty / 2) % 2 == 0) ? kLavenderFace : kWhite);
            EXPECT_EQ(tex.GetPixel32(tx, ty), want) << "texel " << tx << "," << ty;
        }
    const FramePixels frame = Frame();
    for (auto [tx, ty] : {std::pair{8, 7}, {7, 6}, {9, 8}}) {
        const RefPoint p = TexelOnScreen(tx, ty);
        const Color32 got = frame.At(static_cast<int>(p.x), static_cast<int>(p.y)).value_or(Color32{});
        EXPECT_EQ(got, kRed) << "texel " << tx << "," << ty << " on screen: " << Hex(got);
    }
    const RefPoint beyond = TexelOnScreen(11, 7);
    EXPECT_EQ(frame.At(static_cast<int>(beyond.x), static_cast<int>(beyond.y)).value_or(Color32{}), kLavenderFace);
}

TEST_F(DevWidgets, TapsOffTheQuadOrBehindANearerColliderPaintNothing) {
    const std::vector<Color32> before = painter->PaintedTexture()->GetPixels32();
    Tap(640, 360);                           // on the controls card, far from the quad
    Tap(kQuadLeft - 10, kQuadBottom - 100);  // just left of the quad
    EXPECT_EQ(painter->PaintCount(), 0);

    // A collider nearer the camera over the quad's centre takes the tap.
    SceneObject* cover = CreateObject("Cover");
    cover->transform.localPosition = FindObject("Quad")->transform.localPosition + Vector3(0, 0, -1);
    cover->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad();
    cover->AddComponent<MeshCollider>();
    app.Step();
    const RefPoint centre = TexelOnScreen(8, 8);
    Tap(centre.x, centre.y);
    EXPECT_EQ(painter->PaintCount(), 0);
    EXPECT_EQ(painter->PaintedTexture()->GetPixels32(), before);
}

TEST(QuadPainterTexel, TextureCoordinatesToTexels) {
    struct Case {
        Vector2 uv;
        Texel want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0, 0}, {0, 0}},      {{0.5f, 0.5f}, {8, 8}},       {{0.999f, 0.001f}, {15, 0}},
        {{1, 1}, {15, 15}},    {{0.0624f, 0.0626f}, {0, 1}}, {{-0.3f, 1.7f}, {0, 15}},
        {{nan, 0.5f}, {0, 8}},
    };
    for (const Case& c : cases) {
        const Texel got = QuadPainter::TexelAt(c.uv, 16, 16);
        EXPECT_EQ(got, c.want) << "uv " << c.uv.x << "," << c.uv.y << ": got " << got.x << "," << got.y;
    }
    EXPECT_EQ(QuadPainter::TexelAt({0.5f, 0.5f}, 0, -3), (Texel{0, 0})) << "a sizeless texture has one texel";
}

}  // namespace
}  // namespace platform
