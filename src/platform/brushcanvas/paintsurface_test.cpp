/*
 * Checks that a mirrored line rendered on the dab team leaves exactly what one thread leaves.
 * Paint lays an unmirrored line and then a mirrored one on a fresh page, and hands back the
 * surface with the mirrored line's before-images and changed tiles. The test calls it once with
 * each DabThreads value per case and compares pixels, change lists and kept images tile by tile.
 */
#include "platform/brushcanvas/paintsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/brushcanvas/brushengine.h"
#include "platform/brushcanvas/brushline.h"
#include "platform/brushcanvas/brushpreset.h"

namespace platform {
namespace {

constexpr int kWidth = 2048, kHeight = 1448;

bool SameTile(const PaintSurface::Tile* a, const PaintSurface::Tile* b) {
    // A tile without pixels matches only another without pixels, so a missing tile and a painted
    // but fully transparent one count as different.
    if (!a || !b) return a == b;
    return std::memcmp(a->data(), b->data(), PaintSurface::kTileBytes) == 0;
}

// A page painted by one unmirrored line and then one mirrored line, with what the mirrored line's
// step kept and what it marked changed.
struct PaintedPage {
    // PaintSurface can be neither copied nor moved, so the page holds it by pointer and can itself
    // be returned from Paint.
    std::unique_ptr<PaintSurface> surface = std::make_unique<PaintSurface>(kWidth, kHeight);
    std::vector<PaintSurface::TileImage> step;
    std::vector<int> changed;
};

void Line(PaintSurface& surface, BrushKind kind, MirrorMode mirror, const std::vector<Vector2>& points) {
    BrushEngine engine;
    const BrushPreset& preset = PresetOf(kind);
    ASSERT_TRUE(engine.Configure(kind, {0.8f, 0.2f, 0.4f, 1}, preset.maxRadius));
    BrushLine line(engine, surface, preset.steadyPressure, preset.maxRadius, mirror);
    double time = 0;
    line.Begin(points.front(), time);
    // The first point comes again a sixtieth of a second after Begin, and the last again at End;
    // points must not be empty.
    for (Vector2 p : points) line.Continue(p, time += 1.0 / 60, EdgeCheck::On);
    line.End(points.back(), time + 1.0 / 60);
}

PaintedPage Paint(DabThreads threads, BrushKind kind, MirrorMode mirror) {
    PaintedPage page;
    // Taken up at BeginStep, so it has to come before the first one; the unmirrored line renders
    // on the calling thread either way.
    page.surface->SetDabThreads(threads);
    // Under the mirrored line, so that its step keeps painted tiles too.
    std::vector<Vector2> across, spiral;
    for (int i = 0; i <= 20; ++i) across.push_back({100.f + 92.f * static_cast<float>(i), 700.f});
    // From beside the centre, where the copies share tiles, out past the page's edge.
    for (int i = 0; i <= 60; ++i) {
        // The radius grows from 30 to 990 and passes the page's half height of 724 at i = 44
        // (734).
        const float a = 0.15f * static_cast<float>(i), r = 30.f + 16.f * static_cast<float>(i);
        spiral.push_back({kWidth / 2.f + r * std::cos(a), kHeight / 2.f + r * std::sin(a)});
    }
    page.surface->BeginStep();
    Line(*page.surface, BrushKind::PaintBrush, {}, across);
    page.surface->EndStep();
    // Empties the list of changed tiles, so that page.changed later holds those of the mirrored
    // line alone.
    page.surface->TakeChangedTiles();
    page.surface->BeginStep();
    Line(*page.surface, kind, mirror, spiral);
    page.step = page.surface->EndStep();
    page.changed = page.surface->TakeChangedTiles();
    // Sorted by tile index, so that the order in which tiles were recorded does not matter to the
    // comparison.
    std::sort(page.step.begin(), page.step.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    std::sort(page.changed.begin(), page.changed.end());
    return page;
}

TEST(PaintSurface, AMirroredLineOnTheDabTeamLeavesTheSameTilesUndoStepAndChangesAsOnOneThread) {
    const struct {
        BrushKind kind;
        MirrorMode mirror;
    } cases[] = {
        {BrushKind::Airbrush, {MirrorKind::Rotational, 8}},
        {BrushKind::PaintBrush, {MirrorKind::Snowflake, 5}},
        {BrushKind::Crayon, {MirrorKind::Both}},
        {BrushKind::Eraser, {MirrorKind::Rotational, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(BrushKindName(c.kind)) + " turned " + std::to_string(c.mirror.Copies()) + " ways");
        const PaintedPage team = Paint(DabThreads::Team, c.kind, c.mirror);
        const PaintedPage alone = Paint(DabThreads::Calling, c.kind, c.mirror);
        int painted = 0, different = 0;
        for (int i = 0; i < team.surface->TileCount(); ++i) {
            painted += team.surface->TileAt(i) != nullptr;
            different += !SameTile(team.surface->TileAt(i), alone.surface->TileAt(i));
        }
        EXPECT_GT(painted, 100) << "the copies reach across the page";
        EXPECT_EQ(different, 0) << "tiles whose pixels differ";
        EXPECT_EQ(team.changed, alone.changed);
        // Fatal, since the loop below indexes both steps with the same i.
        ASSERT_EQ(team.step.size(), alone.step.size());
        EXPECT_EQ(team.step.size(), team.changed.size()) << "every written tile kept once";
        for (size_t i = 0; i < team.step.size(); ++i) {
            EXPECT_EQ(team.step[i].index, alone.step[i].index);
            EXPECT_TRUE(SameTile(team.step[i].pixels.get(), alone.step[i].pixels.get()))
                << "the image tile " << team.step[i].index << " held before the line";
        }
    }
}

}  // namespace
}  // namespace platform
