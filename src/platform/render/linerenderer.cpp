#include "platform/render/linerenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr int kMaxCapVertices = 90;
constexpr int kMaxPieces = 256;
float g_pieceLength = 24;

Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

// The body's triangles for a line of `sections` points. They do not depend on anything else, and
// the list for fewer points is the start of the list for more, so every line shares one table:
// drawing reads memory that is already in the cache instead of each line's own copy.
std::span<const uint32_t> BodyIndices(size_t sections) {
    static std::vector<uint32_t> table;
    const size_t count = (sections - 1) * 6;
    if (table.size() < count) {
        const size_t from = table.size() / 6;
        table.resize(std::max(count, table.size() * 2));
        for (size_t i = from; i < table.size() / 6; ++i) {
            const uint32_t l0 = static_cast<uint32_t>(2 * i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
            uint32_t* q = &table[i * 6];
            q[0] = l0, q[1] = l1, q[2] = r1, q[3] = l0, q[4] = r1, q[5] = r0;
        }
    }
    return {table.data(), count};
}

}  // namespace

void LineRenderer::Describe(Fields& f) {
    f.Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("numCapVertices", &LineRenderer::numCapVertices)
        .Field("material", &LineRenderer::material)
        .Field("sortingOrder", &LineRenderer::sortingOrder);
}

void LineRenderer::SetPieceLength(float pixels) { g_pieceLength = std::max(0.0f, pixels); }
float LineRenderer::PieceLength() { return g_pieceLength; }

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count)), Vector3(0, 0, 0)); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        LogWarning("LineRenderer on '" + (Owner() ? Owner()->Path() : std::string("?")) + "': position " + std::to_string(index) +
                   " is outside 0.." + std::to_string(positionCount() - 1) + "; ignored");
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }

bool LineRenderer::InputsChanged() {
    if (!built_) return true;
    if (builtStartWidth_ != startWidth || builtEndWidth_ != endWidth || builtStartColor_ != startColor ||
        builtEndColor_ != endColor || builtCaps_ != numCapVertices || builtWorldSpace_ != useWorldSpace || builtTint_ != Tint())
        return true;
    const size_t n = positions.size();
    if (builtCount_ != n) return true;
    const Vector3* built = n <= kInlinePoints ? builtInline_.data() : builtPositions_.data();
    if (std::memcmp(built, positions.data(), n * sizeof(Vector3)) != 0) return true;
    if (!useWorldSpace && Owner() && GetTransform().WorldMatrix() != builtWorld_) return true;
    return false;
}

const LineRenderer::Tessellation& LineRenderer::Tessellate() {
    if (InputsChanged()) Rebuild();
    return tess_;
}

/*
 * Tessellation. Every point gets a cross-section: two vertices half the local width to the left
 * and right of the direction of travel, in the xy plane. At an inner point the offset follows the
 * miter (the bisector of the two segment normals), lengthened so that both segments keep their
 * width, but never beyond twice the half width so that sharp turns do not spike; a full reversal
 * falls back to the incoming normal. Segments of zero length (repeated points) borrow the nearest
 * real direction. An end leaves towards the first point outside its own disc (half the width
 * around it): points inside it, such as a vertex set just beside the first, would otherwise turn the
 * cap and the first miter into a spike behind the start. Width and colour are interpolated by the
 * fraction of the length travelled. A
 * round cap is a half disc around the end point through numCapVertices arc vertices, from the
 * left vertex round the back (or the front, at the end) to the right one.
 */
