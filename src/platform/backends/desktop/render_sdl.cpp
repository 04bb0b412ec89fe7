// The SDL side of drawing: SDL textures behind Texture2D and RenderTarget, and the execution of a
// frame's DrawList with SDL_RenderGeometryRaw, one call per batch.
//
// Orientation: engine coordinates have their origin at the bottom-left. The window is flipped
// (SDL's y = height - y). Texture memory is not: row 0 of a Texture2D (its bottom row) is row 0 of
// its SDL texture, so a texture coordinate v maps to SDL's v unchanged. Render targets are drawn
// unflipped for the same reason, so that their memory, read back, is already bottom-up.
#include "platform/render/gpu.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/render/geometryclip.h"
#include "platform/backends/desktop/video.h"

namespace platform {

struct GpuTexture {
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = nullptr;  // the renderer `texture` belongs to
    int width = 0;
    int height = 0;
    bool target = false;
    int scaleMode = -1;
    int blendMode = -1;
};

namespace sdl {
namespace {

// Never destroyed: textures held in static caches are freed during static destruction, in an
// order no other static can rely on.
std::unordered_set<GpuTexture*>& All() {
    static auto* all = new std::unordered_set<GpuTexture*>();
    return *all;
}

SDL_Renderer* CurrentRenderer() {
    Video* v = CurrentVideo();
    return v ? v->renderer : nullptr;
}

bool Alive(const GpuTexture* g, SDL_Renderer* r) { return g && g->texture && g->renderer == r; }

bool MakeSdlTexture(GpuTexture* g, SDL_Renderer* r, int access) {
    // A texture of another (gone) renderer is forgotten, not destroyed: its renderer freed it.
    if (g->texture && g->renderer == r) SDL_DestroyTexture(g->texture);
    g->texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, access, g->width, g->height);
    g->renderer = r;
    g->scaleMode = -1;
    g->blendMode = -1;
    if (!g->texture) {
        LogError(std::string("An SDL texture could not be created: ") + SDL_GetError());
        return false;
    }
    return true;
}

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Premultiplied:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    }
    return SDL_BLENDMODE_BLEND;
}

void SetTextureBlend(GpuTexture* g, BlendMode b) {
    if (g->blendMode == static_cast<int>(b)) return;
    // The software renderer has no custom modes: premultiplied falls back to plain blending.
    if (SDL_SetTextureBlendMode(g->texture, ToSdl(b)) != 0) SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_BLEND);
    g->blendMode = static_cast<int>(b);
}

