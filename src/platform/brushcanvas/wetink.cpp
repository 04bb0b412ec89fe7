#include "platform/brushcanvas/wetink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/meshrenderer.h"

namespace platform {

namespace {

// How each brush's paint falls off across its line, measured on lines painted with the presets at
// their default sizes and steady pressure: rings from the middle of the line outwards, each at a
// distance (in brush radii) with the paint's opacity there. Between rings the opacity runs
// linearly; the last ring is the edge.
struct InkRing {
    float reach;
    float opacity;
};
using InkProfile = std::array<InkRing, 8>;  // rings after the edge (reach not beyond it): none

InkProfile ProfileOf(BrushKind kind) {
    switch (kind) {
        case BrushKind::Pencil: return {{{0, 1}, {0.85f, 1}, {1.16f, 0}}};
        case BrushKind::Marker:
        case BrushKind::Eraser: return {{{0, 1}, {0.9f, 1}, {1.02f, 0}}};
        case BrushKind::Crayon:
            return {{{0, 0.95f}, {0.67f, 0.86f}, {0.92f, 0.71f}, {1.21f, 0.48f}, {1.5f, 0.24f}, {1.71f, 0.1f}, {1.85f, 0}}};
        case BrushKind::PaintBrush: return {{{0, 1}, {1.5f, 1}, {1.76f, 0}}};
        case BrushKind::Airbrush:
            return {{{0, 0.87f},
                     {0.12f, 0.87f},
                     {0.28f, 0.78f},
                     {0.41f, 0.65f},
                     {0.6f, 0.44f},
                     {0.8f, 0.22f},
                     {0.9f, 0.09f},
                     {1, 0}}};
        case BrushKind::Glitter:
            return {{{0, 0.31f}, {0.47f, 0.28f}, {0.86f, 0.23f}, {1.41f, 0.16f}, {1.91f, 0.08f}, {2.02f, 0.03f}, {2.1f, 0}}};
    }
    return {{{0, 1}, {1, 0}}};
}

size_t RingCount(const InkProfile& profile) {
    size_t n = 1;
    while (n < profile.size() && profile[n].reach > profile[n - 1].reach) ++n;
    return n;
}

// Steps of each round end's half circle.
constexpr int kCapSteps = 8;
// How much of the paint's last dab (of its edge's reach) the mark leaves uncovered.
constexpr float kOverPaint = 0.35f;

Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

// One copy of the mark into the mesh: a band along the points whose cross-section is the profile,
// mitred at the inner points, with a half disc of the same rings at each end (a single point: two).
class BandBuilder {
public:
    BandBuilder(Mesh& mesh, const InkProfile& profile, size_t rings, Color color, float radius)
        : mesh_(mesh), profile_(profile), rings_(rings), color_(color), radius_(radius) {}

    void Add(std::span<const Vector2> points) {
        const size_t n = points.size();
        std::vector<Vector2> dirs;
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vector2 d = points[i + 1] - points[i];
            const float len = glm::length(d);
            dirs.push_back(len > 1e-4f ? d / len : (dirs.empty() ? Vector2(1, 0) : dirs.back()));
        }
        if (dirs.empty()) dirs.push_back({1, 0});
        std::vector<int> previous;
        for (size_t i = 0; i < n; ++i) {
            const Vector2 in = dirs[i == 0 ? 0 : i - 1], out = dirs[std::min(i, dirs.size() - 1)];
            Vector2 normal = Perp(out);
            float scale = 1;
            const Vector2 sum = Perp(in) + Perp(out);
            if (i > 0 && i + 1 < n && glm::length(sum) > 1e-3f) {
                normal = glm::normalize(sum);
                scale = 1.f / std::max(glm::dot(normal, Perp(out)), 0.5f);
            }
            std::vector<int> section = Section(points[i], normal * scale);
            if (!previous.empty())
                for (size_t k = 0; k + 1 < section.size(); ++k) Quad(previous[k], section[k], section[k + 1], previous[k + 1]);
            previous = std::move(section);
            if (i == 0) Cap(points[0], -dirs.front(), Perp(dirs.front()), CentreOf(previous));
        }
        Cap(points[n - 1], dirs.back(), -Perp(dirs.back()), CentreOf(previous));
    }

private:
    int Vertex(Vector2 p, float opacity) {
        mesh_.vertices.push_back({p.x, p.y, 0});
        mesh_.colors.push_back({color_.r, color_.g, color_.b, color_.a * opacity});
        return static_cast<int>(mesh_.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) { mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c}); }
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // The cross-section's vertices from the left edge through the middle to the right edge.
    std::vector<int> Section(Vector2 p, Vector2 side) {
        std::vector<int> out;
        for (size_t k = rings_ - 1; k > 0; --k)
            out.push_back(Vertex(p + side * (profile_[k].reach * radius_), profile_[k].opacity));
        out.push_back(Vertex(p, profile_[0].opacity));
        for (size_t k = 1; k < rings_; ++k) out.push_back(Vertex(p - side * (profile_[k].reach * radius_), profile_[k].opacity));
        return out;
    }
    int CentreOf(const std::vector<int>& section) const { return section[rings_ - 1]; }
    // Half a disc of rings about `centre` from `side` round `outward` to -side.
    void Cap(Vector2 p, Vector2 outward, Vector2 side, int centre) {
        std::vector<int> last;
        for (int s = 0; s <= kCapSteps; ++s) {
            const float a = std::numbers::pi_v<float> * static_cast<float>(s) / kCapSteps;
            const Vector2 u = side * std::cos(a) + outward * std::sin(a);
            std::vector<int> spoke{centre};
            for (size_t k = 1; k < rings_; ++k)
                spoke.push_back(Vertex(p + u * (profile_[k].reach * radius_), profile_[k].opacity));
            if (!last.empty()) {
                Triangle(centre, last[1], spoke[1]);
                for (size_t k = 1; k + 1 < rings_; ++k) Quad(last[k], spoke[k], spoke[k + 1], last[k + 1]);
            }
            last = std::move(spoke);
        }
    }

