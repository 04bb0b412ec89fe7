#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/media/codecs.h"
#include "platform/render/screenshot.h"
#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

const Rect kRect{0, 0, 100, 100};

float Area(const MeshBuilder& m) {
    float a = 0;
    const auto& v = m.Vertices();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
    }
    return a;
}

// Bounds of the positions, and true when every texture coordinate equals the position's fraction
// of the rectangle (the texture is cut, not squeezed).
struct Extent {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool uvFollowsPosition = true;
};
Extent Measure(const MeshBuilder& m) {
    Extent e;
    for (const UiVertex& v : m.Vertices()) {
        e.x0 = std::min(e.x0, v.position.x), e.y0 = std::min(e.y0, v.position.y);
        e.x1 = std::max(e.x1, v.position.x), e.y1 = std::max(e.y1, v.position.y);
        if (std::abs(v.uv.x - v.position.x / 100) > 1e-4f || std::abs(v.uv.y - v.position.y / 100) > 1e-4f)
            e.uvFollowsPosition = false;
    }
    return e;
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;            // of 10 000
    float x0, y0, x1, y1;  // bounds of the filled part
};

// Linear fills cut along one axis from the origin side; radial fills keep the swept share of the
// square, starting at the origin side's midpoint.
const FillCase kFills[] = {
    {FillMethod::Horizontal, 0, true, 0.25f, 2500, 0, 0, 25, 100},
    {FillMethod::Horizontal, 1, true, 0.25f, 2500, 75, 0, 100, 100},
    {FillMethod::Vertical, 0, true, 0.5f, 5000, 0, 0, 100, 50},
    {FillMethod::Vertical, 1, true, 0.3f, 3000, 0, 70, 100, 100},
    {FillMethod::Horizontal, 0, true, 1.7f, 10000, 0, 0, 100, 100},  // clamped to 1
    {FillMethod::Radial360, 0, true, 0.25f, 2500, 0, 0, 50, 50},     // bottom, clockwise: towards the left
    {FillMethod::Radial360, 0, false, 0.25f, 2500, 50, 0, 100, 50},  // anticlockwise: towards the right
    {FillMethod::Radial360, 2, true, 0.5f, 5000, 50, 0, 100, 100},   // from the top clockwise: the right half
    {FillMethod::Radial360, 3, true, 0.5f, 5000, 0, 50, 100, 100},   // from the left clockwise: the top half
    {FillMethod::Radial360, 1, true, 0.125f, 1250, 50, 0, 100, 50},  // from the right, an eighth: to the corner
    {FillMethod::Radial360, 0, true, 1.0f, 10000, 0, 0, 100, 100},
};

TEST(ImageTest, FilledGeometryCoversTheFilledShare) {
    for (const FillCase& c : kFills) {
        Image img;
        img.type = ImageType::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        const MeshBuilder& m = img.UpdateMesh(kRect);
        std::ostringstream what;
        what << "method " << static_cast<int>(c.method) << " origin " << c.origin << (c.clockwise ? " cw" : " ccw") << " amount "
             << c.amount;
        EXPECT_NEAR(Area(m), c.area, 0.5f) << what.str();
        const Extent e = Measure(m);
        EXPECT_NEAR(e.x0, c.x0, 1e-3) << what.str();
        EXPECT_NEAR(e.y0, c.y0, 1e-3) << what.str();
        EXPECT_NEAR(e.x1, c.x1, 1e-3) << what.str();
        EXPECT_NEAR(e.y1, c.y1, 1e-3) << what.str();
        EXPECT_TRUE(e.uvFollowsPosition) << what.str();
    }
}

TEST(ImageTest, RadialAreaGrowsWithTheAmount) {
    for (float f = 0.05f; f <= 1.0f; f += 0.05f) {
        Image img;
        img.type = ImageType::Filled;
        img.fillMethod = FillMethod::Radial360;
        img.fillAmount = f;
        const float area = Area(img.UpdateMesh(kRect));
        // The sweep is uniform in angle, not in area; it passes the corners at the eighths.
        const float eighths = f * 8;
        if (std::abs(eighths - std::round(eighths)) < 1e-4f) {
            EXPECT_NEAR(area, f * 10000, 0.5f) << "amount " << f;
        }
        EXPECT_GT(area, 0) << "amount " << f;
    }
}

TEST(ImageTest, NothingIsDrawnAtZeroFill) {
    Image img;
    img.type = ImageType::Filled;
    img.fillAmount = -0.5f;
    EXPECT_EQ(img.UpdateMesh(kRect).TriangleCount(), 0);
    img.SetFillAmount(0.5f);
    EXPECT_EQ(img.UpdateMesh(kRect).TriangleCount(), 2);
}

