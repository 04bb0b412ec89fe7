// The SDL side of drawing: SDL textures behind Texture2D and RenderTarget, and the execution of a
// frame's DrawList: with the software renderer every upright textured rectangle as one
// SDL_RenderCopy with a computed source rectangle and the rest with SDL_RenderGeometryRaw; with a GPU
// renderer every batch as one SDL_RenderGeometryRaw call.
//
// Orientation: engine coordinates have their origin at the bottom-left; SDL's at the top-left. Every
// SDL texture and target holds its rows top first, as SDL's plain copy wants them: a Texture2D's
// rows (bottom first on the CPU) are turned over as they are uploaded, targets are drawn with y
// flipped like the window (y' = height - y) and turned over again when read back, and a texture
// coordinate v reaches SDL as 1 - v. A textured rectangle thus reaches SDL the right way up and is
// copied straight, never through the software renderer's flip path (SW_RenderCopyEx), which clones
// the texture and allocates a temporary surface the size of the copy every time.
#include "platform/render/gpu.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/geometryclip.h"
#include "platform/backends/desktop/framechanges.h"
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
    uint64_t version = 0;  // counts changes of the contents (uploads, draws into a target)
    // What the latest changes covered (SDL rows), the newest last: changes version - size + 1 to
    // version. A draw into a target covers what its triangles reach; one that covers all of it
    // forgets those before.
    std::vector<SDL_Rect> recent;
    // Unique among every texture's contents ever (a texture made anew where a freed one was gets a
    // new one), so that a frame can tell it drew these very texels last time; `made` is the one
    // its SDL texture was made with.
    uint64_t stamp = 0;
    uint64_t made = 0;
};

namespace {

// Enough for the tiles one painting frame uploads one by one.
constexpr size_t kRecentChanges = 64;

uint64_t NewStamp() {
    static uint64_t last = 0;
    return ++last;
}

void NoteChange(GpuTexture* g, const SDL_Rect& r) {
    ++g->version;
    g->stamp = NewStamp();
    if (r.x <= 0 && r.y <= 0 && r.w >= g->width && r.h >= g->height) g->recent.clear();
    if (g->recent.size() == kRecentChanges) g->recent.erase(g->recent.begin());
    g->recent.push_back(r);
}

}  // namespace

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

// The window's last frame, for drawing the next one only where it differs.
FrameChanges g_frameChanges;
FrameRedraw g_frameRedraw = FrameRedraw::ChangedPart;

bool Alive(const GpuTexture* g, SDL_Renderer* r) { return g && g->texture && g->renderer == r; }