void SetDrawBlend(SDL_Renderer* r, BlendMode b) {
    if (SDL_SetRenderDrawBlendMode(r, ToSdl(b)) != 0) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void Upload(Texture2D& t, GpuTexture* g, const PixelRect& rect) {
    const auto& pixels = TextureAccess::Pixels(t);
    SDL_Rect r{rect.x, rect.y, rect.width, rect.height};
    void* dst = nullptr;
    int pitch = 0;
    const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
    const size_t srcPitch = static_cast<size_t>(t.width()) * 4;
    const uint8_t* src = pixels.data() + static_cast<size_t>(rect.y) * srcPitch + static_cast<size_t>(rect.x) * 4;
    // Locking and copying is several times cheaper than SDL_UpdateTexture here (measured).
    if (SDL_LockTexture(g->texture, &r, &dst, &pitch) == 0) {
        auto* d = static_cast<uint8_t*>(dst);
        for (int y = 0; y < rect.height; ++y) std::memcpy(d + static_cast<size_t>(y) * static_cast<size_t>(pitch), src + y * srcPitch, rowBytes);
        SDL_UnlockTexture(g->texture);
    } else if (SDL_UpdateTexture(g->texture, &r, src, static_cast<int>(srcPitch)) != 0) {
        LogError(std::string("A texture upload failed: ") + SDL_GetError());
        return;
    }
    auto& stats = TextureAccess::Stats(t);
    ++stats.uploads;
    stats.texelsUploaded += static_cast<int64_t>(rect.width) * rect.height;
    stats.last = rect;
}

// SDL 2.26's software renderer copies two consecutive triangles that share two indices and make an
// upright rectangle as one rectangle, and truncates that copy to whole numbers piece by piece: its
// corner and its size in pixels, its source corner and source size in texels. So two slices of a
// frame meeting at x = 120.6 leave column 120 to neither, and a source edge that comes out as
// 6.9999995 texels starts the copy a texel early (into the neighbouring slice, or a transparent
// margin). Rectangles that meet another one at a corner (the parts of a sliced image) get their
// corners on whole pixels, rounded down as the copy rounds a corner, so that an edge lands on the
// same pixel line for both rectangles it bounds; their texture coordinates at whole texels are
// moved a little inside the texel the copy must start or end on. A rectangle on its own is left as
// SDL draws it, so pictures that are not cut into parts look as they always did. The triangle
// path draws a rectangle with whole-pixel corners the same way, so nothing depends on which path
// SDL takes.
constexpr float kTexelNudge = 1.0f / 64.0f;

// `a` and `b` are one axis of a rectangle's texture coordinates at SDL's first (top-left) corner
// and at the opposite one, times the texture's `size`: the copy reads from trunc(a) for
// trunc(b - trunc(a)) texels. Coordinates beyond the texture make SDL drop the copy, so its edges
// are put exactly on 0 and `size` (exact in floating point) and only inner edges are nudged.
void NudgeTexelEdges(float& a, float& b, float size) {
    auto place = [size](float& c, float inward) {
        const float k = std::round(c);
        if (std::abs(c - k) >= 1.0f / 256.0f) return;
        c = (k <= 0 || k >= size) ? std::clamp(k, 0.0f, size) : k + inward;
    };
    place(a, kTexelNudge);
    const float start = std::trunc(a);
    place(b, std::round(b) > start ? kTexelNudge : -kTexelNudge);
}

// Two triangles SDL takes for one upright rectangle: its four vertices, the corner each is (bit 0:
// at x1, bit 1: at y1; known before any vertex moves, as meshes may share vertices between quads)
// and its extent.
struct SoftwareRectangle {
    uint32_t v[4];
    uint8_t corner[4];
    float x0, y0, x1, y1;
};

// Pairs triangles the way SDL does: a triangle sharing exactly two indices with the one before it
// completes a quad, and the search starts afresh after each quad.
void FindSoftwareRectangles(const std::vector<float>& xy, std::span<const uint32_t> indices, std::vector<SoftwareRectangle>& out) {
    const size_t vertexCount = xy.size() / 2;
    bool havePrev = false;
    uint32_t prev[3] = {0, 0, 0};
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t cur[3] = {indices[i], indices[i + 1], indices[i + 2]};
        if (cur[0] >= vertexCount || cur[1] >= vertexCount || cur[2] >= vertexCount) {
            havePrev = false;
            continue;
        }
        int shared = 0;
        uint32_t extra = cur[0];
        for (uint32_t k : cur) {
            if (k == prev[0] || k == prev[1] || k == prev[2]) ++shared;
            else extra = k;
        }
        if (!havePrev || shared != 2) {
            std::copy(cur, cur + 3, prev);
            havePrev = true;
            continue;
        }
        SoftwareRectangle r{{prev[0], prev[1], prev[2], extra}, {0, 0, 0, 0}, xy[2 * prev[0]], xy[2 * prev[0] + 1], xy[2 * prev[0]], xy[2 * prev[0] + 1]};
        for (uint32_t k : r.v) {
            r.x0 = std::min(r.x0, xy[2 * k]), r.x1 = std::max(r.x1, xy[2 * k]);
            r.y0 = std::min(r.y0, xy[2 * k + 1]), r.y1 = std::max(r.y1, xy[2 * k + 1]);
        }
        bool corners[4] = {false, false, false, false};
        bool upright = r.x0 < r.x1 && r.y0 < r.y1;
        for (int j = 0; j < 4; ++j) {
            const float x = xy[2 * r.v[j]], y = xy[2 * r.v[j] + 1];
            if ((x != r.x0 && x != r.x1) || (y != r.y0 && y != r.y1)) upright = false;
            r.corner[j] = static_cast<uint8_t>((x == r.x1 ? 1 : 0) + (y == r.y1 ? 2 : 0));
            corners[r.corner[j]] = true;
        }
        if (!(upright && corners[0] && corners[1] && corners[2] && corners[3])) {
            std::copy(cur, cur + 3, prev);
            continue;
        }
        out.push_back(r);
        havePrev = false;
    }
}