    Mesh& mesh_;
    const InkProfile& profile_;
    size_t rings_;
    Color color_;
    float radius_;
};

}  // namespace

void WetInk::Attach(SceneObject* canvas, int layer, Vector2 canvasSize) {
    canvas_ = canvas;
    layer_ = layer;
    size_ = canvasSize;
}

std::vector<Vector2> WetInk::MirrorPlaces(Vector2 p, const MirrorMode& mirror, Vector2 centre) {
    const Vector2 d = p - centre;
    const Vector2 acrossX{-d.x, d.y}, acrossY{d.x, -d.y};
    std::vector<Vector2> out{d};
    switch (mirror.kind) {
        case MirrorKind::Off: break;
        case MirrorKind::Vertical: out.push_back(acrossX); break;
        case MirrorKind::Horizontal: out.push_back(acrossY); break;
        case MirrorKind::Both: out.insert(out.end(), {acrossX, acrossY, -d}); break;
        case MirrorKind::Rotational:
        case MirrorKind::Snowflake: {
            // The snowflake adds the mirror image of each turned copy (and of the line itself).
            const int ways = mirror.Ways();
            for (int i = 1; i < ways; ++i) {
                const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(ways);
                out.push_back({d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)});
            }
            if (mirror.kind == MirrorKind::Snowflake)
                for (int i = 0; i < ways; ++i) out.push_back({out[static_cast<size_t>(i)].x, -out[static_cast<size_t>(i)].y});
            break;
        }
    }
    for (Vector2& q : out) q += centre;
    return out;
}

// The path less its first `length` pixels (a single point once nothing is left of it).
std::vector<Vector2> WetInk::Trimmed(std::span<const Vector2> path, float length) {
    std::vector<Vector2> out(path.begin(), path.end());
    size_t first = 0;
    while (length > 0 && first + 1 < out.size()) {
        const float step = glm::distance(out[first], out[first + 1]);
        if (step > length) {
            out[first] += (out[first + 1] - out[first]) * (length / step);
            break;
        }
        length -= step;
        ++first;
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
    return out;
}

void WetInk::Show(std::span<const Vector2> fullPath, const Look& look, const MirrorMode& mirror, bool fromPaint) {
    SceneObject* canvas = canvas_.Get();
    const InkProfile profile = ProfileOf(look.kind);
    const size_t rings = RingCount(profile);
    // Where the path starts at the end of the paint, the paint's last dab already covers its first
    // stretch: a translucent mark laid over it would darken it.
    const float trim = fromPaint ? kOverPaint * look.radius * profile[rings - 1].reach : 0.f;
    std::vector<Vector2> path;
    for (Vector2 p : Trimmed(fullPath, trim))
        if (path.empty() || glm::distance(path.back(), p) >= 0.5f) path.push_back(p);
    if (path.empty() || !canvas) {
        if (SceneObject* holder = holder_.Get()) holder->SetActive(false);
        shown_ = false;
        return;
    }
    if (!holder_) {
        SceneObject* holder = CreateObject("WetInk", canvas);
        holder->layer = layer_;
        auto* renderer = holder->AddComponent<MeshRenderer>();
        renderer->material = std::make_shared<Material>(MaterialKind::Sprite, "WetInk");
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "WetInk";
        renderer->mesh = mesh_;
        holder_ = holder;
    }
    holder_.Get()->SetActive(true);
    mesh_->vertices.clear();
    mesh_->colors.clear();
    mesh_->triangles.clear();
    const Vector2 half = size_ * 0.5f;
    std::vector<std::vector<Vector2>> places;
    places.reserve(path.size());
    for (Vector2 p : path) places.push_back(MirrorPlaces(p - half, mirror, {0, 0}));
    BandBuilder band(*mesh_, profile, rings, look.color, look.radius);
    std::vector<Vector2> copy(path.size());
    for (size_t c = 0; c < places.front().size(); ++c) {
        for (size_t i = 0; i < path.size(); ++i) copy[i] = places[i][c];
        band.Add(copy);
    }
    shown_ = true;
}

}  // namespace platform
