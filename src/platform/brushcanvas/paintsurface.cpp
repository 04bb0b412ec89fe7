#include "platform/brushcanvas/paintsurface.h"

#include <mypaint-tiled-surface.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#if HUEBLOOM_THREADS
#include <omp.h>
#endif

#include "platform/render/texture.h"

namespace platform {

namespace {

// Requests for tiles outside the canvas (dabs that reach past its edge) get throw-away memory; a
// thread of libmypaint's pool may ask while another writes, so each thread has its own.
PaintSurface::Tile& ScratchTile() {
    thread_local PaintSurface::Tile scratch{};
    return scratch;
}

// One shared tile serves every read of unpainted or outside areas. RequestStart casts its const
// away, so it must go out for read-only requests alone.
const PaintSurface::Tile& EmptyTile() {
    static const PaintSurface::Tile empty{};
    return empty;
}

// A list of tile indices that libmypaint's tile threads append to at once: each index is claimed
// by one atomic step of a per-tile flag, then given a slot by one atomic step of the count, so a
// tile request never waits for another.
class TileList {
public:
    void Resize(size_t tiles) {
        flags_ = std::make_unique<std::atomic<uint8_t>[]>(tiles);
        slots_.assign(tiles, 0);
        count_ = 0;
    }
    // True the first time since the last Take.
    bool Add(int index) {
        if (flags_[static_cast<size_t>(index)].exchange(1, std::memory_order_relaxed)) return false;
        slots_[count_.fetch_add(1, std::memory_order_relaxed)] = index;
        return true;
    }
    std::vector<int> Take() {
        std::vector<int> out(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(count_.load()));
        for (int i : out) flags_[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
        count_ = 0;
        return out;
    }

private:
    std::unique_ptr<std::atomic<uint8_t>[]> flags_;
    std::vector<int> slots_;
    std::atomic<size_t> count_{0};
};

}  // namespace

struct PaintSurface::Impl {
    // libmypaint sees the first member; the callbacks find their way back through `owner`.
    struct Shim {
        MyPaintTiledSurface2 base;
        Impl* owner;
    } shim{};

    // Tile requests may come from libmypaint's tile threads, each tile from one thread in a set of
    // dabs; everything else here runs on the painting thread between those sets.
    PaintSurface* self = nullptr;
    std::vector<std::unique_ptr<Tile>> tiles;
    bool recording = false;
    TileList recorded;
    std::vector<std::unique_ptr<Tile>> before;  // by tile, for the tiles in `recorded`
    TileList changed;
    MirrorMode mirror;
    DabThreads dabThreads = DabThreads::Team;
    // Tiles for the tile threads to take: a thread of the team that allocates at all gets a heap of
    // its own, which keeps the memory its tiles leave when they are freed (by the history, much
    // later) from the rest of the app (20 to 25 MB more at the peak, measured). Stocked on the
    // painting thread before every set of mirrored dabs with half as many again as any set on this
    // page took, at least 64; a set that takes more makes the rest itself. Freed when the team stops.
    std::vector<std::unique_ptr<Tile>> spare;
    std::atomic<size_t> spareTaken{0};
    static constexpr size_t kFewestSpare = 64;
    size_t spareWanted = kFewestSpare;

    std::unique_ptr<Tile> NewTile() {
        const size_t i = spareTaken.fetch_add(1, std::memory_order_relaxed);
        return i < spare.size() ? std::move(spare[i]) : std::make_unique<Tile>();
    }
    void Restock() {
        const size_t taken = spareTaken.exchange(0);
        if (!shim.base.threadsafe_tile_requests) return;
        spareWanted = std::min(std::max(spareWanted, taken + taken / 2), 2 * tiles.size());
        std::erase(spare, nullptr);
        while (spare.size() < spareWanted) spare.push_back(std::make_unique<Tile>());
    }
    static void EndAtomic(MyPaintSurface2* surface, MyPaintRectangles* roi) {
        Impl* impl = reinterpret_cast<Shim*>(surface)->owner;
        impl->Restock();
        mypaint_tiled_surface2_end_atomic(&impl->shim.base, roi);
    }