void SnapRectangle(const SoftwareRectangle& r, std::vector<float>& xy, std::vector<float>& uv, const Texture2D* texture) {
    const float sx[2] = {std::floor(r.x0), std::floor(r.x1)}, sy[2] = {std::floor(r.y0), std::floor(r.y1)};
    uint32_t topLeft = r.v[0], bottomRight = r.v[0];
    for (int j = 0; j < 4; ++j) {
        const uint32_t k = r.v[j];
        if (r.corner[j] == 0) topLeft = k;
        if (r.corner[j] == 3) bottomRight = k;
        xy[2 * k] = sx[r.corner[j] & 1];
        xy[2 * k + 1] = sy[r.corner[j] >> 1];
    }
    if (!texture) return;
    // Only texture rectangles that follow the corners (one u per column, one v per row).
    float u[2] = {uv[2 * topLeft], uv[2 * bottomRight]}, v[2] = {uv[2 * topLeft + 1], uv[2 * bottomRight + 1]};
    for (int j = 0; j < 4; ++j)
        if (uv[2 * r.v[j]] != u[r.corner[j] & 1] || uv[2 * r.v[j] + 1] != v[r.corner[j] >> 1]) return;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    float a = u[0] * tw, b = u[1] * tw;
    NudgeTexelEdges(a, b, tw);
    u[0] = a / tw, u[1] = b / tw;
    a = v[0] * th, b = v[1] * th;
    NudgeTexelEdges(a, b, th);
    v[0] = a / th, v[1] = b / th;
    for (int j = 0; j < 4; ++j) {
        uv[2 * r.v[j]] = u[r.corner[j] & 1];
        uv[2 * r.v[j] + 1] = v[r.corner[j] >> 1];
    }
}

void SnapSoftwareRectangles(std::vector<float>& xy, std::vector<float>& uv, std::span<const uint32_t> indices,
                            const Texture2D* texture) {
    static std::vector<SoftwareRectangle> rects;
    static std::vector<std::pair<float, float>> corners;
    rects.clear();
    FindSoftwareRectangles(xy, indices, rects);
    if (rects.size() < 2) return;
    corners.clear();
    for (const SoftwareRectangle& r : rects)
        corners.insert(corners.end(), {{r.x0, r.y0}, {r.x1, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}});
    std::sort(corners.begin(), corners.end());
    auto shared = [&](float x, float y) {
        const auto range = std::equal_range(corners.begin(), corners.end(), std::make_pair(x, y));
        return range.second - range.first > 1;
    };
    for (const SoftwareRectangle& r : rects)
        if (shared(r.x0, r.y0) || shared(r.x1, r.y0) || shared(r.x0, r.y1) || shared(r.x1, r.y1)) SnapRectangle(r, xy, uv, texture);
}