void LineRenderer::Rebuild() {
    ++builds_;
    built_ = true;
    builtCount_ = positions.size();
    if (builtCount_ <= kInlinePoints) {
        std::copy(positions.begin(), positions.end(), builtInline_.begin());
        builtPositions_.clear();
    } else {
        builtPositions_ = positions;
    }
    builtStartWidth_ = startWidth;
    builtEndWidth_ = endWidth;
    builtStartColor_ = startColor;
    builtEndColor_ = endColor;
    builtCaps_ = numCapVertices;
    builtWorldSpace_ = useWorldSpace;
    builtTint_ = Tint();

    Tessellation& t = tess_;
    t.sections = 0;
    t.capTriangles = 0;
    t.boundsRadius = 0;
    const size_t n = positions.size();
    if (n < 2) {
        t.vertices.clear();
        t.indices.clear();
        indexPoints_ = 0;
        return;
    }

    static std::vector<Vector3> local;
    const Vector3* pts = positions.data();
    if (!useWorldSpace && Owner()) {
        builtWorld_ = GetTransform().WorldMatrix();
        local.resize(n);
        for (size_t i = 0; i < n; ++i) local[i] = Vector3(builtWorld_ * glm::vec4(positions[i], 1));
        pts = local.data();
    }

    const int caps = std::clamp(numCapVertices, 0, kMaxCapVertices);
    const size_t capVertices = caps > 0 ? static_cast<size_t>(caps) + 1 : 0;  // per cap, with its centre
    // Every vertex is written below: resizing without clearing first saves filling them twice.
    t.vertices.resize(2 * n + 2 * capVertices);
    Vertex* out = t.vertices.data();

    const Color tint = builtTint_;
    auto halfWidth = [&](float f) { return std::max(0.0f, startWidth + (endWidth - startWidth) * f) * 0.5f; };
    const bool oneColor = startColor == endColor;
    const Color32 firstColor = Color32::From(startColor * tint);
    auto colorAt = [&](float f) { return oneColor ? firstColor : Color32::From(Color::Lerp(startColor, endColor, f) * tint); };
    // Section i, laid across point `at` (itself, or the end it is folded onto).
    auto section = [&](size_t i, float f, Vector2 offset, size_t at) {
        const Vector3 p = pts[at];
        const Color32 c = colorAt(f);
        out[2 * i] = {{p.x + offset.x, p.y + offset.y, p.z}, c, {f, 1}};
        out[2 * i + 1] = {{p.x - offset.x, p.y - offset.y, p.z}, c, {f, 0}};
    };

    // The directions of the first and last segments, for the caps.
    Vector2 firstDir, lastDir;
    if (n == 2) {
        // Most lines are single segments (drips, dabs): no per-point tables for them. The values are
        // the ones the general path below gives for two points, to the bit.
        const Vector2 d = Vector2(pts[1]) - Vector2(pts[0]);
        const float len = glm::length(d);
        firstDir = lastDir = len > 1e-7f ? d / len : Vector2(1, 0);
        const Vector2 normal = Perp(firstDir);
        section(0, 0.0f, normal * halfWidth(0.0f), 0);
        section(1, 1.0f, normal * halfWidth(1.0f), 1);
    } else {
        static std::vector<float> along;
        static std::vector<Vector2> dirs;
        along.resize(n);
        along[0] = 0;
        for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
        const float total = along[n - 1];

        // Segment directions; zero-length ones borrow a neighbour's.
        dirs.assign(n - 1, Vector2(0, 0));
        int firstValid = -1;
        for (size_t i = 0; i + 1 < n; ++i) {
            Vector2 d = Vector2(pts[i + 1]) - Vector2(pts[i]);
            float len = glm::length(d);
            if (len > 1e-7f) {
                dirs[i] = d / len;
                if (firstValid < 0) firstValid = static_cast<int>(i);
            }
        }
        if (firstValid < 0) {
            std::fill(dirs.begin(), dirs.end(), Vector2(1, 0));
        } else {
            for (int i = 0; i < firstValid; ++i) dirs[static_cast<size_t>(i)] = dirs[static_cast<size_t>(firstValid)];
            for (size_t i = 1; i < dirs.size(); ++i)
                if (dirs[i] == Vector2(0, 0)) dirs[i] = dirs[i - 1];
        }

        // The direction an end leaves in: towards the first point outside the end's own disc,
        // where the cap is. Points inside the disc (a finger that rested, or a vertex put just
        // beside the first) say nothing about it; their sections are folded onto the end's own,
        // so that the body starts at the end without a sliver drawn twice over the cap.
        auto endDirection = [&](size_t end, int step, float hw, size_t& inside) {
            inside = end;
            for (size_t j = end + step; j < n; j += step) {
                const Vector2 d = Vector2(pts[j]) - Vector2(pts[end]);
                const float len = glm::length(d);
                if (len >= hw && len > 1e-7f) return d / len;
                inside = j;
            }
            return step > 0 ? dirs[0] : -dirs[n - 2];
        };
        size_t startInside = 0, endInside = n - 1;
        firstDir = endDirection(0, 1, halfWidth(0.0f), startInside);
        lastDir = -endDirection(n - 1, -1, halfWidth(1.0f), endInside);

        for (size_t i = 0; i < n; ++i) {
            const float f = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
            const float hw = halfWidth(f);
            Vector2 offset;
            size_t at = i;
            if (i <= startInside) {
                offset = Perp(firstDir) * hw;
                at = 0;
            } else if (i >= endInside) {
                offset = Perp(lastDir) * hw;
                at = n - 1;
            } else {
                Vector2 n1 = Perp(dirs[i - 1]), n2 = Perp(dirs[i]);
                Vector2 m = n1 + n2;
                float len = glm::length(m);
                if (len < 1e-3f) {
                    offset = n1 * hw;
                } else {
                    m /= len;
                    // The miter reaches past the round join by no more than the shorter of its two
                    // segments: a sharp turn on a short segment would otherwise stick out as a spike.
                    const float shorter = std::min(along[i] - along[i - 1], along[i + 1] - along[i]);
                    offset = m * std::min(hw / std::max(glm::dot(m, n1), 0.5f), hw + shorter);
                }
            }
            section(i, f, offset, at);
        }
    }
    t.sections = static_cast<int>(n);

    // The triangles depend on the number of points and cap vertices only: most rebuilds (a point
    // moved, a width or colour changed) keep them.
    if (indexPoints_ != n || indexCaps_ != caps) {
        indexPoints_ = n;
        indexCaps_ = caps;
        t.indices.resize((n - 1) * 6 + (caps > 0 ? 2 * capVertices * 3 : 0));
        uint32_t* q = t.indices.data();
        for (uint32_t i = 0; i + 1 < n; ++i, q += 6) {
            uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
            q[0] = l0, q[1] = l1, q[2] = r1, q[3] = l0, q[4] = r1, q[5] = r0;
        }
        // A cap is a fan through the arc, from one side vertex to the other. It is fanned from
        // that first side vertex, not from the centre: the cap's straight side is then one edge, the
        // very edge the body ends on, where a centre vertex in its middle left a seam of unpainted
        // pixels. The first triangle is empty, so that a cap keeps numCapVertices + 1 triangles.
        auto capFan = [&](uint32_t centre, uint32_t from, uint32_t to) {
            q[0] = from, q[1] = from, q[2] = centre + 1;
            q += 3;
            uint32_t prev = centre + 1;
            for (int k = 2; k <= caps; ++k, q += 3) {
                const uint32_t cur = centre + static_cast<uint32_t>(k);
                q[0] = from, q[1] = prev, q[2] = cur;
                prev = cur;
            }
            q[0] = from, q[1] = prev, q[2] = to;
            q += 3;
        };
        if (caps > 0) {
            const uint32_t last = static_cast<uint32_t>(2 * (n - 1));
            capFan(static_cast<uint32_t>(2 * n), 0, 1);
            capFan(static_cast<uint32_t>(2 * n + capVertices), last + 1, last);
        }
    }

    if (caps > 0) {
        const float step = std::numbers::pi_v<float> / static_cast<float>(caps + 1);
        const float stepCos = std::cos(step), stepSin = std::sin(step);
        t.capTriangles = caps + 1;
        auto addCap = [&](size_t point, float f, Vector2 startSide, size_t from, size_t at, float u) {
            const Vector3 centre = pts[point];
            const float hw = halfWidth(f);
            const Color32 c = out[from].color;
            out[at] = {centre, c, {u, 0.5f}};
            // The arc is walked by rotating the start vector one step at a time: no trigonometry
            // per vertex.
            Vector2 r = startSide * hw;
            for (int k = 1; k <= caps; ++k) {
                r = Vector2(r.x * stepCos - r.y * stepSin, r.x * stepSin + r.y * stepCos);
                out[at + static_cast<size_t>(k)] = {{centre.x + r.x, centre.y + r.y, centre.z}, c, {u, 0.5f}};
            }
        };
        // Start: from the left vertex round the back to the right one; end: from the right one round
        // the front to the left one.
        addCap(0, out[0].uv.x, Perp(firstDir), 0, 2 * n, 0.0f);
        addCap(n - 1, out[2 * n - 1].uv.x, -Perp(lastDir), 2 * n - 1, 2 * n + capVertices, 1.0f);
    }

    const size_t nv = t.vertices.size();
    bool opaque = true;
    Vector3 lo = out[0].position, hi = lo;
    for (size_t i = 0; i < nv; ++i) {
        opaque = opaque && out[i].color.a == 255;
        lo = glm::min(lo, out[i].position);
        hi = glm::max(hi, out[i].position);
    }
    t.opaque = opaque;
    t.boundsCenter = (lo + hi) * 0.5f;
    t.boundsRadius = glm::length(hi - lo) * 0.5f;
}

