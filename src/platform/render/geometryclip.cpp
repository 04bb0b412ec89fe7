/*
 * Cuts indexed triangles to a rectangle widened by a slack, interpolating colour and texture
 * coordinates at the new corners. NeedsClip tells whether a referenced vertex lies outside;
 * ClipTriangles does the cutting. It sorts each shape by its extent: inside shapes keep their
 * indices, outside ones are dropped, and those across an edge are cut. A pair of triangles forming
 * an upright rectangle is cut as one rectangle, anything else triangle by triangle. Cut shapes
 * append new vertices and never alter existing ones, which neighbouring triangles may share.
 */
#include "platform/render/geometryclip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

struct Bounds {
    float x0, y0, x1, y1;
};

// Turns position and size into edges: x = 10, width 100 and slack 2 give 8 to 112.
Bounds Grown(const GeometryClip& clip) {
    return {clip.bounds.x - clip.slack, clip.bounds.y - clip.slack, clip.bounds.x + clip.bounds.width + clip.slack,
            clip.bounds.y + clip.bounds.height + clip.slack};
}

enum class Reach { Inside, Outside, Across };

// Judges by the corners' bounding box, so a triangle passing diagonally by a corner of the bounds
// may count as Across; the cut then leaves nothing of it. Needs at least one corner.
Reach ReachOf(const DrawVertex* const* corners, size_t count, const Bounds& b) {
    float x0 = corners[0]->position.x, x1 = x0, y0 = corners[0]->position.y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, corners[i]->position.x), x1 = std::max(x1, corners[i]->position.x);
        y0 = std::min(y0, corners[i]->position.y), y1 = std::max(y1, corners[i]->position.y);
    }
    // Merely touching an edge counts as outside, since no area would be visible.
    if (x1 <= b.x0 || x0 >= b.x1 || y1 <= b.y0 || y0 >= b.y1) return Reach::Outside;
    if (x0 >= b.x0 && x1 <= b.x1 && y0 >= b.y0 && y1 <= b.y1) return Reach::Inside;
    return Reach::Across;
}

// Between p and q, never a rounding step outside them: SDL refuses a whole batch for one texture
// coordinate just below 0 or above 1.
float Between(float p, float q, float t) { return std::clamp(p + (q - p) * t, std::min(p, q), std::max(p, q)); }

DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
    auto channel = [t](uint8_t p, uint8_t q) {
        // Rounds to the nearest step and clamps before narrowing to a byte: 0 to 255 at t = 0.25
        // gives 64.
        return static_cast<uint8_t>(
            std::clamp(std::lround(static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * t), 0L, 255L));
    };
    return {a.position + (b.position - a.position) * t,
            {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
             channel(a.color.a, b.color.a)},
            {Between(a.uv.x, b.uv.x, t), Between(a.uv.y, b.uv.y, t)}};
}

// One side of the bounds: keeps the points with sign * (coordinate - edge) >= 0.
struct Side {
    int axis;
    float edge;
    float sign;
    // The sign picks the side kept: with edge 100 and sign -1, a point at 90 has distance 10 and
    // stays, one at 110 has -10 and goes.
    float Distance(const DrawVertex& v) const { return sign * ((axis == 0 ? v.position.x : v.position.y) - edge); }
};

// Sutherland-Hodgman: a triangle cut by four sides has at most seven corners.
size_t CutPolygon(std::array<DrawVertex, 8>& poly, size_t count, const Side& side) {
    std::array<DrawVertex, 8> out;
    size_t n = 0;
    for (size_t i = 0; i < count && n < out.size(); ++i) {
        const DrawVertex& a = poly[i];
        const DrawVertex& b = poly[(i + 1) % count];
        const float da = side.Distance(a), db = side.Distance(b);
        if (da >= 0) out[n++] = a;
        // The distances have different signs here, so the divisor is not zero: da = 3 and db = -1
        // put the crossing at t = 0.75.
        if ((da >= 0) != (db >= 0) && n < out.size()) out[n++] = Lerp(a, b, da / (da - db));
    }
    poly = out;
    return n;
}