// A render target shown 1:1 on whole pixels (a cached layer) is copied as a rectangle: SDL 2.26's
// software renderer takes such a quad through its triangle path, which is slow for a whole screen
// and reads outside the texture beyond about 600,000 pixels (measured: it crashes).
bool CopyTargetOneToOne(SDL_Renderer* r, SDL_Texture* tex, const GpuTexture& g, const std::vector<float>& xy, const DrawList& list,
                        const DrawBatch& batch) {
    if (batch.indexCount != 6 || batch.firstIndex + 6 > list.Indices().size()) return false;
    const uint32_t* idx = list.Indices().data() + batch.firstIndex;
    const auto& verts = list.Vertices();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f, u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
    for (int k = 0; k < 6; ++k) {
        const DrawVertex& d = verts[idx[k]];
        if (d.color != Color32{255, 255, 255, 255}) return false;
        x0 = std::min(x0, xy[2 * idx[k]]), x1 = std::max(x1, xy[2 * idx[k]]);
        y0 = std::min(y0, xy[2 * idx[k] + 1]), y1 = std::max(y1, xy[2 * idx[k] + 1]);
        u0 = std::min(u0, d.uv.x), u1 = std::max(u1, d.uv.x), v0 = std::min(v0, d.uv.y), v1 = std::max(v1, d.uv.y);
    }
    for (int k = 0; k < 6; ++k) {
        const DrawVertex& d = verts[idx[k]];
        const float x = xy[2 * idx[k]], y = xy[2 * idx[k] + 1];
        if ((x != x0 && x != x1) || (y != y0 && y != y1)) return false;
        if (d.uv.x != (x == x0 ? u0 : u1) || d.uv.y != (y == y0 ? v0 : v1)) return false;
    }
    const float su = u0 * static_cast<float>(g.width), sv = v0 * static_cast<float>(g.height);
    const float sw = (u1 - u0) * static_cast<float>(g.width), sh = (v1 - v0) * static_cast<float>(g.height);
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1) || !whole(su) || !whole(sv)) return false;
    if (std::round(sw) != std::round(x1 - x0) || std::round(sh) != std::round(y1 - y0)) return false;
    const SDL_Rect src{static_cast<int>(std::round(su)), static_cast<int>(std::round(sv)), static_cast<int>(std::round(sw)),
                       static_cast<int>(std::round(sh))};
    const SDL_Rect dst{static_cast<int>(std::round(x0)), static_cast<int>(std::round(y0)), src.w, src.h};
    return SDL_RenderCopy(r, tex, &src, &dst) == 0;
}