// Textures are ARGB8888: the software renderer blends that format onto the window with its own
// alpha blitter (the same one its flip path ended in, so pictures look exactly as they did), and
// every GPU renderer takes it as it is. Targets stay RGBA, the bytes read back from them.
bool MakeSdlTexture(GpuTexture* g, SDL_Renderer* r, int access) {
    // A texture of another (gone) renderer is forgotten, not destroyed: its renderer freed it.
    if (g->texture && g->renderer == r) SDL_DestroyTexture(g->texture);
    const Uint32 format = access == SDL_TEXTUREACCESS_TARGET ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
    g->texture = SDL_CreateTexture(r, format, access, g->width, g->height);
    g->renderer = r;
    g->stamp = g->made = NewStamp();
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

// One row of RGBA bytes as ARGB8888 texels (B, G, R, A in memory).
void RgbaToArgbRow(const uint8_t* src, uint8_t* dst, int texels) {
    for (int i = 0; i < texels; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        std::memcpy(dst + 4 * i, &p, 4);
    }
}

void Upload(Texture2D& t, GpuTexture* g, const PixelRect& rect) {
    const auto& pixels = TextureAccess::Pixels(t);
    // The CPU rows run from the bottom, the SDL texture's from the top.
    SDL_Rect r{rect.x, t.height() - rect.y - rect.height, rect.width, rect.height};
    void* dst = nullptr;
    int pitch = 0;
    const size_t srcPitch = static_cast<size_t>(t.width()) * 4;
    const uint8_t* src = pixels.data() + static_cast<size_t>(rect.y) * srcPitch + static_cast<size_t>(rect.x) * 4;
    // Locking and copying is several times cheaper than SDL_UpdateTexture here (measured).
    if (SDL_LockTexture(g->texture, &r, &dst, &pitch) == 0) {
        auto* d = static_cast<uint8_t*>(dst);
        for (int y = 0; y < rect.height; ++y)
            RgbaToArgbRow(src + static_cast<size_t>(y) * srcPitch,
                          d + static_cast<size_t>(rect.height - 1 - y) * static_cast<size_t>(pitch), rect.width);
        SDL_UnlockTexture(g->texture);
    } else {
        std::vector<uint8_t> rows(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 4);
        const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
        for (int y = 0; y < rect.height; ++y)
            RgbaToArgbRow(src + static_cast<size_t>(y) * srcPitch,
                          rows.data() + static_cast<size_t>(rect.height - 1 - y) * rowBytes, rect.width);
        if (SDL_UpdateTexture(g->texture, &r, rows.data(), static_cast<int>(rowBytes)) != 0) {
            LogError(std::string("A texture upload failed: ") + SDL_GetError());
            return;
        }
    }
    auto& stats = TextureAccess::Stats(t);
    ++stats.uploads;
    stats.texelsUploaded += static_cast<int64_t>(rect.width) * rect.height;
    stats.last = rect;
    NoteChange(g, r);
}

// Rectangles are copied with the numbers SDL 2.26's software renderer computed when it recognised two
// triangles as a rectangle itself (CopyRectangle), truncated to whole numbers piece by piece: the
// corner and the size in pixels, the source corner and source size in texels. So two slices of a
// frame meeting at x = 120.6 leave column 120 to neither, and a source edge that comes out as
// 6.9999995 texels starts the copy a texel early (into the neighbouring slice, or a transparent
// margin). Rectangles that meet another one at a corner (the parts of a sliced image) get their
// corners on whole pixels, rounded down as the copy rounds a corner, so that an edge lands on the
// same pixel line for both rectangles it bounds; their texture coordinates at whole texels are
// moved a little inside the texel the copy must start or end on. A rectangle on its own is left as
// SDL drew it, so pictures that are not cut into parts look as they always did.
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
    size_t first = 0;  // position in the index span of the pair's first triangle
};

