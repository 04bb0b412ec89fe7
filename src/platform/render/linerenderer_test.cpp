/*
 * Checks a line's triangles in two stages: as Tessellate returns them in world space, and as Draw
 * and DrawSegments put them into a DrawList in screen pixels. Expected values are worked out by
 * hand from small lines, using the vertex layout of two side vertices per point, then the start
 * cap, then the end cap. The fixture makes each line on its own object, and a test changes the
 * line or the view and reads the result again. The drawing tests compare areas, boxes and triangle
 * sets, since long segments are split and their triangle count depends on the piece length.
 */
#include "platform/render/linerenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {
namespace {

class LineRendererTest : public ::testing::Test {
protected:
    // The caller gets a plain pointer and must not delete it: the component belongs to the object
    // it was added to. Each call makes a new object, so a loop can build several lines in one
    // test.
    LineRenderer* MakeLine(std::vector<Vector3> points, int caps = 0, float w0 = 1, float w1 = 1) {
        SceneObject* o = CreateObject("Line");
        auto* l = o->AddComponent<LineRenderer>();
        l->positions = std::move(points);
        l->numCapVertices = caps;
        l->SetWidth(w0, w1);
        return l;
    }
    // Distance between the left (2i) and right (2i + 1) vertex of section i. This equals the
    // line's width only where the line runs straight or ends; at a mitered corner it is longer,
    // for example sqrt(2) times the width at a right angle.
    static float SectionWidth(const LineRenderer::Tessellation& t, int i) {
        return glm::length(t.vertices[2 * i].position - t.vertices[2 * i + 1].position);
    }
    SceneRuntime runtime;
};

// The single point with 8 cap vertices shows that caps are not made without a segment. The last
// case asks for 200 cap vertices and gets the limit of 90: two caps of 1 + 90 vertices add 182,
// and two fans of 90 + 1 triangles add 182 as well.
TEST_F(LineRendererTest, VertexAndTriangleCounts) {
    struct Case {
        int points;
        int caps;
        size_t vertices;
        size_t triangles;
    };
    // Body: 2 vertices per point, 2 triangles per segment; each cap: centre + arc vertices, fanned
    // into caps + 1 triangles.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 8, 0, 0},
        {2, 0, 4, 2},
        {5, 0, 10, 8},
        {2, 8, 4 + 18, 2 + 18},
        {3, 1, 6 + 4, 4 + 4},
        {2, 200, 4 + 182, 2 + 182},
    };
    for (const Case& c : cases) {
        std::vector<Vector3> pts;
        // y alternates between 0 and 1, so lines of three or more points have real corners.
        for (int i = 0; i < c.points; ++i) pts.push_back({static_cast<float>(i), static_cast<float>(i % 2), 0});
        auto& t = MakeLine(pts, c.caps)->Tessellate();
        EXPECT_EQ(t.vertices.size(), c.vertices) << c.points << " points, " << c.caps << " cap vertices";
        EXPECT_EQ(t.indices.size() / 3, c.triangles) << c.points << " points, " << c.caps << " cap vertices";
        for (uint32_t i : t.indices) ASSERT_LT(i, t.vertices.size());
    }
}

