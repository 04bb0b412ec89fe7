// The brush canvas' paint layer: a grid of 64 x 64 tiles of 16-bit premultiplied RGBA (libmypaint's
// own tile format), handed to libmypaint as its second tiled surface (the one with every kind of
// symmetry: a mirrored dab lands on each of its places in the same set of dabs), with the before-images of every tile
// a step writes (for undo), the list of tiles changed since the display last looked, and the
// conversion of tiles to 8-bit RGBA with the paper under the paint. Tiles never painted hold no
// memory. It draws no dabs itself (brushengine.h) and keeps no history (undohistory.h). libmypaint
// renders a set of dabs' tiles on a small OpenMP team where threads exist; tile requests take no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/brushcanvas/mirrormode.h"
#include "platform/core/types.h"
#include "platform/render/texture.h"

struct MyPaintSurface2;

namespace platform {

// Who renders a set of mirrored dabs' tiles: a small team of threads, each tile on one of them (the
// pixels are the same either way), or only the thread that paints.
enum class DabThreads { Team, Calling };

class PaintSurface {
public:
    static constexpr int kTileSize = 64;
    static constexpr size_t kTileValues = size_t{kTileSize} * kTileSize * 4;
    static constexpr size_t kTileBytes = kTileValues * sizeof(uint16_t);
    // Full coverage in libmypaint's fixed-point channels.
    static constexpr uint32_t kOne = 1u << 15;
    using Tile = std::array<uint16_t, kTileValues>;

    // One tile's pixels at some moment; no pixels means fully transparent.
    struct TileImage {
        int index = 0;
        std::unique_ptr<Tile> pixels;
    };

    PaintSurface(int width, int height);
    ~PaintSurface();
    PaintSurface(const PaintSurface&) = delete;
    PaintSurface& operator=(const PaintSurface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int TilesX() const { return tilesX_; }
    int TilesY() const { return tilesY_; }
    int TileCount() const { return tilesX_ * tilesY_; }
    // The texels of the canvas that a tile covers (clipped to the canvas).
    PixelRect TileRect(int index) const;

    // The surface libmypaint paints on.
    MyPaintSurface2* Surface();
    // Every dab from the next set of dabs on lands at its mirrored places about the canvas centre too.
    void SetMirror(const MirrorMode& mirror);
    const MirrorMode& Mirror() const;
    // Takes effect at the next line (BeginStep), on the thread that paints it; the browser build
    // always renders on the calling thread, and lines without a mirror do everywhere.
    void SetDabThreads(DabThreads threads);

    // Between these, the first write to each tile keeps a copy of what it held before.
    void BeginStep();
    std::vector<TileImage> EndStep();

    // Puts the images into the surface and leaves the surface's former tiles in their place, so
    // that the same call undoes and redoes a step.
    void SwapTiles(std::vector<TileImage>& images);
    // Empties the surface; the former tiles are returned.
    std::vector<TileImage> TakeAllTiles();

    // Tiles changed since the last call, each once.
    std::vector<int> TakeChangedTiles();
    void MarkAllChanged();

    // Writes the paint of `tiles` over the paper into the texture (canvas size, rows from the
    // bottom), on the dab team for more than a few tiles; only those tiles' texels count as
    // changed, or none (TexelMarking::ByCaller) for a caller that uploads them piece by piece.
    enum class TexelMarking { Changed, ByCaller };
    void ComposeTiles(std::span<const int> tiles, Texture2D& target, Color32 paper,
                      TexelMarking marking = TexelMarking::Changed) const;
    // The texels of `tiles` as rectangles of tiles side by side in a row, row by row.
    std::vector<PixelRect> TileRuns(std::span<const int> tiles) const;
    // The paint of a picture composed over `paper` (canvas size, RGBA, rows from the bottom): paper
    // texels stay transparent, every other texel becomes opaque paint.
    void LoadComposed(std::span<const uint8_t> rgba, Color32 paper);

    bool IsBlank() const;
    const Tile* TileAt(int index) const;

private:
#if !HUEBLOOM_THREADS
    static constexpr size_t kComposeThreads = 1;  // the browser build has no threads
#else
    static constexpr size_t kComposeThreads = 4;
#endif
    // The team that renders dabs and converts a frame's tiles: more threads only wait on each other
    // for the few dozen tiles of a painting frame.
    static constexpr int kDabTeam = 4;
    static int TeamSize();
    void ComposeTile(int index, uint8_t* raw, Color32 paper) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_, tilesX_, tilesY_;
};

}  // namespace platform
