#include "platform/render/geometryclip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// A quad from (x0, y0) to (x1, y1) with texture coordinates 0..1 across it, as DrawList::AddQuad
// lays one out.
void AddQuad(std::vector<DrawVertex>& v, std::vector<uint32_t>& idx, float x0, float y0, float x1, float y1, Color32 c = {}) {
    const uint32_t b = static_cast<uint32_t>(v.size());
    v.push_back({{x0, y0}, c, {0, 0}});
    v.push_back({{x0, y1}, c, {0, 1}});
    v.push_back({{x1, y1}, c, {1, 1}});
    v.push_back({{x1, y0}, c, {1, 0}});
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

const GeometryClip kScreen{{0, 0, 100, 50}, 1, {0, 0}};

TEST(GeometryClipTest, TrianglesInsideStayAsTheyAreAndThoseOutsideGo) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        size_t indicesOut;
        bool needsClip;
    };
    const Case cases[] = {
        {"inside", 10, 10, 40, 40, 6, false},
        {"within the slack of the edge", -0.5f, 0, 100.5f, 50, 6, false},
        {"left of the bounds", -80, 10, -2, 40, 0, true},
        {"above the bounds", 10, 60, 40, 90, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<DrawVertex> v;
        std::vector<uint32_t> idx, out;
        AddQuad(v, idx, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(NeedsClip(v, idx, kScreen), c.needsClip) << c.what;
        ClipTriangles(v, idx, kScreen, out);
        EXPECT_EQ(out.size(), c.indicesOut) << c.what;
        EXPECT_EQ(v.size(), 4u) << c.what << ": no corner is added";
        if (c.indicesOut == 6) {
            EXPECT_EQ(out, idx) << c.what;
        }
    }
}

// A page zoomed to ten times the screen comes out as one rectangle the size of the bounds, still two
// triangles sharing a diagonal, its texture coordinates where the big quad had them.
TEST(GeometryClipTest, AnUprightRectangleIsCutToTheBoundsWithItsTextureCoordinates) {
    std::vector<DrawVertex> v;
    std::vector<uint32_t> idx, out;
    AddQuad(v, idx, -450, -225, 550, 275, {10, 20, 30, 40});
    ClipTriangles(v, idx, kScreen, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], out[3]);
    EXPECT_EQ(out[2], out[4]);
    for (uint32_t i : out) {
        const DrawVertex& p = v[i];
        EXPECT_TRUE(p.position.x == -1 || p.position.x == 101) << p.position.x;
        EXPECT_TRUE(p.position.y == -1 || p.position.y == 51) << p.position.y;
        EXPECT_NEAR(p.uv.x, (p.position.x + 450) / 1000, 1e-5);
        EXPECT_NEAR(p.uv.y, (p.position.y + 225) / 500, 1e-5);
        EXPECT_EQ(p.color, (Color32{10, 20, 30, 40}));
    }
}

// With a texture of 100 x 50 texels (10 screen pixels each) the cut edges move outward onto whole
// texels, and the texture coordinates stay with the positions.
TEST(GeometryClipTest, CutEdgesOfATexturedRectangleLandOnWholeTexels) {
    std::vector<DrawVertex> v;
    std::vector<uint32_t> idx, out;
    AddQuad(v, idx, -455, -223, 545, 277);
    GeometryClip clip = kScreen;
    clip.texelGrid = {100, 50};
    ClipTriangles(v, idx, clip, out);
    ASSERT_EQ(out.size(), 6u);
    for (uint32_t i : out) {
        const DrawVertex& p = v[i];
        const float tu = p.uv.x * 100, tv = p.uv.y * 50;
        EXPECT_NEAR(tu, std::round(tu), 1e-3);
        EXPECT_NEAR(tv, std::round(tv), 1e-3);
        EXPECT_NEAR(p.uv.x, (p.position.x + 455) / 1000, 1e-5);
        EXPECT_NEAR(p.uv.y, (p.position.y + 223) / 500, 1e-5);
        // Outward: the cut covers at least the grown bounds, by less than a texel more.
        EXPECT_TRUE((p.position.x <= -1 && p.position.x > -11) || (p.position.x >= 101 && p.position.x < 111)) << p.position.x;
        EXPECT_TRUE((p.position.y <= -1 && p.position.y > -11) || (p.position.y >= 51 && p.position.y < 61)) << p.position.y;
    }
}

// A turned triangle across a corner of the bounds: every corner of the result lies within the grown
// bounds and carries the texture coordinate and colour the triangle had there.
TEST(GeometryClipTest, ATriangleAcrossTheBoundsIsCutWithItsCoordinatesAndColours) {
    std::vector<DrawVertex> v = {{{-60, -20}, {0, 0, 0, 255}, {0, 0}},
                                 {{80, 140}, {200, 0, 0, 255}, {1, 0}},
                                 {{130, -40}, {0, 200, 0, 255}, {0, 1}}};
    std::vector<uint32_t> idx = {0, 1, 2}, out;
    ClipTriangles(v, idx, kScreen, out);
    ASSERT_GE(out.size(), 3u);
    ASSERT_EQ(out.size() % 3, 0u);
    // Barycentric coordinates of a point in the original triangle.
    auto weights = [&](Vector2 p) {
        const Vector2 a = v[0].position, b = v[1].position, c = v[2].position;
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        const float wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
        const float wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
        return glm::vec3(wa, wb, 1 - wa - wb);
    };
    for (uint32_t i : out) {
        const DrawVertex& p = v[i];
        EXPECT_GE(p.position.x, -1.001f);
        EXPECT_LE(p.position.x, 101.001f);
        EXPECT_GE(p.position.y, -1.001f);
        EXPECT_LE(p.position.y, 51.001f);
        const glm::vec3 w = weights(p.position);
        EXPECT_NEAR(p.uv.x, w.y, 1e-4);
        EXPECT_NEAR(p.uv.y, w.z, 1e-4);
        EXPECT_NEAR(p.color.r, 200 * w.y, 1.0);
        EXPECT_NEAR(p.color.g, 200 * w.z, 1.0);
    }
}

}  // namespace
}  // namespace platform