void LineRenderer::SetHiddenSegments(int first, int count) {
    hiddenFirst_ = std::max(0, first);
    hiddenCount_ = std::max(0, count);
}

void LineRenderer::Draw(const CameraView& view, DrawList& list) {
    const Tessellation& t = Tessellate();
    if (t.indices.empty()) return;
    const int segments = t.sections - 1;
    if (hiddenCount_ == 0 || hiddenFirst_ >= segments) {
        DrawSegments(view, list, 0, segments, LineCaps::Both);
        return;
    }
    const int to = std::min(segments, hiddenFirst_ + hiddenCount_);
    DrawSegments(view, list, 0, hiddenFirst_, LineCaps::Start);
    DrawSegments(view, list, to, segments, LineCaps::End);
}

/*
 * Drawing a run of segments. Only the cross-sections of the run (and the caps asked for) are
 * turned into screen space, and their triangles are renumbered into that smaller list, so a long
 * line of which only the newest segments are drawn costs those segments. Each segment is drawn
 * exactly as it is when the whole line is drawn: the same vertices, the same pieces, the same cap
 * decisions, so that runs drawn at different times add up to the whole line.
 */
void LineRenderer::DrawSegments(const CameraView& view, DrawList& list, int first, int last, LineCaps caps) {
    const Tessellation& t = Tessellate();
    if (t.indices.empty()) return;

    // Cull lines wholly outside the viewport (the bounding sphere against the viewport).
    const Vector2 c = view.ToScreen(t.boundsCenter);
    const float r = t.boundsRadius * view.pixelsPerUnit;
    const Rect& vp = view.pixelRect;
    if (c.x + r < vp.x || c.y + r < vp.y || c.x - r > vp.x + vp.width || c.y - r > vp.y + vp.height) return;

    const size_t sections = static_cast<size_t>(t.sections);
    const size_t from = static_cast<size_t>(std::clamp(first, 0, t.sections - 1));
    const size_t to = std::max(from, static_cast<size_t>(std::clamp(last, 0, t.sections - 1)));
    const bool body = to > from;

    static std::vector<DrawVertex> verts;
    static std::vector<uint32_t> indices;
    static std::vector<int> pieces;
    verts.clear();
    auto toScreen = [&](size_t i) {
        const Vertex& v = t.vertices[i];
        return DrawVertex{view.ToScreen(v.position), v.color, v.uv};
    };
    // The run's sections first: section i's two vertices sit at 2 (i - from).
    if (body)
        for (size_t i = 2 * from; i < 2 * to + 2; ++i) verts.push_back(toScreen(i));

    // A cap whose radius is under a pixel on screen covers a pixel or two: its fan is left out.
    const size_t capIndices = static_cast<size_t>(t.capTriangles) * 3;
    auto visibleCap = [&](size_t section) {
        return glm::length(view.ToScreen(t.vertices[2 * section].position) -
                           view.ToScreen(t.vertices[2 * section + 1].position)) >= 2.0f;
    };
    const bool startCap = capIndices > 0 && (caps == LineCaps::Start || caps == LineCaps::Both) && visibleCap(0);
    const bool endCap = capIndices > 0 && (caps == LineCaps::End || caps == LineCaps::Both) && visibleCap(sections - 1);
    if (!body && !startCap && !endCap) return;

    const Texture2D* texture = MainTexture();
    // An untextured line without transparency looks the same copied as blended, and the software
    // renderer fills opaque triangles about three times faster (no temporary surface per triangle).
    BlendMode blend = Blend();
    if (blend == BlendMode::Alpha && !texture && t.opaque) blend = BlendMode::Opaque;

    bool split = false;
    // A line that fits inside one piece needs no look at its segments.
    if (body && g_pieceLength > 0 && 2 * r > g_pieceLength) {
        pieces.assign(to - from, 1);
        for (size_t k = 0; k < to - from; ++k) {
            const size_t i = 2 * k;
            const Vector2 a = (verts[i].position + verts[i + 1].position) * 0.5f;
            const Vector2 b = (verts[i + 2].position + verts[i + 3].position) * 0.5f;
            const Vector2 d = b - a;
            // A piece's bounding box exceeds its own area by about len^2 |cos sin| = |dx dy|:
            // nothing for axis-aligned segments, most at 45 degrees. Pieces are pieceLength long
            // at 45 degrees (longer the straighter the segment), never shorter than the line is
            // wide. Compared squared: this runs for every segment of every line every frame.
            const float skew2 = 2 * std::fabs(d.x * d.y);
            const Vector2 w0 = verts[i].position - verts[i + 1].position;
            const Vector2 w1 = verts[i + 2].position - verts[i + 3].position;
            const float piece2 = std::max({g_pieceLength * g_pieceLength, glm::dot(w0, w0), glm::dot(w1, w1)});
            if (skew2 > piece2) {
                pieces[k] = std::min(kMaxPieces, static_cast<int>(std::ceil(std::sqrt(skew2 / piece2))));
                split = true;
            }
        }
    }

    // The whole line without pieces is the tessellation as it stands (with both caps, or none).
    if (!split && from == 0 && to == sections - 1 && startCap == endCap) {
        if (!startCap) {
            list.Add(texture, blend, verts, BodyIndices(sections), view.clip);
            return;
        }
        for (size_t i = verts.size(); i < t.vertices.size(); ++i) verts.push_back(toScreen(i));
        list.Add(texture, blend, verts, t.indices, view.clip);
        return;
    }

    // Long segments: new cross-sections between their ends, interpolated on both sides, so the
    // pieces cover exactly the original quad.
    auto lerpVertex = [](const DrawVertex& a, const DrawVertex& b, float f) {
        DrawVertex v;
        v.position = a.position + (b.position - a.position) * f;
        v.uv = a.uv + (b.uv - a.uv) * f;
        auto ch = [f](uint8_t x, uint8_t y) {
            return static_cast<uint8_t>(static_cast<float>(x) + static_cast<float>(y - x) * f + 0.5f);
        };
        v.color = {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b), ch(a.color.a, b.color.a)};
        return v;
    };
    indices.clear();
    for (size_t k = 0; k < to - from; ++k) {
        uint32_t l0 = static_cast<uint32_t>(2 * k), r0 = l0 + 1;
        const int n = split ? pieces[k] : 1;
        for (int p = 1; p <= n; ++p) {
            uint32_t l1, r1;
            if (p == n) {
                l1 = static_cast<uint32_t>(2 * k + 2);
                r1 = l1 + 1;
            } else {
                float f = static_cast<float>(p) / static_cast<float>(n);
                l1 = static_cast<uint32_t>(verts.size());
                r1 = l1 + 1;
                DrawVertex lv = lerpVertex(verts[2 * k], verts[2 * k + 2], f);
                DrawVertex rv = lerpVertex(verts[2 * k + 1], verts[2 * k + 3], f);
                verts.push_back(lv);
                verts.push_back(rv);
            }
            indices.insert(indices.end(), {l0, l1, r1, l0, r1, r0});
            l0 = l1;
            r0 = r1;
        }
    }
    // A cap's fan: its own vertices (centre and arc) are copied after the body, and the two side
    // vertices it closes on are the run's own when the run reaches that end, else copied too.
    const size_t capVertexCount = static_cast<size_t>(t.capTriangles);  // centre + arc
    const size_t bodyIndexCount = (sections - 1) * 6;
    auto addCap = [&](size_t which, size_t section) {
        const uint32_t capBase = static_cast<uint32_t>(2 * sections + which * capVertexCount);
        const uint32_t sideBase = static_cast<uint32_t>(2 * section);
        uint32_t sideAt;
        if (body && section >= from && section <= to) {
            sideAt = static_cast<uint32_t>(2 * (section - from));
        } else {
            sideAt = static_cast<uint32_t>(verts.size());
            verts.push_back(toScreen(sideBase));
            verts.push_back(toScreen(sideBase + 1));
        }
        const uint32_t capAt = static_cast<uint32_t>(verts.size());
        for (size_t i = 0; i < capVertexCount; ++i) verts.push_back(toScreen(capBase + i));
        const auto range = t.indices.begin() + static_cast<std::ptrdiff_t>(bodyIndexCount + which * capIndices);
        for (auto it = range; it != range + static_cast<std::ptrdiff_t>(capIndices); ++it) {
            const uint32_t v = *it;
            indices.push_back(v >= capBase ? capAt + (v - capBase) : sideAt + (v - sideBase));
        }
    };
    if (startCap) addCap(0, 0);
    if (endCap) addCap(1, sections - 1);
    list.Add(texture, blend, verts, indices, view.clip);
}

}  // namespace platform