bool IsSoftwareRenderer(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The part of the target a batch can show in: the target itself and the batch's clip.
Rect VisibleBounds(const DrawBatch& batch, int targetWidth, int targetHeight) {
    float x0 = 0, y0 = 0, x1 = static_cast<float>(targetWidth), y1 = static_cast<float>(targetHeight);
    if (batch.clip) {
        x0 = std::max(x0, batch.clip->x), y0 = std::max(y0, batch.clip->y);
        x1 = std::min(x1, batch.clip->x + batch.clip->width), y1 = std::min(y1, batch.clip->y + batch.clip->height);
    }
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The list's geometry with every batch cut to what it can show (geometryclip.h); the list's own
// arrays when nothing reaches past its bounds.
struct VisibleGeometry {
    const std::vector<DrawVertex>* vertices = nullptr;
    const std::vector<uint32_t>* indices = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index and count per batch
};

void CutToVisible(const DrawList& list, int targetWidth, int targetHeight, VisibleGeometry& out) {
    static std::vector<DrawVertex> vertices;
    static std::vector<uint32_t> indices;
    static std::vector<char> needs;
    const auto& batches = list.Batches();
    out.vertices = &list.Vertices();
    out.indices = &list.Indices();
    out.ranges.resize(batches.size());
    needs.assign(batches.size(), 0);
    bool any = false;
    auto clipOf = [&](const DrawBatch& batch) { return GeometryClip{VisibleBounds(batch, targetWidth, targetHeight)}; };
    auto span = [&](const DrawBatch& batch) {
        const size_t first = std::min<size_t>(batch.firstIndex, list.Indices().size());
        return std::span<const uint32_t>(list.Indices().data() + first, std::min<size_t>(batch.indexCount, list.Indices().size() - first));
    };
    for (size_t b = 0; b < batches.size(); ++b) {
        out.ranges[b] = {batches[b].firstIndex, batches[b].indexCount};
        needs[b] = NeedsClip(list.Vertices(), span(batches[b]), clipOf(batches[b])) ? 1 : 0;
        any = any || needs[b];
    }
    if (!any) return;
    vertices.assign(list.Vertices().begin(), list.Vertices().end());
    indices.clear();
    for (size_t b = 0; b < batches.size(); ++b) {
        const uint32_t first = static_cast<uint32_t>(indices.size());
        const std::span<const uint32_t> source = span(batches[b]);
        if (needs[b]) ClipTriangles(vertices, source, clipOf(batches[b]), indices);
        else indices.insert(indices.end(), source.begin(), source.end());
        out.ranges[b] = {first, static_cast<uint32_t>(indices.size()) - first};
    }
    out.vertices = &vertices;
    out.indices = &indices;
}

// Runs a list's batches on the current SDL target of `targetWidth` x `targetHeight` pixels.
// `flipHeight` > 0 flips y (the window).
void Execute(SDL_Renderer* r, const DrawList& list, std::span<const ClearCommand> clears, int flipHeight, int targetWidth,
             int targetHeight) {
    static VisibleGeometry visible;
    CutToVisible(list, targetWidth, targetHeight, visible);
    const auto& verts = *visible.vertices;
    const auto& indices = *visible.indices;
    const auto& batches = list.Batches();
    static std::vector<float> xy;
    xy.resize(verts.size() * 2);
    if (flipHeight > 0) {
        const float h = static_cast<float>(flipHeight);
        for (size_t i = 0; i < verts.size(); ++i) {
            xy[2 * i] = verts[i].position.x;
            xy[2 * i + 1] = h - verts[i].position.y;
        }
    } else {
        for (size_t i = 0; i < verts.size(); ++i) {
            xy[2 * i] = verts[i].position.x;
            xy[2 * i + 1] = verts[i].position.y;
        }
    }
    auto toSdlRect = [flipHeight](const Rect& rc) {
        int x0 = static_cast<int>(std::floor(rc.x + 0.5f)), x1 = static_cast<int>(std::floor(rc.x + rc.width + 0.5f));
        int y0 = static_cast<int>(std::floor(rc.y + 0.5f)), y1 = static_cast<int>(std::floor(rc.y + rc.height + 0.5f));
        if (flipHeight > 0) {
            int t = flipHeight - y1;
            y1 = flipHeight - y0;
            y0 = t;
        }
        return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    };
    size_t nextClear = 0;
    auto runClears = [&](size_t before) {
        while (nextClear < clears.size() && clears[nextClear].beforeBatch <= before) {
            const ClearCommand& c = clears[nextClear++];
            SDL_RenderSetClipRect(r, nullptr);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_Rect rc = toSdlRect(c.rect);
            SDL_RenderFillRect(r, &rc);
        }
    };
    const SDL_Color* colors = verts.empty() ? nullptr : reinterpret_cast<const SDL_Color*>(&verts[0].color);
    const float* uvs = verts.empty() ? nullptr : &verts[0].uv.x;
    int uvStride = static_cast<int>(sizeof(DrawVertex));
    const bool software = IsSoftwareRenderer(r);
    static std::vector<float> snappedUv;
    if (software) {
        snappedUv.resize(verts.size() * 2);
        for (size_t i = 0; i < verts.size(); ++i) {
            snappedUv[2 * i] = verts[i].uv.x;
            snappedUv[2 * i + 1] = verts[i].uv.y;
        }
        for (size_t b = 0; b < batches.size(); ++b) {
            const auto [first, count] = visible.ranges[b];
            if (first + static_cast<size_t>(count) > indices.size()) continue;
            SnapSoftwareRectangles(xy, snappedUv, std::span<const uint32_t>(indices.data() + first, count), batches[b].texture);
        }
        uvs = snappedUv.empty() ? nullptr : snappedUv.data();
        uvStride = static_cast<int>(2 * sizeof(float));
    }
    static_assert(sizeof(Color32) == sizeof(SDL_Color));
    for (size_t b = 0; b < batches.size(); ++b) {
        runClears(b);
        const DrawBatch& batch = batches[b];
        const auto [firstIndex, indexCount] = visible.ranges[b];
        if (indexCount == 0) continue;
        if (batch.clip) {
            SDL_Rect rc = toSdlRect(*batch.clip);
            SDL_RenderSetClipRect(r, &rc);
        } else {
            SDL_RenderSetClipRect(r, nullptr);
        }
        SDL_Texture* tex = nullptr;
        if (batch.texture) {
            auto& t = const_cast<Texture2D&>(*batch.texture);
            if (!SyncTexture(t)) continue;
            GpuTexture* g = TextureAccess::Gpu(t);
            tex = g->texture;
            const int scale = t.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            if (g->scaleMode != scale) {
                SDL_SetTextureScaleMode(tex, static_cast<SDL_ScaleMode>(scale));
                g->scaleMode = scale;
            }
            SetTextureBlend(g, batch.blend);
            // SDL 2.26's software renderer leaves a one-colour quad's colour in the texture's
            // modulation, tinting every later copy: reset it before each use.
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        } else {
            SetDrawBlend(r, batch.blend);
        }
        if (tex && TextureAccess::Gpu(const_cast<Texture2D&>(*batch.texture))->target &&
            CopyTargetOneToOne(r, tex, *TextureAccess::Gpu(const_cast<Texture2D&>(*batch.texture)), xy, list, batch))
            continue;
        if (SDL_RenderGeometryRaw(r, tex, xy.data(), static_cast<int>(2 * sizeof(float)), colors,
                                  static_cast<int>(sizeof(DrawVertex)), tex ? uvs : nullptr,
                                  uvStride, static_cast<int>(verts.size()),
                                  indices.data() + firstIndex, static_cast<int>(indexCount), 4) != 0) {
            static int reported = 0;
            if (reported++ < 5) LogError(std::string("Drawing a batch failed: ") + SDL_GetError());
        }
    }
    runClears(batches.size());
    SDL_RenderSetClipRect(r, nullptr);
}

// Makes `target` SDL's target for the scope and puts the previous one back.
class TargetScope {
public:
    TargetScope(SDL_Renderer* r, SDL_Texture* t) : r_(r), previous_(SDL_GetRenderTarget(r)) { ok_ = SDL_SetRenderTarget(r, t) == 0; }
    ~TargetScope() { SDL_SetRenderTarget(r_, previous_); }
    bool ok() const { return ok_; }

private:
    SDL_Renderer* r_;
    SDL_Texture* previous_;
    bool ok_ = false;
};

bool EnsureTarget(GpuTexture* g, SDL_Renderer* r) {
    if (Alive(g, r)) return true;
    if (!MakeSdlTexture(g, r, SDL_TEXTUREACCESS_TARGET)) return false;
    TargetScope scope(r, g->texture);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    return true;
}

}  // namespace

void TextureAccess::WriteRows(Texture2D& t, int x, int y, int width, int height, const uint8_t* rows, int pitch) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(t.width(), x + width), y1 = std::min(t.height(), y + height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row)
        std::memcpy(&t.WritableTexels()[t.Offset(x0, row)], rows + static_cast<size_t>(row - y) * static_cast<size_t>(pitch) + static_cast<size_t>(x0 - x) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    t.MarkDirty({x0, y0, x1 - x0, y1 - y0});
}

bool HasRenderer() { return CurrentRenderer() != nullptr; }

bool SyncTexture(Texture2D& t) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r) return false;
    GpuTexture*& g = TextureAccess::Gpu(t);
    if (!g) {
        g = new GpuTexture();
        g->width = t.width();
        g->height = t.height();
        All().insert(g);
    }
    if (!Alive(g, r)) {
        if (!MakeSdlTexture(g, r, SDL_TEXTUREACCESS_STREAMING)) return false;
        Upload(t, g, {0, 0, t.width(), t.height()});
        TextureAccess::Pending(t).reset();
        TextureAccess::Uploaded(t);
        return true;
    }
    if (auto& pending = TextureAccess::Pending(t)) {
        Upload(t, g, *pending);
        pending.reset();
        TextureAccess::Uploaded(t);
    }
    return true;
}