    static void RequestStart(MyPaintTiledSurface2* surface, MyPaintTileRequest* request) {
        Impl* impl = reinterpret_cast<Shim*>(surface)->owner;
        PaintSurface& s = *impl->self;
        if (request->tx < 0 || request->ty < 0 || request->tx >= s.tilesX_ || request->ty >= s.tilesY_) {
            request->buffer = request->readonly ? const_cast<uint16_t*>(EmptyTile().data()) : ScratchTile().data();
            return;
        }
        const int index = request->ty * s.tilesX_ + request->tx;
        std::unique_ptr<Tile>& tile = impl->tiles[static_cast<size_t>(index)];
        if (request->readonly) {
            request->buffer = const_cast<uint16_t*>(tile ? tile->data() : EmptyTile().data());
            return;
        }
        if (impl->recording && impl->recorded.Add(index) && tile) {
            std::unique_ptr<Tile>& before = impl->before[static_cast<size_t>(index)];
            before = impl->NewTile();
            *before = *tile;
        }
        if (!tile) tile = impl->NewTile();
        impl->changed.Add(index);
        request->buffer = tile->data();
    }

    static void RequestEnd(MyPaintTiledSurface2*, MyPaintTileRequest*) {}

    // libmypaint renders a set of dabs' tiles on OpenMP threads only when the tile requests may
    // come from several threads at once, and then only for more than three tiles. A line without
    // a mirror touches too few tiles a frame for the team to pay.
    void ShareDabs() {
        shim.base.threadsafe_tile_requests = HUEBLOOM_THREADS && dabThreads == DabThreads::Team && mirror.On();
        if (!shim.base.threadsafe_tile_requests) spare.clear();
    }
};

PaintSurface::PaintSurface(int width, int height)
    : impl_(std::make_unique<Impl>()),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      tilesX_((width_ + kTileSize - 1) / kTileSize),
      tilesY_((height_ + kTileSize - 1) / kTileSize) {
    impl_->self = this;
    impl_->shim.owner = impl_.get();
    mypaint_tiled_surface2_init(&impl_->shim.base, &Impl::RequestStart, &Impl::RequestEnd);
    // Chained in front of libmypaint's own, as its surfaces' subclasses do.
    impl_->shim.base.parent.end_atomic_multi = &Impl::EndAtomic;
    const size_t n = static_cast<size_t>(TileCount());
    impl_->tiles.resize(n);
    impl_->recorded.Resize(n);
    impl_->before.resize(n);
    impl_->changed.Resize(n);
}

PaintSurface::~PaintSurface() { mypaint_tiled_surface2_destroy(&impl_->shim.base); }

MyPaintSurface2* PaintSurface::Surface() { return &impl_->shim.base.parent; }

void PaintSurface::SetMirror(const MirrorMode& mirror) {
    if (mirror == impl_->mirror) return;
    impl_->mirror = mirror;
    impl_->ShareDabs();
    MyPaintSymmetryType type = MYPAINT_SYMMETRY_TYPE_VERTICAL;
    switch (mirror.kind) {
        case MirrorKind::Off:
        case MirrorKind::Vertical: type = MYPAINT_SYMMETRY_TYPE_VERTICAL; break;
        case MirrorKind::Horizontal: type = MYPAINT_SYMMETRY_TYPE_HORIZONTAL; break;
        case MirrorKind::Both: type = MYPAINT_SYMMETRY_TYPE_VERTHORZ; break;
        case MirrorKind::Rotational: type = MYPAINT_SYMMETRY_TYPE_ROTATIONAL; break;
        case MirrorKind::Snowflake: type = MYPAINT_SYMMETRY_TYPE_SNOWFLAKE; break;
    }
    // libmypaint takes the change at the next begin_atomic, never in the middle of a set of dabs.
    mypaint_tiled_surface2_set_symmetry_state(&impl_->shim.base, mirror.On(), static_cast<float>(width_) * 0.5f,
                                              static_cast<float>(height_) * 0.5f, 0.f, type, mirror.Ways());
}

const MirrorMode& PaintSurface::Mirror() const { return impl_->mirror; }

void PaintSurface::SetDabThreads(DabThreads threads) {
    impl_->dabThreads = threads;
    impl_->ShareDabs();
}

PixelRect PaintSurface::TileRect(int index) const {
    // Tiles count along x first. On a 2048 x 1448 canvas there are 32 x 23 tiles; index 704 starts
    // at x 0, y 1408 and is clipped to 40 rows.
    const int x = (index % tilesX_) * kTileSize, y = (index / tilesX_) * kTileSize;
    return {x, y, std::min(kTileSize, width_ - x), std::min(kTileSize, height_ - y)};
}

void PaintSurface::BeginStep() {
#if HUEBLOOM_THREADS
    // The team size is a setting of the thread that starts the parallel work, so it is set by the
    // thread that paints; libmypaint itself would take a thread a core.
    if (impl_->dabThreads == DabThreads::Team) omp_set_num_threads(TeamSize());
#endif
    impl_->recording = true;
    for (int i : impl_->recorded.Take()) impl_->before[static_cast<size_t>(i)].reset();
}

std::vector<PaintSurface::TileImage> PaintSurface::EndStep() {
    impl_->recording = false;
    std::vector<TileImage> step;
    for (int i : impl_->recorded.Take()) step.push_back({i, std::move(impl_->before[static_cast<size_t>(i)])});
    return step;
}

void PaintSurface::SwapTiles(std::vector<TileImage>& images) {
    for (TileImage& image : images) {
        if (image.index < 0 || image.index >= TileCount()) continue;
        std::swap(impl_->tiles[static_cast<size_t>(image.index)], image.pixels);
        impl_->changed.Add(image.index);
    }
}

std::vector<PaintSurface::TileImage> PaintSurface::TakeAllTiles() {
    std::vector<TileImage> taken;
    for (int i = 0; i < TileCount(); ++i) {
        std::unique_ptr<Tile>& tile = impl_->tiles[static_cast<size_t>(i)];
        if (!tile) continue;
        taken.push_back({i, std::move(tile)});
        impl_->changed.Add(i);
    }
    return taken;
}

std::vector<int> PaintSurface::TakeChangedTiles() { return impl_->changed.Take(); }

void PaintSurface::MarkAllChanged() {
    for (int i = 0; i < TileCount(); ++i) impl_->changed.Add(i);
}

void PaintSurface::ComposeTiles(std::span<const int> tiles, Texture2D& target, Color32 paper, TexelMarking marking) const {
    if (target.width() != width_ || target.height() != height_ || tiles.empty()) return;
    // The texture's bookkeeping is not thread-safe: every changed tile is marked first (an empty
    // rectangle marks nothing), then the texels are written.
    std::span<uint8_t> raw = target.EditRawTextureRect({});
    if (marking == TexelMarking::Changed)
        for (int index : tiles) raw = target.EditRawTextureRect(TileRect(index));
#if HUEBLOOM_THREADS
    if (impl_->shim.base.threadsafe_tile_requests) {
        // On the OpenMP team that renders the mirrored dabs: its threads are awake while such a
        // line is painted, so a handful of tiles each pays.
        constexpr int kTilesPerTeamThread = 8;
        const int count = static_cast<int>(tiles.size());
        const int threads = std::min(TeamSize(), (count + kTilesPerTeamThread - 1) / kTilesPerTeamThread);
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
        for (int t = 0; t < count; ++t) ComposeTile(tiles[static_cast<size_t>(t)], raw.data(), paper);
        return;
    }
#endif
    // Otherwise on threads of their own for the large batches of an undo, a redo or a clear only.
    auto compose = [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) ComposeTile(tiles[t], raw.data(), paper);
    };
    constexpr size_t kTilesPerThread = 48;
    const size_t threads = std::min<size_t>(kComposeThreads, (tiles.size() + kTilesPerThread - 1) / kTilesPerThread);
    if (threads <= 1) {
        compose(0, tiles.size());
        return;
    }
    std::vector<std::thread> workers;
    const size_t share = (tiles.size() + threads - 1) / threads;
    for (size_t i = 1; i < threads; ++i) workers.emplace_back(compose, i * share, std::min(tiles.size(), (i + 1) * share));
    compose(0, std::min(tiles.size(), share));
    for (std::thread& w : workers) w.join();
}

std::vector<PixelRect> PaintSurface::TileRuns(std::span<const int> tiles) const {
    std::vector<int> sorted(tiles.begin(), tiles.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<PixelRect> runs;
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i + 1;
        while (end < sorted.size() && sorted[end] == sorted[end - 1] + 1 && sorted[end] % tilesX_ != 0) ++end;
        const PixelRect first = TileRect(sorted[i]), last = TileRect(sorted[end - 1]);
        runs.push_back({first.x, first.y, last.x + last.width - first.x, first.height});
        i = end;
    }
    return runs;
}

int PaintSurface::TeamSize() {
    static const int size = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kDabTeam);
    return size;
}