void ClipTriangle(std::vector<DrawVertex>& vertices, const uint32_t (&tri)[3], const Bounds& b, std::vector<uint32_t>& out) {
    // Works on copies, as appending to vertices below may move its storage.
    std::array<DrawVertex, 8> poly{vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]};
    size_t n = 3;
    const Side sides[4] = {{0, b.x0, 1}, {0, b.x1, -1}, {1, b.y0, 1}, {1, b.y1, -1}};
    for (const Side& s : sides) {
        n = CutPolygon(poly, n, s);
        if (n < 3) return;
    }
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), poly.begin(), poly.begin() + static_cast<std::ptrdiff_t>(n));
    // The cut shape is convex, so a fan from its first corner covers it: five corners give
    // (0,1,2), (0,2,3) and (0,3,4).
    for (uint32_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {base, base + i, base + i + 1});
}

// Two triangles that make an upright rectangle: its extent, the texture coordinates along its
// sides and its one colour.
struct UprightRect {
    float x0, y0, x1, y1;
    float u0, u1, v0, v1;  // u at x0 and x1, v at y0 and y1
    Color32 color;
};

// Gathers the first triangle's corners and the one the second adds, then checks them against their
// common extent. Comparisons are exact, so a slightly rotated rectangle is refused and its
// triangles are cut separately.
bool FindUprightRect(const std::vector<DrawVertex>& vertices, const uint32_t* first, const uint32_t* second, UprightRect& r) {
    uint32_t corners[4] = {first[0], first[1], first[2], 0};
    int shared = 0;
    bool haveExtra = false;
    for (int k = 0; k < 3; ++k) {
        if (second[k] == first[0] || second[k] == first[1] || second[k] == first[2]) ++shared;
        else if (!haveExtra) corners[3] = second[k], haveExtra = true;
    }
    if (shared != 2 || !haveExtra) return false;
    const DrawVertex& a = vertices[corners[0]];
    r = {a.position.x, a.position.y, a.position.x, a.position.y, 0, 0, 0, 0, a.color};
    for (uint32_t k : corners) {
        const Vector2 p = vertices[k].position;
        r.x0 = std::min(r.x0, p.x), r.x1 = std::max(r.x1, p.x), r.y0 = std::min(r.y0, p.y), r.y1 = std::max(r.y1, p.y);
    }
    // Refuses a rectangle without area, whose zero span CutAxis would divide by. The negated form
    // also refuses NaN extents.
    if (!(r.x0 < r.x1 && r.y0 < r.y1)) return false;
    bool seen[4] = {false, false, false, false};
    bool haveU[2] = {false, false}, haveV[2] = {false, false};
    float u[2] = {0, 0}, v[2] = {0, 0};
    for (uint32_t k : corners) {
        const DrawVertex& c = vertices[k];
        const bool right = c.position.x == r.x1, top = c.position.y == r.y1;
        if ((!right && c.position.x != r.x0) || (!top && c.position.y != r.y0) || !(c.color == r.color)) return false;
        seen[(right ? 1 : 0) + (top ? 2 : 0)] = true;
        const int i = right ? 1 : 0, j = top ? 1 : 0;
        // u may depend only on x and v only on y; otherwise, as with a rotated texture, the axes
        // could not be cut independently.
        if (haveU[i] && u[i] != c.uv.x) return false;
        if (haveV[j] && v[j] != c.uv.y) return false;
        u[i] = c.uv.x, haveU[i] = true;
        v[j] = c.uv.y, haveV[j] = true;
    }
    // Each corner of the extent must be taken by one of the four vertices.
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) return false;
    r.u0 = u[0], r.u1 = u[1], r.v0 = v[0], r.v1 = v[1];
    return true;
}

