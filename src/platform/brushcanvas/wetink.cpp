#include "platform/brushcanvas/wetink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/linerenderer.h"
#include "platform/render/material.h"

namespace platform {

namespace {

// How each brush's paint looks across its line, measured on lines painted with the presets at
// their default sizes and steady pressure: strips stacked from the outside in, each as wide (a
// fraction of the dab's diameter) as the paint is where its opacity, once the strips under it are
// laid, is about that of the paint there. One strip for a hard brush; a soft one fades in steps.
struct InkStrip {
    float width;
    float opacity;  // of the paint within this width, this strip and the wider ones together
};
using InkShape = std::array<InkStrip, 7>;  // strips of no width: none

InkShape ShapeOf(BrushKind kind) {
    switch (kind) {
        case BrushKind::Pencil: return {{{1.0f, 1.0f}}};
        case BrushKind::Marker: return {{{0.95f, 1.0f}}};
        case BrushKind::Crayon: return {{{1.5f, 0.29f}, {1.05f, 0.62f}, {0.67f, 0.95f}}};
        case BrushKind::PaintBrush: return {{{1.6f, 1.0f}}};
        case BrushKind::Airbrush:
            return {{{1.0f, 0.04f}, {0.9f, 0.15f}, {0.8f, 0.32f}, {0.6f, 0.54f}, {0.41f, 0.71f}, {0.28f, 0.83f}, {0.12f, 0.87f}}};
        case BrushKind::Glitter: return {{{1.9f, 0.09f}, {1.4f, 0.19f}, {0.86f, 0.26f}, {0.47f, 0.31f}}};
        case BrushKind::Eraser: return {{{0.95f, 1.0f}}};
    }
    return {{{1.0f, 1.0f}}};
}

constexpr int kCapVertices = 12;
// How much of the paint's last dab (of its radius) the mark leaves uncovered.
constexpr float kOverPaint = 0.6f;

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

SceneObject* WetInk::Strip(size_t index) {
    while (strips_.size() <= index) {
        SceneObject* o = CreateObject("WetInkStrip", holder_.Get());
        o->layer = layer_;
        auto* r = o->AddComponent<LineRenderer>();
        r->useWorldSpace = false;
        r->material = std::make_shared<Material>(MaterialKind::Sprite, "WetInk");
        r->numCapVertices = kCapVertices;
        strips_.push_back(o);
    }
    return strips_[index].Get();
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
    size_t used = 0;
    const InkShape shape = ShapeOf(look.kind);
    // Where the path starts at the end of the paint, the paint's last dab already covers its first
    // stretch: a translucent mark laid over it would darken it.
    const std::vector<Vector2> path = Trimmed(fullPath, fromPaint ? kOverPaint * look.radius * shape[0].width : 0.f);
    if (!path.empty() && canvas) {
        if (!holder_) {
            SceneObject* holder = CreateObject("WetInk", canvas);
            holder->layer = layer_;
            holder_ = holder;
            strips_.clear();
        }
        holder_.Get()->SetActive(true);
        const Vector2 half = size_ * 0.5f;
        std::vector<std::vector<Vector2>> places;
        places.reserve(path.size());
        for (Vector2 p : path) places.push_back(MirrorPlaces(p, mirror, half));
        // A single point is a dot: a segment of no length, all round cap.
        std::vector<Vector3> local(std::max<size_t>(path.size(), 2));
        for (size_t copy = 0; copy < places.front().size(); ++copy) {
            for (size_t i = 0; i < local.size(); ++i) {
                const Vector2 q = places[std::min(i, path.size() - 1)][copy] - half;
                local[i] = {q.x, q.y, 0};
            }
            float under = 0;  // the opacity of the wider strips
            for (const InkStrip& ink : shape) {
                if (ink.width <= 0) break;
                SceneObject* strip = Strip(used++);
                strip->SetActive(true);
                auto* r = strip->GetComponent<LineRenderer>();
                // Blending over the wider strips: what lets through (1 - under) must become (1 - opacity).
                const float alpha = under >= 1 ? 0 : std::clamp(1 - (1 - ink.opacity) / (1 - under), 0.f, 1.f);
                under = ink.opacity;
                const Color color{look.color.r, look.color.g, look.color.b, alpha};
                const float width = 2.f * look.radius * ink.width;
                r->SetPositions(local);
                r->SetWidth(width, width);
                r->SetColors(color, color);
            }
        }
    }
    for (size_t i = used; i < strips_.size(); ++i)
        if (SceneObject* o = strips_[i].Get()) o->SetActive(false);
    if (used == 0)
        if (SceneObject* holder = holder_.Get()) holder->SetActive(false);
    shown_ = used > 0;
}

}  // namespace platform