TEST_F(LineRendererTest, WidthAndColourRunAlongTheLength) {
    // Points at 0, 1 and 4 along x: the middle point is a quarter of the way.
    LineRenderer* l = MakeLine({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 0, 2.0f, 0.4f);
    l->SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
    const auto& t = l->Tessellate();
    // The width follows distance, not point index: at 1 of 4 units it is 2.0 - 1.6 * 0.25 = 1.6,
    // where counting points would give 1.2.
    const float expected[] = {2.0f, 2.0f + (0.4f - 2.0f) * 0.25f, 0.4f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(SectionWidth(t, i), expected[i], 1e-5f) << "section " << i;
    EXPECT_EQ(t.vertices[2].color, Color32::From(Color::Lerp({1, 0, 0, 1}, {0, 0, 1, 0}, 0.25f)));
    EXPECT_EQ(t.vertices[4].color, (Color32{0, 0, 255, 0}));
    // Left of the direction of travel (+x) is +y.
    EXPECT_NEAR(t.vertices[0].position.y, 1.0f, 1e-6f);
    EXPECT_NEAR(t.vertices[1].position.y, -1.0f, 1e-6f);
}

// Travel turns from +x to +y, so the left side turns from +y to -x. Both side lines, y = 0.5 and x
// = 1.5, must pass through the corner's left vertex, which puts it at (1.5, 0.5).
TEST_F(LineRendererTest, CornersKeepTheSegmentsWidth) {
    const auto& t = MakeLine({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 0, 1, 1)->Tessellate();
    // The miter at the right angle lies on the diagonal, sqrt(2) * half width from the corner.
    EXPECT_NEAR(glm::length(t.vertices[2].position - Vector3(2, 0, 0)), std::sqrt(2.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(t.vertices[2].position.x, 1.5f, 1e-5f);
    EXPECT_NEAR(t.vertices[2].position.y, 0.5f, 1e-5f);
}

TEST_F(LineRendererTest, RoundCapsLieOnTheHalfCircleBeyondEachEnd) {
    const int caps = 7;
    const auto& t = MakeLine({{0, 0, 0}, {3, 0, 0}}, caps, 1.0f, 1.0f)->Tessellate();
    // The two points take vertices 0 to 3, so the start centre is 4. Its 7 arc vertices are 5 to
    // 11, which makes the end centre 12.
    const size_t startCentre = 4, endCentre = 4 + caps + 1;
    EXPECT_EQ(t.vertices[startCentre].position, Vector3(0, 0, 0));
    EXPECT_EQ(t.vertices[endCentre].position, Vector3(3, 0, 0));
    for (int k = 1; k <= caps; ++k) {
        Vector3 a = t.vertices[startCentre + k].position, b = t.vertices[endCentre + k].position;
        EXPECT_NEAR(glm::length(a), 0.5f, 1e-5f) << "start arc vertex " << k;
        // The comparison can be strict because the arc vertices exclude the body's own side
        // vertices, which lie exactly at x = 0.
        EXPECT_LT(a.x, 0.0f) << "start arc vertex " << k << " must lie behind the start";
        EXPECT_NEAR(glm::length(b - Vector3(3, 0, 0)), 0.5f, 1e-5f) << "end arc vertex " << k;
        EXPECT_GT(b.x, 3.0f) << "end arc vertex " << k << " must lie beyond the end";
    }
}

// The first line has no length at all, so neither a direction nor a fraction of the length can be
// had by plain division. The second has empty segments at both ends, where the caps need a
// direction.
TEST_F(LineRendererTest, RepeatedPointsGiveFiniteGeometry) {
    // A stroke held still stores the same point twice; a drip starts as two equal points.
    for (auto pts :
         {std::vector<Vector3>{{1, 1, 0}, {1, 1, 0}}, std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}}) {
        const auto& t = MakeLine(pts, 4, 0.5f, 0.5f)->Tessellate();
        for (const auto& v : t.vertices)
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << pts.size() << " points";
        // The width must survive too: collapsing the section to a point would also be finite.
        EXPECT_NEAR(SectionWidth(t, 0), 0.5f, 1e-5f);
    }
}

// Fields are public and written directly, so a change can be noticed only by comparing the inputs
// when Tessellate is called. The counter tells a rebuild from a reuse.
TEST_F(LineRendererTest, RebuiltOnlyWhenSomethingChanged) {
    LineRenderer* l = MakeLine({{0, 0, 0}, {1, 0, 0}});
    l->Tessellate();
    l->Tessellate();
    EXPECT_EQ(l->TessellationCount(), 1);
    l->SetPosition(1, {2, 0, 0});
    l->Tessellate();
    EXPECT_EQ(l->TessellationCount(), 2);
    l->endWidth = 0.5f;
    l->Tessellate();
    EXPECT_EQ(l->TessellationCount(), 3);

    // In local space, moving the object moves the line.
    l->useWorldSpace = false;
    // Switching the space is itself a changed input, so it costs one rebuild before the object has
    // moved.
    l->Tessellate();
    EXPECT_EQ(l->TessellationCount(), 4);
    l->GetTransform().localPosition = {10, 0, 0};
    const auto& t = l->Tessellate();
    EXPECT_EQ(l->TessellationCount(), 5);
    EXPECT_NEAR(t.vertices[0].position.x, 10.0f, 1e-5f);
    l->Tessellate();
    EXPECT_EQ(l->TessellationCount(), 5);
}

TEST_F(LineRendererTest, PositionOutsideTheCountIsIgnoredWithAWarning) {
    // Must exist before the call below, so that the warning is captured.
    LogCapture log;
    LineRenderer* l = MakeLine({{0, 0, 0}});
    // Index 1 is the first one past a one-point line; the call must neither grow the line nor
    // touch point 0.
    l->SetPosition(1, {5, 5, 5});
    EXPECT_EQ(l->positionCount(), 1);
    EXPECT_EQ(l->GetPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// The software renderer pays for each triangle's bounding box: a long diagonal must reach the draw
// list as short pieces that still cover the whole segment.
TEST_F(LineRendererTest, LongSegmentsAreDrawnInShortPieces) {
    // Unsplit, each of the two triangles would have a box of about 500 by 500 pixels for a line
    // that covers only some 3500 pixels.
    LineRenderer* l = MakeLine({{0, 0, 0}, {10, 10, 0}}, 0, 0.1f, 0.1f);
    CameraView view;
    view.pixelRect = {0, 0, 1280, 720};
    view.pixelsPerUnit = 50;  // the diagonal is about 700 px long, 5 px wide
    view.position = {5, 5, -10};
    DrawList list;
    l->Draw(view, list);
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    const float piece = LineRenderer::PieceLength();
    ASSERT_GT(list.TriangleCount(), 2u);
    float covered = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        Vector2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        // The 5 extra pixels allow for the line's width, which adds to the box of a slanted piece.
        EXPECT_LE(hi.x - lo.x, piece + 5) << "triangle " << i / 3;
        EXPECT_LE(hi.y - lo.y, piece + 5) << "triangle " << i / 3;
        // Half the absolute cross product is the triangle's area, whatever its winding. A gap
        // between pieces would lower the sum and an overlap would raise it.
        covered += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    const float length = std::sqrt(200.0f) * 50, width = 0.1f * 50;
    EXPECT_NEAR(covered, length * width, length * width * 1e-3f);
    EXPECT_EQ(list.Batches().size(), 1u);
}

TEST_F(LineRendererTest, CapsUnderAPixelAreLeftOutOfTheDrawList) {
    // 72 px per unit: the start is 36 px wide, the end a third of a pixel.
    LineRenderer* l = MakeLine({{0, 0, 0}, {0, -0.5f, 0}}, 6, 0.5f, 0.005f);
    CameraView view;
    view.pixelRect = {0, 0, 1280, 720};
    view.pixelsPerUnit = 72;
    DrawList list;
    l->Draw(view, list);
    // The body is axis-aligned, so it is not split and gives exactly 2 triangles; 6 arc vertices
    // make a cap of 7.
    EXPECT_EQ(list.TriangleCount(), 2u + 7u) << "body and the start cap only";
    EXPECT_EQ(l->Tessellate().indices.size() / 3, 2u + 2 * 7u) << "the tessellation keeps both caps";
}

TEST_F(LineRendererTest, LinesOutsideTheViewportAreSkipped) {
    LineRenderer* l = MakeLine({{100, 100, 0}, {101, 100, 0}});
    CameraView view;
    view.pixelRect = {0, 0, 1280, 720};
    view.pixelsPerUnit = 72;
    DrawList list;
    l->Draw(view, list);
    EXPECT_EQ(list.TriangleCount(), 0u);
}

// A line drawn a run of segments at a time (into a cached layer, say) must cover what it covers
// drawn whole: the same triangles, each exactly once, caps and long-segment pieces included.
TEST_F(LineRendererTest, ALineDrawnInRunsGivesTheTrianglesOfTheWholeLine) {
    // Seven points make six segments. Segment 2, from (-3, 0.1) to (2, 3), is the long diagonal,
    // about 416 pixels.
    LineRenderer* l = MakeLine(
        {{-4, 0, 0}, {-3.5f, 0.2f, 0}, {-3, 0.1f, 0}, {2, 3, 0}, {2.4f, 2.5f, 0}, {3, 2.6f, 0}, {3.5f, 2, 0}}, 8, 0.3f, 0.3f);
    CameraView view;
    view.pixelRect = {0, 0, 1280, 720};
    view.pixelsPerUnit = 72;
    using Triangle = std::array<std::pair<int, int>, 3>;
    // Makes draw lists comparable whatever order they were filled in: corners are sorted within a
    // triangle, then the triangles. Rounding to thousandths of a pixel absorbs small float
    // differences. Duplicates stay in the list, so a triangle drawn twice shows up.
    auto triangles = [](const DrawList& list) {
        std::vector<Triangle> out;
        const auto& v = list.Vertices();
        const auto& idx = list.Indices();
        for (size_t i = 0; i < idx.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k) {
                const Vector2 p = v[idx[i + static_cast<size_t>(k)]].position;
                t[static_cast<size_t>(k)] = {static_cast<int>(std::lround(p.x * 1000)),
                                             static_cast<int>(std::lround(p.y * 1000))};
            }
            std::sort(t.begin(), t.end());
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    DrawList whole;
    l->Draw(view, whole);
    // Unsplit, the line would have 6 * 2 body and 2 * 9 cap triangles, 30 in all. Without more
    // than that, the cases below would not exercise the pieces.
    ASSERT_GT(whole.TriangleCount(), 6u * 2 + 2 * 9) << "the long segment is drawn in pieces";

    struct Case {
        const char* name;
        std::function<void(DrawList&)> draw;
    };
    const Case cases[] = {
        {"two runs",
         [&](DrawList& d) {
             l->DrawSegments(view, d, 0, 2, LineCaps::Start);
             l->DrawSegments(view, d, 2, 6, LineCaps::End);
         }},
        {"caps on their own",
         [&](DrawList& d) {
             // The range [0, 0) is empty, so this call adds the caps alone.
             l->DrawSegments(view, d, 0, 0, LineCaps::Both);
             l->DrawSegments(view, d, 0, 6, LineCaps::None);
         }},
        {"hidden middle drawn apart",
         [&](DrawList& d) {
             // Takes a first index and a count, hiding segments 2, 3 and 4, while DrawSegments
             // takes an exclusive end, hence 5 below.
             l->SetHiddenSegments(2, 3);
             l->Draw(view, d);
             l->DrawSegments(view, d, 2, 5, LineCaps::None);
             // The hidden range stays on the line, which the cases share, so it is reset for
             // whatever draws next.
             l->SetHiddenSegments(0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList runs;
        c.draw(runs);
        EXPECT_EQ(triangles(runs), triangles(whole));
    }
}

}  // namespace
}  // namespace platform