void PaintSurface::ComposeTile(int index, uint8_t* raw, Color32 paper) const {
    const uint32_t pr = paper.r, pg = paper.g, pb = paper.b;
    const PixelRect r = TileRect(index);
    const Tile* tile = impl_->tiles[static_cast<size_t>(index)].get();
    for (int y = 0; y < r.height; ++y) {
        uint8_t* out = raw + (static_cast<size_t>(r.y + y) * static_cast<size_t>(width_) + static_cast<size_t>(r.x)) * 4;
        if (!tile) {
            for (int x = 0; x < r.width; ++x, out += 4) {
                out[0] = paper.r;
                out[1] = paper.g;
                out[2] = paper.b;
                out[3] = 255;
            }
            continue;
        }
        const uint16_t* in = tile->data() + static_cast<size_t>(y) * kTileSize * 4;
        // Paint over paper needs no division: out = paint + (1 - alpha) * paper, in 1.15 fixed point.
        for (int x = 0; x < r.width; ++x, in += 4, out += 4) {
            // Capping alpha at kOne keeps the unsigned subtraction from wrapping. Half-covered red
            // (16384, 0, 0, alpha 16384) over white paper comes out as 255, 128, 128.
            const uint32_t rest = kOne - std::min<uint32_t>(in[3], kOne);
            out[0] = static_cast<uint8_t>((in[0] * 255u + rest * pr + kOne / 2) >> 15);
            out[1] = static_cast<uint8_t>((in[1] * 255u + rest * pg + kOne / 2) >> 15);
            out[2] = static_cast<uint8_t>((in[2] * 255u + rest * pb + kOne / 2) >> 15);
            out[3] = 255;
        }
    }
}