void ReleaseTexture(GpuTexture* g) {
    if (!g) return;
    if (g->texture && g->renderer && g->renderer == CurrentRenderer()) SDL_DestroyTexture(g->texture);
    All().erase(g);
    delete g;
}

void ReleaseAllTextures() {
    SDL_Renderer* r = CurrentRenderer();
    for (GpuTexture* g : All()) {
        if (g->texture && g->renderer == r) SDL_DestroyTexture(g->texture);
        g->texture = nullptr;
        g->renderer = nullptr;
    }
}

GpuTexture* CreateTargetTexture(int width, int height) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r) return nullptr;
    auto* g = new GpuTexture();
    g->width = width;
    g->height = height;
    g->target = true;
    All().insert(g);
    if (!EnsureTarget(g, r)) {
        ReleaseTexture(g);
        return nullptr;
    }
    return g;
}

bool ClearTarget(GpuTexture* g, Color color) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r || !g || !EnsureTarget(g, r)) return false;
    TargetScope scope(r, g->texture);
    if (!scope.ok()) return false;
    Color32 c = Color32::From(color);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    return SDL_RenderClear(r) == 0;
}

bool DrawToTarget(GpuTexture* g, const DrawList& list) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r || !g || !EnsureTarget(g, r)) return false;
    TargetScope scope(r, g->texture);
    if (!scope.ok()) {
        LogError(std::string("A render target could not be made current: ") + SDL_GetError());
        return false;
    }
    Execute(r, list, {}, 0, g->width, g->height);
    return true;
}

