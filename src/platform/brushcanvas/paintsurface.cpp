#include "platform/brushcanvas/paintsurface.h"

#include <mypaint-tiled-surface.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/render/texture.h"

namespace platform {

namespace {

// Requests for tiles outside the canvas (dabs that reach past its edge) get throw-away memory; a
// thread of libmypaint's pool may ask while another writes, so each thread has its own.
PaintSurface::Tile& ScratchTile() {
    thread_local PaintSurface::Tile scratch{};
    return scratch;
}

const PaintSurface::Tile& EmptyTile() {
    static const PaintSurface::Tile empty{};
    return empty;
}

}  // namespace

struct PaintSurface::Impl {
    // libmypaint sees the first member; the callbacks find their way back through `owner`.
    struct Shim {
        MyPaintTiledSurface2 base;
        Impl* owner;
    } shim{};

    PaintSurface* self = nullptr;
    std::vector<std::unique_ptr<Tile>> tiles;
    std::mutex mutex;  // guards the bookkeeping below when libmypaint threads its tile requests
    bool recording = false;
    std::vector<uint8_t> recorded;
    std::vector<TileImage> before;
    std::vector<uint8_t> changed;
    std::vector<int> changedList;
    MirrorMode mirror;

    void MarkChanged(int index) {
        if (!changed[static_cast<size_t>(index)]) {
            changed[static_cast<size_t>(index)] = 1;
            changedList.push_back(index);
        }
    }

    static void RequestStart(MyPaintTiledSurface2* surface, MyPaintTileRequest* request) {
        Impl* impl = reinterpret_cast<Shim*>(surface)->owner;
        PaintSurface& s = *impl->self;
        if (request->tx < 0 || request->ty < 0 || request->tx >= s.tilesX_ || request->ty >= s.tilesY_) {
            request->buffer = request->readonly ? const_cast<uint16_t*>(EmptyTile().data()) : ScratchTile().data();
            return;
        }
        const int index = request->ty * s.tilesX_ + request->tx;
        std::lock_guard lock(impl->mutex);
        std::unique_ptr<Tile>& tile = impl->tiles[static_cast<size_t>(index)];
        if (request->readonly) {
            request->buffer = const_cast<uint16_t*>(tile ? tile->data() : EmptyTile().data());
            return;
        }
        if (impl->recording && !impl->recorded[static_cast<size_t>(index)]) {
            impl->recorded[static_cast<size_t>(index)] = 1;
            impl->before.push_back({index, tile ? std::make_unique<Tile>(*tile) : nullptr});
        }
        if (!tile) tile = std::make_unique<Tile>();
        impl->MarkChanged(index);
        request->buffer = tile->data();
    }

    static void RequestEnd(MyPaintTiledSurface2*, MyPaintTileRequest*) {}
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
    const size_t n = static_cast<size_t>(TileCount());
    impl_->tiles.resize(n);
    impl_->recorded.assign(n, 0);
    impl_->changed.assign(n, 0);
}

PaintSurface::~PaintSurface() { mypaint_tiled_surface2_destroy(&impl_->shim.base); }

MyPaintSurface2* PaintSurface::Surface() { return &impl_->shim.base.parent; }

void PaintSurface::SetMirror(const MirrorMode& mirror) {
    if (mirror == impl_->mirror) return;
    impl_->mirror = mirror;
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

PixelRect PaintSurface::TileRect(int index) const {
    const int x = (index % tilesX_) * kTileSize, y = (index / tilesX_) * kTileSize;
    return {x, y, std::min(kTileSize, width_ - x), std::min(kTileSize, height_ - y)};
}

void PaintSurface::BeginStep() {
    std::lock_guard lock(impl_->mutex);
    impl_->recording = true;
    impl_->before.clear();
    std::fill(impl_->recorded.begin(), impl_->recorded.end(), 0);
}

std::vector<PaintSurface::TileImage> PaintSurface::EndStep() {
    std::lock_guard lock(impl_->mutex);
    impl_->recording = false;
    return std::move(impl_->before);
}

void PaintSurface::SwapTiles(std::vector<TileImage>& images) {
    std::lock_guard lock(impl_->mutex);
    for (TileImage& image : images) {
        if (image.index < 0 || image.index >= TileCount()) continue;
        std::swap(impl_->tiles[static_cast<size_t>(image.index)], image.pixels);
        impl_->MarkChanged(image.index);
    }
}

std::vector<PaintSurface::TileImage> PaintSurface::TakeAllTiles() {
    std::lock_guard lock(impl_->mutex);
    std::vector<TileImage> taken;
    for (int i = 0; i < TileCount(); ++i) {
        std::unique_ptr<Tile>& tile = impl_->tiles[static_cast<size_t>(i)];
        if (!tile) continue;
        taken.push_back({i, std::move(tile)});
        impl_->MarkChanged(i);
    }
    return taken;
}

std::vector<int> PaintSurface::TakeChangedTiles() {
    std::lock_guard lock(impl_->mutex);
    std::vector<int> out = std::move(impl_->changedList);
    impl_->changedList.clear();
    for (int i : out) impl_->changed[static_cast<size_t>(i)] = 0;
    return out;
}

void PaintSurface::MarkAllChanged() {
    std::lock_guard lock(impl_->mutex);
    for (int i = 0; i < TileCount(); ++i) impl_->MarkChanged(i);
}

void PaintSurface::ComposeTiles(std::span<const int> tiles, Texture2D& target, Color32 paper) const {
    if (target.width() != width_ || target.height() != height_ || tiles.empty()) return;
    // The texture's bookkeeping is not thread-safe: every changed tile is marked first, then the
    // texels are written, in parallel for the large batches of an undo, a redo or a clear.
    std::span<uint8_t> raw;
    for (int index : tiles) raw = target.EditRawTextureRect(TileRect(index));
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
    std::lock_guard lock(impl_->mutex);
    for (int index = 0; index < TileCount(); ++index) {
        impl_->tiles[static_cast<size_t>(index)] = std::move(loaded[static_cast<size_t>(index)]);
        impl_->MarkChanged(index);
    }
}

bool PaintSurface::IsBlank() const {
    return std::all_of(impl_->tiles.begin(), impl_->tiles.end(), [](const auto& t) { return !t; });
}

const PaintSurface::Tile* PaintSurface::TileAt(int index) const {
    if (index < 0 || index >= TileCount()) return nullptr;
    return impl_->tiles[static_cast<size_t>(index)].get();
}

}  // namespace platform
