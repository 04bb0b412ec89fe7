#include "platform/render/geometryclip.h"

#include <gtest/gtest.h>

#include <algorithm>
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

const GeometryClip kScreen{{0, 0, 100, 50}, 1};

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

// A page zoomed to ten times the screen comes out the size of the bounds: two triangles sharing a
// diagonal (which the backend copies as one rectangle), its texture coordinates where the big quad
// had them.
TEST(GeometryClipTest, AnUprightRectangleIsCutToTheBoundsWithItsTextureCoordinates) {
    std::vector<DrawVertex> v;
    std::vector<uint32_t> idx, out;
    AddQuad(v, idx, -450, -225, 550, 275, {10, 20, 30, 40});
    ClipTriangles(v, idx, kScreen, out);
    ASSERT_EQ(out.size(), 6u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (uint32_t i : out) {
        const DrawVertex& p = v[i];
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
        EXPECT_NEAR(p.uv.x, (p.position.x + 450) / 1000, 1e-5);
        EXPECT_NEAR(p.uv.y, (p.position.y + 225) / 500, 1e-5);
        EXPECT_EQ(p.color, (Color32{10, 20, 30, 40}));
    }
    EXPECT_EQ(x0, -1);
    EXPECT_EQ(x1, 101);
    EXPECT_EQ(y0, -1);
    EXPECT_EQ(y1, 51);
    int shared = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b) shared += out[a] == out[b] ? 1 : 0;
    EXPECT_EQ(shared, 2) << "the two triangles share a diagonal";
}

// A turned triangle across a corner of the bounds: every corner of the result lies within the grown
// bounds and carries the texture coordinate and colour the triangle had there.
TEST(GeometryClipTest, ATriangleAcrossTheBoundsIsCutWithItsCoordinatesAndColours) {
    std::vector<DrawVertex> v = {
        {{-60, -20}, {0, 0, 0, 255}, {0, 0}}, {{80, 140}, {200, 0, 0, 255}, {1, 0}}, {{130, -40}, {0, 200, 0, 255}, {0, 1}}};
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

// SDL refuses a whole batch for one texture coordinate a rounding step below 0 or above 1 (a zoomed
// pixel page then lost its painted cells): no cut leaves
// the coordinates its corners span, whichever way the texture runs.
TEST(GeometryClipTest, CutCornersKeepTheirTextureCoordinatesWithinTheOriginalOnes) {
    const GeometryClip tablet{{0, 0, 2048, 1536}, 1};
    int cut = 0;
    for (int i = 0; i < 400; ++i) {
        const float x0 = -1500.0f + static_cast<float>(i) * 3.731f, y0 = -900.0f + static_cast<float>(i) * 2.377f;
        const float x1 = x0 + 2837.3f + static_cast<float>(i % 97) * 13.1f, y1 = y0 + 2011.7f + static_cast<float>(i % 89) * 7.3f;
        for (bool flipped : {false, true}) {
            std::vector<DrawVertex> v;
            std::vector<uint32_t> idx, out;
            AddQuad(v, idx, x0, y0, x1, y1);
            if (flipped) {
                for (DrawVertex& d : v) d.uv = Vector2(1) - d.uv;  // a picture seen mirrored
            }
            ClipTriangles(v, idx, tablet, out);
            for (uint32_t k : out) {
                cut += k >= 4;
                ASSERT_GE(v[k].uv.x, 0.0f) << i;
                ASSERT_LE(v[k].uv.x, 1.0f) << i;
                ASSERT_GE(v[k].uv.y, 0.0f) << i;
                ASSERT_LE(v[k].uv.y, 1.0f) << i;
            }
        }
    }
    EXPECT_GT(cut, 0);
}

// A full-screen backdrop cut to a phone screen arrives whole, as one pair covering exactly the
// visible part with the matching texture coordinates (the backend copies it as one rectangle; SDL's
// software triangle path would misread a texture for triangles that large).
TEST(GeometryClipTest, ALargeCutRectangleArrivesAsOnePair) {
    const GeometryClip phone{{0, 0, 2400, 1080}, 1};
    std::vector<DrawVertex> v;
    std::vector<uint32_t> idx, out;
    AddQuad(v, idx, -300, -100, 2700, 1180);
    ClipTriangles(v, idx, phone, out);
    ASSERT_EQ(out.size(), 6u);
    double area = 0;
    for (size_t i = 0; i < out.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const DrawVertex& d = v[out[i + k]];
            // The texture coordinate follows the position across the original quad.
            EXPECT_NEAR(d.uv.x, (d.position.x + 300) / 3000, 1e-4);
            EXPECT_NEAR(d.uv.y, (d.position.y + 100) / 1280, 1e-4);
        }
        const DrawVertex &a = v[out[i]], &b = v[out[i + 1]], &c = v[out[i + 2]];
        area += std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                          (c.position.x - a.position.x) * (b.position.y - a.position.y)) /
                2;
    }
    EXPECT_NEAR(area, 2402.0 * 1082.0, 1.0);  // the screen and the clip's one-pixel slack around it
}

}  // namespace
}  // namespace platform