TEST(ImageTest, SpriteCoordinatesColourAndAspect) {
    auto texture = std::make_shared<Texture2D>(400, 200);
    Image img;
    img.color = Color(1, 0, 0, 0.5f);
    img.SetSprite(Sprite::Create(texture, Rect{100, 50, 200, 100}));  // a 2:1 part of the texture
    const MeshBuilder& m = img.UpdateMesh(kRect);
    ASSERT_EQ(m.VertexCount(), 4);
    EXPECT_EQ(m.Vertices()[0].uv, Vector2(0.25f, 0.25f));
    EXPECT_EQ(m.Vertices()[2].uv, Vector2(0.75f, 0.75f));
    EXPECT_EQ(m.Vertices()[0].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(img.MainTexture(), texture.get());

    // Keeping the aspect: 100 x 50 in the middle of the square (the pivot is the centre).
    img.preserveAspect = true;
    const Extent e = Measure(img.UpdateMesh(kRect));
    EXPECT_FLOAT_EQ(e.y0, 25);
    EXPECT_FLOAT_EQ(e.y1, 75);
    EXPECT_FLOAT_EQ(e.x1 - e.x0, 100);
}

// Covering: the whole rectangle is drawn, and the sprite's part shown keeps the sprite's aspect (a
// circle stays round on any screen shape), cut evenly about the centre.
TEST(ImageTest, CoverAspectFillsTheRectangleAndCropsTheSpriteEvenly) {
    struct Case {
        Rect rect;
        Vector2 uv0, uv1;  // within the sprite's full 0..1 square
    } cases[] = {
        {{0, 0, 100, 100}, {0.25f, 0}, {0.75f, 1}},        // a 2:1 sprite in a square: the middle half of its width
        {{0, 0, 400, 100}, {0, 0.25f}, {1, 0.75f}},        // 4:1: the middle half of its height
        {{0, 0, 200, 100}, {0, 0}, {1, 1}},                // its own aspect: nothing cut
        {{-50, -50, 150, 100}, {0.125f, 0}, {0.875f, 1}},  // 3:2
    };
    auto texture = std::make_shared<Texture2D>(200, 100);
    for (const Case& c : cases) {
        Image img;
        img.SetSprite(Sprite::Create(texture, Rect{0, 0, 200, 100}));
        img.preserveAspect = true;  // cover wins
        img.coverAspect = true;
        const MeshBuilder& m = img.UpdateMesh(c.rect);
        ASSERT_EQ(m.VertexCount(), 4);
        const auto& v = m.Vertices();
        const std::string what = std::to_string(c.rect.width) + " x " + std::to_string(c.rect.height);
        EXPECT_FLOAT_EQ(v[0].position.x, c.rect.x) << what;
        EXPECT_FLOAT_EQ(v[2].position.x, c.rect.x + c.rect.width) << what;
        EXPECT_FLOAT_EQ(v[2].position.y, c.rect.y + c.rect.height) << what;
        EXPECT_NEAR(v[0].uv.x, c.uv0.x, 1e-5f) << what;
        EXPECT_NEAR(v[0].uv.y, c.uv0.y, 1e-5f) << what;
        EXPECT_NEAR(v[2].uv.x, c.uv1.x, 1e-5f) << what;
        EXPECT_NEAR(v[2].uv.y, c.uv1.y, 1e-5f) << what;
        // Texels per unit are the same both ways: the aspect is kept.
        EXPECT_NEAR((v[2].uv.x - v[0].uv.x) * 200 / c.rect.width, (v[2].uv.y - v[0].uv.y) * 100 / c.rect.height, 1e-4f) << what;
    }
}

TEST(ImageTest, MeshIsRebuiltOnlyWhenSomethingItShowsChanged) {
    Image img;
    img.UpdateMesh(kRect);
    const int builds = img.MeshBuildCount();
    img.UpdateMesh(kRect);
    EXPECT_EQ(img.MeshBuildCount(), builds);
    img.fillAmount = 0.5f;  // written directly: still noticed
    img.type = ImageType::Filled;
    img.UpdateMesh(kRect);
    EXPECT_EQ(img.MeshBuildCount(), builds + 1);
    img.SetTint(Color(0.5f, 0.5f, 0.5f, 1));  // drawn over the mesh, not in it
    img.UpdateMesh(kRect);
    EXPECT_EQ(img.MeshBuildCount(), builds + 1);
    img.UpdateMesh(Rect{0, 0, 50, 100});
    EXPECT_EQ(img.MeshBuildCount(), builds + 2);
}

// A graphic with its own geometry: two triangles of a hollow frame, rebuilt when marked dirty.
class Frame : public Graphic {
public:
    float thickness = 2;
    void BuildMesh(MeshBuilder& mesh) override {
        const Rect& r = LayoutRect();
        const Color32 c = Color32::From(color);
        const int o = mesh.AddVertex({r.x, r.y, 0}, c);
        mesh.AddVertex({r.x + thickness, r.y + r.height, 0}, c);
        mesh.AddVertex({r.x + r.width, r.y, 0}, c);
        mesh.AddTriangle(o, o + 1, o + 2);
    }
};

TEST(ImageTest, CustomGraphicsBuildTheirOwnMeshInTheirColour) {
    Frame f;
    f.SetColor(Color(0, 1, 0, 1));
    const MeshBuilder& m = f.UpdateMesh(kRect);
    ASSERT_EQ(m.TriangleCount(), 1);
    EXPECT_EQ(m.Vertices()[1].position.x, 2);
    EXPECT_EQ(m.Vertices()[0].color, (Color32{0, 255, 0, 255}));
    f.thickness = 5;
    f.UpdateMesh(kRect);
    EXPECT_EQ(m.Vertices()[1].position.x, 2) << "not rebuilt until marked dirty";
    f.SetDirty();
    f.UpdateMesh(kRect);
    EXPECT_EQ(m.Vertices()[1].position.x, 5);
}

// Sliced images drawn by the real renderer: a sprite of one opaque colour must come out as one
// unbroken area of that colour, whatever fractional pixels its slices start and end on. The
// software renderer copies each upright quad as a rectangle, so this is where the slices' edges
// are rounded; a row or column lost between two slices shows as a seam of the background.
class SlicedImagePixelsTest : public uitest::UiTest {
protected:
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(shot_, ec);
        UiTest::TearDown();
    }
    std::optional<DecodedImage> Screenshot() {
        bool written = false;
        RequestScreenshot(shot_, [&](bool ok) { written = ok; });
        Step();
        if (!written) return std::nullopt;
        return DecodeImageFile(shot_, RowOrder::TopDown);
    }

private:
    std::filesystem::path shot_ =
        std::filesystem::temp_directory_path() / ("huebloom-sliced-" + std::to_string(::getpid()) + ".png");
};