// Cuts one axis of a rectangle, [p0, p1] with texture coordinate t0 at p0 and t1 at p1, to [lo, hi].
void CutAxis(float& p0, float& p1, float& t0, float& t1, float lo, float hi) {
    // Both cuts measure from the original ends, as the first may already have moved p0 and t0.
    // Cutting [0, 100] with coordinates 0 to 1 to [25, 80] gives 0.25 and 0.8.
    const float o0 = p0, span = p1 - p0, oT0 = t0, oT1 = t1;
    auto tAt = [&](float p) { return Between(oT0, oT1, (p - o0) / span); };
    if (p0 < lo) t0 = tAt(lo), p0 = lo;
    if (p1 > hi) t1 = tAt(hi), p1 = hi;
}

// The cut rectangle goes out as two triangles sharing a diagonal, as an uncut one comes: the SDL
// backend copies any such pair as one rectangle.
void ClipRect(std::vector<DrawVertex>& vertices, UprightRect r, const Bounds& b, std::vector<uint32_t>& out) {
    CutAxis(r.x0, r.x1, r.u0, r.u1, b.x0, b.x1);
    CutAxis(r.y0, r.y1, r.v0, r.v1, b.y0, b.y1);
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{r.x0, r.y0}, r.color, {r.u0, r.v0}});
    vertices.push_back({{r.x0, r.y1}, r.color, {r.u0, r.v1}});
    vertices.push_back({{r.x1, r.y1}, r.color, {r.u1, r.v1}});
    vertices.push_back({{r.x1, r.y0}, r.color, {r.u1, r.v0}});
    out.insert(out.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Points exactly on the widened bounds do not count as outside. Vertices that no index names are
// ignored, and so are indices out of range.
bool NeedsClip(std::span<const DrawVertex> vertices, std::span<const uint32_t> indices, const GeometryClip& clip) {
    const Bounds b = Grown(clip);
    for (uint32_t i : indices) {
        if (i >= vertices.size()) continue;
        const Vector2 p = vertices[i].position;
        if (p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1) return true;
    }
    return false;
}

// Appends to out in input order, so the drawing order is kept. The indices must not be a view of
// out, whose storage may move as it grows.
void ClipTriangles(std::vector<DrawVertex>& vertices, std::span<const uint32_t> indices, const GeometryClip& clip,
                   std::vector<uint32_t>& out) {
    const Bounds b = Grown(clip);
    // Taken before anything is appended, so an index that was out of range cannot become valid by
    // pointing at a vertex made here.
    const size_t vertexCount = vertices.size();
    auto valid = [&](size_t at) {
        return indices[at] < vertexCount && indices[at + 1] < vertexCount && indices[at + 2] < vertexCount;
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (!valid(i)) continue;
        const uint32_t tri[3] = {indices[i], indices[i + 1], indices[i + 2]};
        UprightRect rect;
        if (i + 5 < indices.size() && valid(i + 3) && FindUprightRect(vertices, tri, &indices[i + 3], rect)) {
            // Two opposite corners are enough, as ReachOf looks only at the extent.
            const DrawVertex corners[2] = {{{rect.x0, rect.y0}, {}, {}}, {{rect.x1, rect.y1}, {}, {}}};
            const DrawVertex* ends[2] = {&corners[0], &corners[1]};
            const Reach reach = ReachOf(ends, 2, b);
            if (reach == Reach::Inside) out.insert(out.end(), &indices[i], &indices[i] + 6);
            else if (reach == Reach::Across) ClipRect(vertices, rect, b, out);
            // Skips the pair's second triangle; the loop's own step skips the first.
            i += 3;
            continue;
        }
        const DrawVertex* corners[3] = {&vertices[tri[0]], &vertices[tri[1]], &vertices[tri[2]]};
        const Reach reach = ReachOf(corners, 3, b);
        if (reach == Reach::Inside) out.insert(out.end(), tri, tri + 3);
        else if (reach == Reach::Across) ClipTriangle(vertices, tri, b, out);
    }
}

}  // namespace platform
