/*
 * Checks the geometry of two ways of drawing a pixel grid: the mesh frames of UIGridRenderer and
 * the line objects of GridLine. The first test asks for the mesh directly with a given rectangle,
 * so no frame has to run. The second registers the components, sets the shared
 * GridSizeHolder::gridSize before creating its object, and then runs the app so that the lines get
 * built.
 */
#include "pixel/UIGridRenderer.h"

#include <gtest/gtest.h>

#include "pixel/GridLine.h"
#include "pixel/PixelTestSupport.h"
#include "platform/render/linerenderer.h"

namespace huebloom {
namespace {

TEST(UIGridRenderer, FourByFourOnAHundredUnitsBuildsSixteenHollowFrames) {
    auto app = testing::StartApp();
    platform::SceneObject* o = platform::CreateObject("Grid");
    o->AddRect().pivot = {0, 0};
    auto* grid = o->AddComponent<UIGridRenderer>();
    grid->gridSize = {4, 4};
    grid->thickness = -2;  // the frame width is the absolute thickness
    const platform::MeshBuilder& mesh = grid->UpdateMesh({0, 0, 100, 100});
    // 16 cells with 8 vertices each make 128, and 8 triangles each make 128 as well.
    ASSERT_EQ(128, mesh.VertexCount());
    ASSERT_EQ(128, mesh.TriangleCount());
    EXPECT_FLOAT_EQ(25, grid->cellWidth);
    // Cell 5 is (1, 1): outer corners at 25..50, inner ones 2 units in.
    const auto& v = mesh.Vertices();
    const platform::Vector3 expected[8] = {{25, 25, 0}, {25, 50, 0}, {50, 50, 0}, {50, 25, 0},
                                           {27, 27, 0}, {27, 48, 0}, {48, 48, 0}, {48, 27, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], v[static_cast<size_t>(5 * 8 + i)].position) << i;
    // A cell uses 8 * 3 = 24 indices, so cell 5 starts at 120; the first six are the left side of
    // its frame.
    const std::vector<uint32_t> firstTriangles(mesh.Indices().begin() + 5 * 24, mesh.Indices().begin() + 5 * 24 + 6);
    EXPECT_EQ((std::vector<uint32_t>{40, 41, 45, 45, 44, 40}), firstTriangles);
}

TEST(GridLine, LinesSpanTheQuadFromRightToLeftAndTopToBottom) {
    // The second case has unequal sides, so a mix-up of columns and rows would show.
    const struct { int w, h; } cases[] = {{16, 16}, {10, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        auto app = testing::StartApp();
        RegisterPixelComponents();
        GridSizeHolder::gridSize = {c.w, c.h};
        platform::SceneObject* o = platform::CreateObject("GridLines");
        auto* lines = o->AddComponent<GridLine>();
        lines->gridLine = "scenes/Pixel/GridLine";
        app->RunFor(0.25f);
        // A grid needs one more line than cells in each direction: 34 for 16 x 16 and 32 for 10 x
        // 20.
        ASSERT_EQ(c.w + c.h + 2, lines->lineCount);
        ASSERT_EQ(static_cast<size_t>(lines->lineCount), lines->gridLines.size());
        for (int j = 0; j < lines->lineCount; ++j) {
            auto* line = lines->gridLines[static_cast<size_t>(j)]->GetComponent<platform::LineRenderer>();
            ASSERT_EQ(2, line->positionCount());
            const platform::Vector3 a = line->GetPosition(0), b = line->GetPosition(1);
            EXPECT_FLOAT_EQ(-0.01f, a.z);
            if (j <= c.w) {
                const float x = 0.5f - static_cast<float>(j) / static_cast<float>(c.w);
                EXPECT_EQ(platform::Vector3(x, 0.5f, -0.01f), a);
                EXPECT_EQ(platform::Vector3(x, -0.5f, -0.01f), b);
            } else {
                const float y = 0.5f - static_cast<float>(j - c.w - 1) / static_cast<float>(c.h);
                EXPECT_EQ(platform::Vector3(0.5f, y, -0.01f), a);
                EXPECT_EQ(platform::Vector3(-0.5f, y, -0.01f), b);
            }
        }
        o->SetActive(false);
        app->Step();
        EXPECT_TRUE(lines->gridLines.empty()) << "the lines go when the object is disabled";
    }
}

}  // namespace
}  // namespace huebloom