void PaintSurface::LoadComposed(std::span<const uint8_t> rgba, Color32 paper) {
    if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) return;
    std::vector<std::unique_ptr<Tile>> loaded(static_cast<size_t>(TileCount()));
    auto load = [&](int first, int last) {
        for (int index = first; index < last; ++index) {
            const PixelRect r = TileRect(index);
            std::unique_ptr<Tile> tile;
            for (int y = 0; y < r.height; ++y) {
                const uint8_t* in =
                    rgba.data() + (static_cast<size_t>(r.y + y) * static_cast<size_t>(width_) + static_cast<size_t>(r.x)) * 4;
                for (int x = 0; x < r.width; ++x, in += 4) {
                    if (in[0] == paper.r && in[1] == paper.g && in[2] == paper.b) continue;
                    if (!tile) tile = std::make_unique<Tile>();
                    uint16_t* out = tile->data() + (static_cast<size_t>(y) * kTileSize + static_cast<size_t>(x)) * 4;
                    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint16_t>((in[c] * kOne + 127) / 255);
                    out[3] = static_cast<uint16_t>(kOne);
                }
            }
            loaded[static_cast<size_t>(index)] = std::move(tile);
        }
    };
    // Opening a page converts every tile: spread over the compose threads.
    const int threads = static_cast<int>(kComposeThreads);
    const int share = (TileCount() + threads - 1) / threads;
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i) workers.emplace_back(load, i * share, std::min(TileCount(), (i + 1) * share));
    load(0, std::min(TileCount(), share));
    for (std::thread& w : workers) w.join();
    for (int index = 0; index < TileCount(); ++index) {
        impl_->tiles[static_cast<size_t>(index)] = std::move(loaded[static_cast<size_t>(index)]);
        impl_->changed.Add(index);
    }
}

bool PaintSurface::IsBlank() const {
    // Tests allocation, not pixels: a tile that was once written counts as paint even if it has
    // been erased to transparent since.
    return std::all_of(impl_->tiles.begin(), impl_->tiles.end(), [](const auto& t) { return !t; });
}

const PaintSurface::Tile* PaintSurface::TileAt(int index) const {
    // Null means either an index outside the grid or a tile without paint.
    if (index < 0 || index >= TileCount()) return nullptr;
    return impl_->tiles[static_cast<size_t>(index)].get();
}

}  // namespace platform