bool ReadTargetPixels(GpuTexture* g, const PixelRect& s, Texture2D& into, int destX, int destY) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r) return false;
    if (g && !EnsureTarget(g, r)) return false;
    TargetScope scope(r, g ? g->texture : nullptr);
    if (!scope.ok()) return false;
    std::vector<uint8_t> buf(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
    const int pitch = s.width * 4;
    SDL_Rect rc{s.x, s.y, s.width, s.height};
    if (!g) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        rc.y = h - (s.y + s.height);
    }
    if (SDL_RenderReadPixels(r, &rc, SDL_PIXELFORMAT_RGBA32, buf.data(), pitch) != 0) {
        LogError(std::string("Reading pixels back failed: ") + SDL_GetError());
        return false;
    }
    if (!g) {
        // The window's rows come top first: turn them bottom-up.
        std::vector<uint8_t> row(static_cast<size_t>(pitch));
        for (int y = 0; y < s.height / 2; ++y) {
            uint8_t* a = buf.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            uint8_t* b = buf.data() + static_cast<size_t>(s.height - 1 - y) * static_cast<size_t>(pitch);
            std::memcpy(row.data(), a, static_cast<size_t>(pitch));
            std::memcpy(a, b, static_cast<size_t>(pitch));
            std::memcpy(b, row.data(), static_cast<size_t>(pitch));
        }
    }
    TextureAccess::WriteRows(into, destX, destY, s.width, s.height, buf.data(), pitch);
    return true;
}

void DrawFrame(const DrawList& list, std::span<const ClearCommand> clears) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r) return;
    if (SDL_GetRenderTarget(r)) SDL_SetRenderTarget(r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    Execute(r, list, clears, h, w, h);
}

}  // namespace sdl
}  // namespace platform