// Pairs triangles the way SDL does: a triangle sharing exactly two indices with the one before it
// completes a quad, and the search starts afresh after each quad.
void FindSoftwareRectangles(const std::vector<float>& xy, std::span<const uint32_t> indices,
                            std::vector<SoftwareRectangle>& out) {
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
        SoftwareRectangle r{{prev[0], prev[1], prev[2], extra},
                            {0, 0, 0, 0},
                            xy[2 * prev[0]],
                            xy[2 * prev[0] + 1],
                            xy[2 * prev[0]],
                            xy[2 * prev[0] + 1],
                            i - 3};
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

// Finds the batch's rectangles (`rects`, which the caller then copies) and snaps those that meet
// another one at a corner.
void SnapSoftwareRectangles(std::vector<float>& xy, std::vector<float>& uv, std::span<const uint32_t> indices,
                            const Texture2D* texture, std::vector<SoftwareRectangle>& rects) {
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
        if (shared(r.x0, r.y0) || shared(r.x1, r.y0) || shared(r.x0, r.y1) || shared(r.x1, r.y1))
            SnapRectangle(r, xy, uv, texture);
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
        return std::span<const uint32_t>(list.Indices().data() + first,
                                         std::min<size_t>(batch.indexCount, list.Indices().size() - first));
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

// A texture's source rectangle scaled to a size, kept while it is drawn every frame: SDL's scaled
// copy allocates and fills a temporary surface the size of the copy each time, and when the copy is
// clipped it rounds the clipped source to whole texels, moving the picture by up to half a texel
// (two pixels at a zoom of four). A kept scaled copy is drawn 1:1, which clips exactly and costs a
// plain blit; it is scaled again only when the texture changes or the copy changes size.
struct ScaledCopy {
    const GpuTexture* source = nullptr;
    uint64_t version = 0;
    SDL_Rect src{};
    int width = 0, height = 0, scaleMode = 0;
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool used = false;
    SDL_Rect placed{};  // where it was last drawn
};

std::vector<ScaledCopy>& ScaledCopies() {
    static auto* copies = new std::vector<ScaledCopy>();
    return *copies;
}

void FreeScaledCopy(ScaledCopy& c, SDL_Renderer* current) {
    if (c.texture && c.renderer == current) SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
}

// Drops the kept copies no frame drew since the last call (all of them when `all`, only those of
// `of` when given; with `within`, only those last placed there: a frame drawn only inside it had no
// chance to draw the others).
void ReleaseScaledCopies(SDL_Renderer* current, bool all, const GpuTexture* of = nullptr, const SDL_Rect* within = nullptr) {
    auto& copies = ScaledCopies();
    for (ScaledCopy& c : copies)
        if (of ? c.source == of : (all || (!c.used && (!within || SDL_HasIntersection(&c.placed, within)))))
            FreeScaledCopy(c, current);
    copies.erase(std::remove_if(copies.begin(), copies.end(), [](const ScaledCopy& c) { return !c.texture; }), copies.end());
    if (!of)
        for (ScaledCopy& c : copies) c.used = false;
}

// The kept copy of `src` of `g` scaled to w x h, made (or scaled again) now if needed. Leaves the
// renderer's target and clip as they were.
SDL_Texture* ScaledCopyOf(SDL_Renderer* r, GpuTexture* g, const SDL_Rect& src, const SDL_Rect& placed) {
    const int w = placed.w, h = placed.h;
    auto& copies = ScaledCopies();
    ScaledCopy* found = nullptr;
    for (ScaledCopy& c : copies)
        if (c.source == g && c.renderer == r && c.width == w && c.height == h && c.src.x == src.x && c.src.y == src.y &&
            c.src.w == src.w && c.src.h == src.h && c.scaleMode == g->scaleMode) {
            found = &c;
            break;
        }
    // Kept up to date frame by frame, a copy whose texels the changes since missed is still right (the
    // brush page's pieces while a few of its tiles are painted, each tile its own upload).
    if (found && found->version < g->version && g->version - found->version <= g->recent.size()) {
        const auto since = g->recent.end() - static_cast<std::ptrdiff_t>(g->version - found->version);
        if (std::none_of(since, g->recent.end(), [&](const SDL_Rect& c) { return SDL_HasIntersection(&c, &found->src); }))
            found->version = g->version;
    }
    if (found && found->version == g->version) {
        found->used = true;
        found->placed = placed;
        return found->texture;
    }
    if (!found) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return nullptr;
        copies.push_back({g, 0, src, w, h, g->scaleMode, t, r, false, placed});
        found = &copies.back();
    }
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(r);
    if (clipped) SDL_RenderGetClipRect(r, &clip);
    if (SDL_SetRenderTarget(r, found->texture) != 0) return nullptr;
    SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_NONE);
    g->blendMode = -1;
    SDL_SetTextureColorMod(g->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(g->texture, 255);
    SDL_RenderCopy(r, g->texture, &src, nullptr);
    SDL_SetRenderTarget(r, previous);
    SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
    found->version = g->version;
    found->used = true;
    found->placed = placed;
    return found->texture;
}

// One axis of a cut rectangle: the pixel span [p0, p1) shows texels [t0, t1), not whole texels.
// The copy takes the whole texels around them, [*first, *first + *count), placed where they fall
// (rounded to whole pixels: *at, *size); what reaches past the cut is clipped away exactly.
void WholeTexels(float p0, float p1, float t0, float t1, int* first, int* count, int* at, int* size) {
    const float perTexel = (p1 - p0) / (t1 - t0);
    const float a = std::floor(t0 + 1.0f / 256), b = std::ceil(t1 - 1.0f / 256);
    const float q0 = p0 - (t0 - a) * perTexel, q1 = p1 + (b - t1) * perTexel;
    *first = static_cast<int>(a);
    *count = static_cast<int>(b - a);
    *at = static_cast<int>(std::lround(q0));
    *size = static_cast<int>(std::lround(q1)) - *at;
}

// Within the nudge SnapRectangle gives inner edges of sliced images (kTexelNudge) of a whole texel.
bool WholeTexel(float t) { return std::abs(t - std::round(t)) < 2 * kTexelNudge; }

// Copies `s` of the texture onto `d` with the texture's blend and the colour given; a scaled copy
// goes through a kept scaled copy (see ScaledCopy).
void CopyTexels(SDL_Renderer* r, GpuTexture* g, const SDL_Rect& s, const SDL_Rect& d, Color32 c, BlendMode blend, int flip) {
    SDL_Texture* tex = g->texture;
    SDL_Rect from = s, to = d;
    if (flip == SDL_FLIP_NONE && (s.w != d.w || s.h != d.h) && d.w > 0 && d.h > 0) {
        // Only the part that can show is copied 1:1 from the scaled copy.
        int tw = 0, th = 0;
        SDL_Texture* target = SDL_GetRenderTarget(r);
        if (target) SDL_QueryTexture(target, nullptr, nullptr, &tw, &th);
        else SDL_GetRendererOutputSize(r, &tw, &th);
        SDL_Rect visible{0, 0, tw, th};
        if (SDL_RenderIsClipEnabled(r)) {
            SDL_Rect clip{};
            SDL_RenderGetClipRect(r, &clip);
            SDL_IntersectRect(&visible, &clip, &visible);
        }
        SDL_Rect shown{};
        if (!SDL_IntersectRect(&d, &visible, &shown)) return;
        if (SDL_Texture* scaled = ScaledCopyOf(r, g, s, d)) {
            tex = scaled;
            if (SDL_SetTextureBlendMode(tex, ToSdl(blend)) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            from = {shown.x - d.x, shown.y - d.y, shown.w, shown.h};
            to = shown;
        }
    }
    if (tex == g->texture) SetTextureBlend(g, blend);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (flip == SDL_FLIP_NONE) SDL_RenderCopy(r, tex, &from, &to);
    else SDL_RenderCopyEx(r, tex, &from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Whether the pair of triangles found as `rect` can be one copy: one colour on its corners and, when
// textured, texture coordinates that follow the corners (one u per column, one v per row).
bool CopiesAsRectangle(const SoftwareRectangle& rect, const std::vector<DrawVertex>& verts, const std::vector<float>& uv,
                       bool textured) {
    const Color32 c = verts[rect.v[0]].color;
    float u[2] = {0, 0}, v[2] = {0, 0};
    bool haveU[2] = {false, false}, haveV[2] = {false, false};
    for (int j = 0; j < 4; ++j) {
        const uint32_t k = rect.v[j];
        if (!(verts[k].color == c)) return false;
        if (!textured) continue;
        const int col = rect.corner[j] & 1, row = rect.corner[j] >> 1;
        if ((haveU[col] && u[col] != uv[2 * k]) || (haveV[row] && v[row] != uv[2 * k + 1])) return false;
        u[col] = uv[2 * k], haveU[col] = true;
        v[row] = uv[2 * k + 1], haveV[row] = true;
    }
    return true;
}

// Draws an upright rectangle as one copy (or one fill), with the source and destination rectangles
// SDL 2.26 computes when it recognises two triangles as a rectangle itself: each corner and each
// size truncated on its own, the source from the texture coordinates at the top-left and
// bottom-right corners. Those numbers are worked out here on the texture coordinates as they ran
// before the textures were stored top-down (`uv`, v up), then turned into rows of the top-down
// texture, so that every rectangle covers exactly the pixels and texels it always did.
void CopyRectangle(SDL_Renderer* r, const SoftwareRectangle& rect, const std::vector<float>& xy, const std::vector<float>& uv,
                   Color32 c, SDL_Texture* tex, GpuTexture* g, BlendMode batchBlend) {
    uint32_t topLeft = rect.v[0], bottomRight = rect.v[0];
    for (int j = 0; j < 4; ++j) {
        if (rect.corner[j] == 0) topLeft = rect.v[j];
        if (rect.corner[j] == 3) bottomRight = rect.v[j];
    }
    const float dx = xy[2 * topLeft], dy = xy[2 * topLeft + 1];
    const SDL_Rect d{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(xy[2 * bottomRight] - dx),
                     static_cast<int>(xy[2 * bottomRight + 1] - dy)};
    if (!tex) {
        if (d.w == 0 || d.h == 0) return;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        const SDL_Rect fill{d.x, d.y, std::max(d.w, 1), std::max(d.h, 1)};
        SDL_RenderFillRect(r, &fill);
        SetDrawBlend(r, batchBlend);
        return;
    }
    const float tw = static_cast<float>(g->width), th = static_cast<float>(g->height);
    const float u0 = uv[2 * topLeft] * tw, u1 = uv[2 * bottomRight] * tw;
    const float r0 = (1 - uv[2 * topLeft + 1]) * th, r1 = (1 - uv[2 * bottomRight + 1]) * th;  // rows from the top
    if (!(WholeTexel(u0) && WholeTexel(u1) && WholeTexel(r0) && WholeTexel(r1)) && u1 > u0 && r1 > r0) {
        // Cut by the clip or the screen edge (a zoomed page): whole texels, placed exactly.
        SDL_Rect s{}, d2{};
        WholeTexels(xy[2 * topLeft], xy[2 * bottomRight], u0, u1, &s.x, &s.w, &d2.x, &d2.w);
        WholeTexels(xy[2 * topLeft + 1], xy[2 * bottomRight + 1], r0, r1, &s.y, &s.h, &d2.y, &d2.h);
        s.w = std::min(s.w, g->width - s.x), s.h = std::min(s.h, g->height - s.y);
        if (s.w > 0 && s.h > 0 && d2.w > 0 && d2.h > 0) CopyTexels(r, g, s, d2, c, batchBlend, SDL_FLIP_NONE);
        return;
    }
    SDL_Rect s{static_cast<int>(uv[2 * topLeft] * tw), static_cast<int>(uv[2 * topLeft + 1] * th), 0, 0};
    s.w = static_cast<int>(uv[2 * bottomRight] * tw - static_cast<float>(s.x));
    s.h = static_cast<int>(uv[2 * bottomRight + 1] * th - static_cast<float>(s.y));
    // Texture coordinates that meet in one point show that texel (a solid colour from an atlas).
    const bool oneColumn = s.w == 0, oneRow = s.h == 0;
    if (oneColumn) s.w = 1;
    if (oneRow) s.h = 1;
    int flip = SDL_FLIP_NONE;
    if (s.w < 0) s.w = -s.w, s.x -= s.w, flip |= SDL_FLIP_HORIZONTAL;
    if (s.h < 0) s.h = -s.h, s.y -= s.h, flip |= SDL_FLIP_VERTICAL;
    // Rows [s.y, s.y + s.h) counted from the bottom, read upwards, are rows counted from the top
    // read downwards: the copy is straight when the picture is the right way up.
    s.y = g->height - s.y - s.h;
    if (!oneRow) flip ^= SDL_FLIP_VERTICAL;
    s.x = std::clamp(s.x, 0, g->width - 1), s.y = std::clamp(s.y, 0, g->height - 1);
    CopyTexels(r, g, s, d, c, batchBlend, flip);
}

// Runs a list's batches on the current SDL target of `targetWidth` x `targetHeight` pixels (the
// window or a render target, both drawn with y flipped).
// With `only`, nothing is drawn outside that rectangle (SDL pixels): every clip is cut to it.
void Execute(SDL_Renderer* r, const DrawList& list, std::span<const ClearCommand> clears, int targetWidth, int targetHeight,
             const SDL_Rect* only = nullptr) {
    static VisibleGeometry visible;
    CutToVisible(list, targetWidth, targetHeight, visible);
    const auto& verts = *visible.vertices;
    const auto& indices = *visible.indices;
    const auto& batches = list.Batches();
    static std::vector<float> xy;
    xy.resize(verts.size() * 2);
    const float h = static_cast<float>(targetHeight);
    for (size_t i = 0; i < verts.size(); ++i) {
        xy[2 * i] = verts[i].position.x;
        xy[2 * i + 1] = h - verts[i].position.y;
    }
    auto toSdlRect = [targetHeight](const Rect& rc) {
        int x0 = static_cast<int>(std::floor(rc.x + 0.5f)), x1 = static_cast<int>(std::floor(rc.x + rc.width + 0.5f));
        int y0 = static_cast<int>(std::floor(rc.y + 0.5f)), y1 = static_cast<int>(std::floor(rc.y + rc.height + 0.5f));
        const int t = targetHeight - y1;
        y1 = targetHeight - y0;
        y0 = t;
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
            if (only && !SDL_IntersectRect(&rc, only, &rc)) continue;
            SDL_RenderFillRect(r, &rc);
        }
    };
    const SDL_Color* colors = verts.empty() ? nullptr : reinterpret_cast<const SDL_Color*>(&verts[0].color);
    const bool software = IsSoftwareRenderer(r);
    // Texture coordinates as the engine gives them (v up; snapped for the software renderer's
    // rectangles), and as SDL takes them for top-down textures.
    static std::vector<float> engineUv, sdlUv;
    engineUv.resize(verts.size() * 2);
    sdlUv.resize(verts.size() * 2);
    for (size_t i = 0; i < verts.size(); ++i) {
        engineUv[2 * i] = verts[i].uv.x;
        engineUv[2 * i + 1] = verts[i].uv.y;
    }
    static std::vector<std::vector<SoftwareRectangle>> rectsOfBatch;
    if (rectsOfBatch.size() < batches.size()) rectsOfBatch.resize(batches.size());
    for (size_t b = 0; b < batches.size(); ++b) {
        rectsOfBatch[b].clear();
        const auto [first, count] = visible.ranges[b];
        if (!software || first + static_cast<size_t>(count) > indices.size()) continue;
        SnapSoftwareRectangles(xy, engineUv, std::span<const uint32_t>(indices.data() + first, count), batches[b].texture,
                               rectsOfBatch[b]);
    }
    for (size_t i = 0; i < verts.size(); ++i) {
        sdlUv[2 * i] = engineUv[2 * i];
        sdlUv[2 * i + 1] = 1.0f - engineUv[2 * i + 1];
    }
    const float* uvs = sdlUv.empty() ? nullptr : sdlUv.data();
    static std::vector<uint32_t> pending;
    static_assert(sizeof(Color32) == sizeof(SDL_Color));
    for (size_t b = 0; b < batches.size(); ++b) {
        runClears(b);
        const DrawBatch& batch = batches[b];
        const auto [firstIndex, indexCount] = visible.ranges[b];
        if (indexCount == 0) continue;
        if (only) {
            SDL_Rect rc = batch.clip ? toSdlRect(*batch.clip) : SDL_Rect{0, 0, targetWidth, targetHeight};
            if (!SDL_IntersectRect(&rc, only, &rc)) continue;
            SDL_RenderSetClipRect(r, &rc);
        } else if (batch.clip) {
            SDL_Rect rc = toSdlRect(*batch.clip);
            SDL_RenderSetClipRect(r, &rc);
        } else {
            SDL_RenderSetClipRect(r, nullptr);
        }
        SDL_Texture* tex = nullptr;
        GpuTexture* g = nullptr;
        if (batch.texture) {
            auto& t = const_cast<Texture2D&>(*batch.texture);
            if (!SyncTexture(t)) continue;
            g = TextureAccess::Gpu(t);
            tex = g->texture;
            const int scale = t.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            if (g->scaleMode != scale) {
                SDL_SetTextureScaleMode(tex, static_cast<SDL_ScaleMode>(scale));
                g->scaleMode = scale;
            }
            SetTextureBlend(g, batch.blend);
        }
        SetDrawBlend(r, batch.blend);
        // SDL 2.26's software renderer leaves a one-colour quad's colour in the texture's
        // modulation, tinting every later copy: reset it before the triangles of each run.
        auto drawTriangles = [&](const uint32_t* idx, size_t n) {
            if (n == 0) return;
            if (tex) {
                SetTextureBlend(g, batch.blend);
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
            }
            if (SDL_RenderGeometryRaw(r, tex, xy.data(), static_cast<int>(2 * sizeof(float)), colors,
                                      static_cast<int>(sizeof(DrawVertex)), tex ? uvs : nullptr,
                                      static_cast<int>(2 * sizeof(float)), static_cast<int>(verts.size()), idx,
                                      static_cast<int>(n), 4) != 0) {
                static int reported = 0;
                if (reported++ < 5) LogError(std::string("Drawing a batch failed: ") + SDL_GetError());
            }
        };
        const uint32_t* batchIndices = indices.data() + firstIndex;
        const auto& rects = rectsOfBatch[b];
        if (rects.empty()) {
            drawTriangles(batchIndices, indexCount);
            continue;
        }
        pending.clear();
        size_t next = 0;
        for (size_t i = 0; i + 2 < indexCount; i += 3) {
            while (next < rects.size() && rects[next].first < i) ++next;
            if (next < rects.size() && rects[next].first == i &&
                CopiesAsRectangle(rects[next], verts, engineUv, tex != nullptr)) {
                drawTriangles(pending.data(), pending.size());
                pending.clear();
                CopyRectangle(r, rects[next], xy, engineUv, verts[rects[next].v[0]].color, tex, g, batch.blend);
                i += 3;
                continue;
            }
            pending.insert(pending.end(), batchIndices + i, batchIndices + i + 3);
        }
        drawTriangles(pending.data(), pending.size());
    }
    runClears(batches.size());
    SDL_RenderSetClipRect(r, nullptr);
}

// The SDL pixels of a target of `width` x `height` that drawing `list` can touch.
SDL_Rect ListBounds(const DrawList& list, int width, int height) {
    const auto& v = list.Vertices();
    if (v.empty()) return {0, 0, 0, 0};
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (const DrawVertex& d : v)
        x0 = std::min(x0, d.position.x), y0 = std::min(y0, d.position.y), x1 = std::max(x1, d.position.x),
        y1 = std::max(y1, d.position.y);
    const float h = static_cast<float>(height);
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1),
              right = std::min(width, static_cast<int>(std::ceil(x1)) + 1);
    const int top = std::max(0, static_cast<int>(std::floor(h - y1)) - 1);
    const int bottom = std::min(height, static_cast<int>(std::ceil(h - y0)) + 1);
    if (!(right > left && bottom > top)) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

// Makes `target` SDL's target for the scope and puts the previous one back.
class TargetScope {
public:
    TargetScope(SDL_Renderer* r, SDL_Texture* t) : r_(r), previous_(SDL_GetRenderTarget(r)) {
        ok_ = SDL_SetRenderTarget(r, t) == 0;
    }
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
        std::memcpy(&t.WritableTexels()[t.Offset(x0, row)],
                    rows + static_cast<size_t>(row - y) * static_cast<size_t>(pitch) + static_cast<size_t>(x0 - x) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    t.MarkDirty({x0, y0, x1 - x0, y1 - y0});
}

bool HasRenderer() { return CurrentRenderer() != nullptr; }

bool SmallUploadsPay() {
    SDL_Renderer* r = CurrentRenderer();
    return r && IsSoftwareRenderer(r);
}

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
    // A kept scaled copy of it must not outlive it (a later texture may get the same address).
    ReleaseScaledCopies(CurrentRenderer(), false, g);
    if (g->texture && g->renderer && g->renderer == CurrentRenderer()) SDL_DestroyTexture(g->texture);
    All().erase(g);
    delete g;
}

void ReleaseAllTextures() {
    SDL_Renderer* r = CurrentRenderer();
    g_frameChanges.Forget();
    ReleaseScaledCopies(r, true);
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
    NoteChange(g, {0, 0, g->width, g->height});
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
    Execute(r, list, {}, g->width, g->height);
    // Only what the list's triangles reach changed: a kept scaled copy or a window frame showing
    // the rest of the target need not be made again.
    NoteChange(g, ListBounds(list, g->width, g->height));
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
    int w = 0, h = 0;
    if (g) h = g->height;
    else SDL_GetRendererOutputSize(r, &w, &h);
    const SDL_Rect rc{s.x, h - (s.y + s.height), s.width, s.height};
    if (SDL_RenderReadPixels(r, &rc, SDL_PIXELFORMAT_RGBA32, buf.data(), pitch) != 0) {
        LogError(std::string("Reading pixels back failed: ") + SDL_GetError());
        return false;
    }
    {
        // Targets and the window hold their rows top first: turn them bottom-up.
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

void ClearPendingScreen(Video& video) {
    if (!video.clearPending || !video.renderer) return;
    if (SDL_GetRenderTarget(video.renderer)) SDL_SetRenderTarget(video.renderer, nullptr);
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    video.clearPending = false;
    g_frameChanges.Forget();
}

void SetFrameRedraw(FrameRedraw redraw) {
    g_frameRedraw = redraw;
    g_frameChanges.Forget();
}

void DrawFrame(const DrawList& list, std::span<const ClearCommand> clears) {
    SDL_Renderer* r = CurrentRenderer();
    if (!r) return;
    if (SDL_GetRenderTarget(r)) SDL_SetRenderTarget(r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    // The software renderer's window keeps its pixels from the last frame; a GPU renderer's back
    // buffer need not, so it draws every frame whole.
    std::optional<SDL_Rect> only;
    if (g_frameRedraw == FrameRedraw::ChangedPart && IsSoftwareRenderer(r)) {
        static std::vector<BatchTexture> textures;
        textures.clear();
        for (const DrawBatch& batch : list.Batches()) {
            GpuTexture* g = nullptr;
            if (batch.texture && SyncTexture(const_cast<Texture2D&>(*batch.texture)))
                g = TextureAccess::Gpu(const_cast<Texture2D&>(*batch.texture));
            textures.push_back(g ? BatchTexture{g->stamp, g, g->made, g->version, g->width, g->height, g->recent}
                                 : BatchTexture{});
        }
        only = g_frameChanges.Compare(list, clears, textures, w, h);
    } else {
        g_frameChanges.Forget();
    }
    Video* video = CurrentVideo();
    if (only && (only->w <= 0 || only->h <= 0)) {
        if (video) video->clearPending = false;  // the window shows this frame already
        return;
    }
    if (video && video->clearPending) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        if (only) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(r, &*only);
        } else {
            SDL_RenderClear(r);
        }
        video->clearPending = false;
    }
    Execute(r, list, clears, w, h, only ? &*only : nullptr);
    ReleaseScaledCopies(r, false, nullptr, only ? &*only : nullptr);
}

}  // namespace sdl
}  // namespace platform
