// A frame's batches are matched with the last frame's from both ends: the run that repeats from the
// start and the run that repeats from the end draw the same pixels as before wherever nothing in
// between draws, so only the bounds of the batches in between (this frame's and the last one's,
// whose pixels must go) can differ. A batch repeats when its texture, the texture's contents and
// filter, its blend, its clip and its triangles (vertices and indices, wherever they sit in the
// list) are the same, compared by a 64-bit hash. Clears must be the same and sit in the same place
// relative to the repeating runs.
#include "platform/backends/desktop/framechanges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/render/texture.h"

namespace platform::sdl {
namespace {

struct Hash {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Add(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    void AddBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t w = 0;
            std::memcpy(&w, p + i, 8);
            Add(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, size - i);
        Add(tail ^ size);
    }
};

uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Engine rectangle (origin bottom-left) to the SDL pixels it can touch, a pixel wider each side
// than its edges round to.
SDL_Rect Cover(float x0, float y0, float x1, float y1, int height) {
    const float h = static_cast<float>(height);
    const int left = static_cast<int>(std::floor(x0)) - 1, right = static_cast<int>(std::ceil(x1)) + 1;
    const int top = static_cast<int>(std::floor(h - y1)) - 1, bottom = static_cast<int>(std::ceil(h - y0)) + 1;
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Where a clear sits among the batches: before or in the run repeating from the start (0, its
// index), among the changed ones (1), or in the run repeating from the end (2, its place from there).
std::pair<int, size_t> PlaceOf(size_t before, size_t count, size_t same, size_t sameAtEnd) {
    if (before <= same) return {0, before};
    if (before >= count - sameAtEnd) return {2, count - before};
    return {1, 0};
}

// Whether a quad's four corners show its texture as one upright rectangle (texture coordinates
// growing with the position on both axes) and, if so, the map from one to the other.
template <class Out>
void FitRectangle(std::span<const DrawVertex> corners, Out& out) {
    float x0 = corners[0].position.x, x1 = x0, y0 = corners[0].position.y, y1 = y0;
    float u0 = corners[0].uv.x, u1 = u0, v0 = corners[0].uv.y, v1 = v0;
    for (const DrawVertex& c : corners) {
        x0 = std::min(x0, c.position.x), x1 = std::max(x1, c.position.x), y0 = std::min(y0, c.position.y);
        y1 = std::max(y1, c.position.y), u0 = std::min(u0, c.uv.x), u1 = std::max(u1, c.uv.x);
        v0 = std::min(v0, c.uv.y), v1 = std::max(v1, c.uv.y);
    }
    if (!(u1 > u0 && v1 > v0 && x1 > x0 && y1 > y0)) return;
    const float sx = (x1 - x0) / (u1 - u0), sy = (y1 - y0) / (v1 - v0);
    for (const DrawVertex& c : corners)
        if (std::abs(x0 + (c.uv.x - u0) * sx - c.position.x) > 0.01f || std::abs(y0 + (c.uv.y - v0) * sy - c.position.y) > 0.01f)
            return;
    out.rectangle = true;
    out.x0 = x0, out.y0 = y0, out.u0 = u0, out.v0 = v0, out.sx = sx, out.sy = sy;
}

}  // namespace

std::optional<SDL_Rect> FrameChanges::TexelChanges(const Batch& now, const Batch& before, const BatchTexture& texture,
                                                   int height) const {
    if (!now.rectangle || !now.texture || now.shape != before.shape || now.texture != before.texture || now.made != before.made ||
        now.version <= before.version || now.version - before.version > texture.recent.size() || texture.width <= 0 ||
        texture.height <= 0)
        return std::nullopt;
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    SDL_Rect changed{};
    for (size_t i = texture.recent.size() - static_cast<size_t>(now.version - before.version); i < texture.recent.size(); ++i) {
        const SDL_Rect& r = texture.recent[i];
        if (r.w <= 0 || r.h <= 0) continue;
        // A texel beyond each side: a filtered copy mixes neighbours into a pixel.
        const float u0 = static_cast<float>(r.x - 1) / w, u1 = static_cast<float>(r.x + r.w + 1) / w;
        const float v0 = 1 - static_cast<float>(r.y + r.h + 1) / h, v1 = 1 - static_cast<float>(r.y - 1) / h;
        const float x0 = now.x0 + (u0 - now.u0) * now.sx, x1 = now.x0 + (u1 - now.u0) * now.sx;
        const float y0 = now.y0 + (v0 - now.v0) * now.sy, y1 = now.y0 + (v1 - now.v0) * now.sy;
        changed = Union(changed, Cover(x0, y0, x1, y1, height));
    }
    return Intersect(changed, now.bounds);
}

std::optional<SDL_Rect> FrameChanges::Compare(const DrawList& list, std::span<const ClearCommand> clears,
                                              std::span<const BatchTexture> textures, int width, int height) {
    std::swap(previous_, batches_);
    batches_.clear();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    const SDL_Rect screen{0, 0, width, height};
    for (size_t b = 0; b < list.Batches().size(); ++b) {
        const DrawBatch& batch = list.Batches()[b];
        const BatchTexture texture = b < textures.size() ? textures[b] : BatchTexture{};
        Batch out;
        out.texture = texture.id, out.made = texture.made, out.version = texture.version;
        Hash hash;
        hash.Add(reinterpret_cast<uintptr_t>(batch.texture));
        hash.Add(static_cast<uint64_t>(batch.blend));
        if (batch.texture) hash.Add(static_cast<uint64_t>(batch.texture->filterMode));
        SDL_Rect bounds = screen;
        if (batch.clip) {
            const Rect& c = *batch.clip;
            hash.Add(Bits(c.x) | Bits(c.y) << 32);
            hash.Add(Bits(c.width) | Bits(c.height) << 32);
            bounds = Intersect(bounds, Cover(c.x, c.y, c.x + c.width, c.y + c.height, height));
        }
        const size_t first = std::min<size_t>(batch.firstIndex, indices.size());
        const size_t count = std::min<size_t>(batch.indexCount, indices.size() - first);
        uint32_t lowest = std::numeric_limits<uint32_t>::max(), highest = 0;
        for (size_t i = first; i < first + count; ++i)
            lowest = std::min(lowest, indices[i]), highest = std::max(highest, indices[i]);
        hash.Add(count);
        if (count > 0 && highest < vertices.size()) {
            float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = std::numeric_limits<float>::lowest(), y1 = x1;
            for (size_t i = first; i < first + count; ++i) hash.Add(indices[i] - lowest);
            hash.AddBytes(&vertices[lowest], sizeof(DrawVertex) * (highest - lowest + 1));
            for (uint32_t v = lowest; v <= highest; ++v) {
                const Vector2 p = vertices[v].position;
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            bounds = x0 <= x1 && y0 <= y1 ? Intersect(bounds, Cover(x0, y0, x1, y1, height)) : SDL_Rect{};
            if (count == 6 && highest - lowest == 3) FitRectangle(std::span(&vertices[lowest], 4), out);
        } else {
            bounds = {};
        }
        out.shape = hash.h;
        hash.Add(texture.stamp);
        out.hash = hash.h;
        out.bounds = bounds;
        batches_.push_back(out);
    }
    const bool comparable = known_ && width == width_ && height == height_ && clears.size() == clears_.size();
    std::vector<ClearCommand> previousClears = std::move(clears_);
    clears_.assign(clears.begin(), clears.end());
    width_ = width, height_ = height;
    known_ = true;
    if (!comparable) return std::nullopt;

    const size_t n = batches_.size(), m = previous_.size();
    size_t same = 0;
    while (same < std::min(n, m) && batches_[same].hash == previous_[same].hash) ++same;
    size_t sameAtEnd = 0;
    while (sameAtEnd < std::min(n, m) - same && batches_[n - 1 - sameAtEnd].hash == previous_[m - 1 - sameAtEnd].hash)
        ++sameAtEnd;
    for (size_t i = 0; i < clears.size(); ++i) {
        const ClearCommand& now = clears[i];
        const ClearCommand& before = previousClears[i];
        if (!(now.color == before.color) || now.rect.x != before.rect.x || now.rect.y != before.rect.y ||
            now.rect.width != before.rect.width || now.rect.height != before.rect.height ||
            PlaceOf(now.beforeBatch, n, same, sameAtEnd) != PlaceOf(before.beforeBatch, m, same, sameAtEnd))
            return std::nullopt;
    }
    SDL_Rect changed{};
    for (size_t b = same; b < n - sameAtEnd; ++b) {
        if (n == m && b < textures.size())
            if (const std::optional<SDL_Rect> texels = TexelChanges(batches_[b], previous_[b], textures[b], height)) {
                changed = Union(changed, *texels);
                continue;
            }
        changed = Union(changed, batches_[b].bounds);
        if (b < m) changed = Union(changed, previous_[b].bounds);
    }
    for (size_t b = n - sameAtEnd; b < m - sameAtEnd; ++b) changed = Union(changed, previous_[b].bounds);
    return Intersect(changed, screen);
}

}  // namespace platform::sdl