struct SeamCase {
    const char* what;
    float scale;                // the layer's canvas units to pixels
    float x, y, width, height;  // canvas units, from the screen's bottom-left
    FilterMode filter;
    int margin;  // transparent texels around the sprite in its texture
};

const SeamCase kSeams[] = {
    {"whole pixels (control)", 1, 100, 100, 200, 120, FilterMode::Bilinear, 0},
    {"fractional position", 1, 100.6f, 100.7f, 200, 120, FilterMode::Bilinear, 0},
    {"fractional size", 1, 100, 100, 200.6f, 120.7f, FilterMode::Bilinear, 0},
    {"fractional position and size", 1, 40.3f, 60.8f, 301.4f, 151.6f, FilterMode::Bilinear, 0},
    {"point filtered", 1, 40.3f, 60.8f, 301.4f, 151.6f, FilterMode::Point, 0},
    {"sprite inside a transparent margin", 1, 40.3f, 60.8f, 301.4f, 151.6f, FilterMode::Bilinear, 4},
    {"scaled layer (the app's 2/3)", 2.0f / 3.0f, 121, 97, 558, 448, FilterMode::Bilinear, 0},
    {"scaled layer, margin", 2.0f / 3.0f, 121, 97, 558, 448, FilterMode::Bilinear, 4},
    {"scaled up", 1.5f, 33.3f, 21.1f, 250.5f, 170.3f, FilterMode::Bilinear, 4},
};

