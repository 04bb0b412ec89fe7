#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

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
        if (std::abs(v.uv.x - v.position.x / 100) > 1e-4f || std::abs(v.uv.y - v.position.y / 100) > 1e-4f) e.uvFollowsPosition = false;
    }
    return e;
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;                  // of 10 000
    float x0, y0, x1, y1;        // bounds of the filled part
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
        what << "method " << static_cast<int>(c.method) << " origin " << c.origin << (c.clockwise ? " cw" : " ccw") << " amount " << c.amount;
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

}  // namespace
}  // namespace platform