TEST_F(SlicedImagePixelsTest, SlicesOfOneColourMeetWithoutSeams) {
    const Color32 fill{200, 40, 90, 255};
    const float border = 20;  // texels on every side, drawn as 20 canvas units
    for (const SeamCase& c : kSeams) {
        SCOPED_TRACE(c.what);
        layer->scaleFactor = c.scale;
        const int side = 64;
        auto texture = std::make_shared<Texture2D>(side + 2 * c.margin, side + 2 * c.margin);
        texture->Fill({0, 0, 0, 0});
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) texture->SetPixel32(c.margin + x, c.margin + y, fill);
        texture->filterMode = c.filter;
        texture->Apply();
        const float m = static_cast<float>(c.margin);
        auto sprite = Sprite::Create(texture, Rect{m, m, static_cast<float>(side), static_cast<float>(side)}, {0.5f, 0.5f}, 100,
                                     {border, border, border, border});
        SceneObject* o = ImageBox("Sliced", canvas, c.x, c.y, c.x + c.width, c.y + c.height);
        auto* image = o->GetComponent<Image>();
        image->type = ImageType::Sliced;
        image->SetSprite(sprite);

        const std::optional<DecodedImage> shot = Screenshot();
        o->SetActive(false);
        ASSERT_TRUE(shot);
        // Pixels wholly inside the rectangle; rows counted from the bottom like the layer's y.
        const float x0 = c.x * c.scale, x1 = (c.x + c.width) * c.scale;
        const float y0 = c.y * c.scale, y1 = (c.y + c.height) * c.scale;
        const float edgesX[2] = {x0 + border * c.scale, x1 - border * c.scale};
        const float edgesY[2] = {y0 + border * c.scale, y1 - border * c.scale};
        int wrong = 0;
        std::ostringstream first;
        for (int py = static_cast<int>(std::ceil(y0)); py < static_cast<int>(std::floor(y1)); ++py)
            for (int px = static_cast<int>(std::ceil(x0)); px < static_cast<int>(std::floor(x1)); ++px) {
                const size_t at =
                    (static_cast<size_t>(shot->height - 1 - py) * static_cast<size_t>(shot->width) + static_cast<size_t>(px)) * 4;
                const Color32 got{shot->rgba[at], shot->rgba[at + 1], shot->rgba[at + 2], shot->rgba[at + 3]};
                if (got == fill) continue;
                if (wrong++ == 0) {
                    first << "pixel (" << px << ", " << py << " from the bottom) is " << int(got.r) << "," << int(got.g) << ","
                          << int(got.b) << "," << int(got.a) << "; slice edges at x " << edgesX[0] << ", " << edgesX[1]
                          << " and y " << edgesY[0] << ", " << edgesY[1] << "; rectangle x " << x0 << ".." << x1 << ", y " << y0
                          << ".." << y1;
                }
            }
        EXPECT_EQ(wrong, 0) << "pixels inside the image that are not its colour (fill 200,40,90,255); first: " << first.str();
    }
}

struct NativeCase {
    const char* what;
    ImageType type;
    int textureWidth, textureHeight;
    Rect spriteRect;  // texels
    Vector4 border;   // left, bottom, right, top
};

// Texel edges such as 7/23 of a texture come out of floating point a hair below 7 texels.
const NativeCase kNative[] = {
    {"simple", ImageType::Simple, 23, 22, {0, 0, 23, 22}, {0, 0, 0, 0}},
    {"sliced, whole texture", ImageType::Sliced, 23, 22, {0, 0, 23, 22}, {7, 13, 7, 4}},
    {"sliced, part of an atlas", ImageType::Sliced, 37, 29, {3, 2, 31, 23}, {4, 5, 6, 7}},
    {"sliced, wide borders", ImageType::Sliced, 29, 23, {0, 0, 29, 23}, {14, 11, 14, 11}},
};

// At its sprite's size a sliced image is the sprite, texel for texel: no slice starts its copy a
// texel early or late.
TEST_F(SlicedImagePixelsTest, AtNativeSizeEveryTexelLandsOnItsPixel) {
    for (const NativeCase& c : kNative) {
        SCOPED_TRACE(c.what);
        auto texture = std::make_shared<Texture2D>(c.textureWidth, c.textureHeight);
        auto texel = [](int x, int y) { return Color32{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 6), 128, 255}; };
        for (int y = 0; y < c.textureHeight; ++y)
            for (int x = 0; x < c.textureWidth; ++x) texture->SetPixel32(x, y, texel(x, y));
        texture->filterMode = FilterMode::Point;
        texture->Apply();
        const Rect& sr = c.spriteRect;
        SceneObject* o = ImageBox("Native", canvas, 100, 100, 100 + sr.width, 100 + sr.height);
        auto* image = o->GetComponent<Image>();
        image->type = c.type;
        image->SetSprite(Sprite::Create(texture, sr, {0.5f, 0.5f}, 100, c.border));

        const std::optional<DecodedImage> shot = Screenshot();
        o->SetActive(false);
        ASSERT_TRUE(shot);
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < static_cast<int>(sr.height); ++y)
            for (int x = 0; x < static_cast<int>(sr.width); ++x) {
                const int px = 100 + x, py = 100 + y;
                const size_t at =
                    (static_cast<size_t>(shot->height - 1 - py) * static_cast<size_t>(shot->width) + static_cast<size_t>(px)) * 4;
                const Color32 got{shot->rgba[at], shot->rgba[at + 1], shot->rgba[at + 2], shot->rgba[at + 3]};
                const int tx = static_cast<int>(sr.x) + x, ty = static_cast<int>(sr.y) + y;
                if (got == texel(tx, ty)) continue;
                if (wrong++ == 0)
                    first << "texel (" << tx << ", " << ty << ") shows texel (" << got.r / 6 << ", " << got.g / 6 << ")"
                          << (got.b == 128 ? "" : " or no texel at all");
            }
        EXPECT_EQ(wrong, 0) << "pixels that do not show their texel; first: " << first.str();
    }
}

}  // namespace
}  // namespace platform
