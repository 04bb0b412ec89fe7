#include "platform/brushcanvas/brushline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/brushcanvas/brushengine.h"
#include "platform/brushcanvas/paintsurface.h"

namespace platform {

namespace {

// Curve steps of at most this many pixels: short enough that the brush's straight interpolation
// between them cannot be seen.
constexpr float kStepPixels = 3.f;
constexpr int kMaxSteps = 64;
// A pointer that did not move still leaves a dot: the brush needs some travel to place dabs.
constexpr float kDotTravel = 0.75f;
constexpr float kDotCircle = 0.2f;  // of the radius
constexpr int kDotSteps = 12;
constexpr double kMinStepSeconds = 1.0 / 240.0;

Vector2 CatmullRom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f *
           ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 + (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

}  // namespace

BrushLine::BrushLine(BrushEngine& engine, PaintSurface& surface, float pressure, float radius, MirrorMode mirror)
    : engine_(engine), surface_(surface), pressure_(pressure), radius_(radius), mirror_(mirror) {}

bool BrushLine::Inside(Vector2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(surface_.Width()) && p.y <= static_cast<float>(surface_.Height());
}

Vector2 BrushLine::EdgePoint(Vector2 inside, Vector2 outside, float w, float h) {
    // The largest fraction of the way that stays inside, clipping against each side in turn.
    float t = 1.f;
    const Vector2 d = outside - inside;
    auto clip = [&](float start, float delta, float limit) {
        if (delta > 0 && start + delta * t > limit) t = std::min(t, (limit - start) / delta);
        if (delta < 0 && start + delta * t < 0) t = std::min(t, -start / delta);
    };
    clip(inside.x, d.x, w);
    clip(inside.y, d.y, h);
    t = std::clamp(t, 0.f, 1.f);
    return inside + d * t;
}

void BrushLine::Begin(Vector2 p, double time) {
    begun_ = true;
    last_ = {p, time};
    drawing_ = false;
    // A line that starts off the canvas starts drawing where it first comes onto it.
    if (Inside(p)) StartPiece(p, time);
}

void BrushLine::Continue(Vector2 p, double time, EdgeCheck check) {
    if (!begun_) {
        Begin(p, time);
        return;
    }
    const bool inside = check == EdgeCheck::Off || Inside(p);
    const float w = static_cast<float>(surface_.Width()), h = static_cast<float>(surface_.Height());
    if (inside && !drawing_) {
        // Back over the canvas: a new piece from the edge where the pointer crossed it.
        const Vector2 entry = Inside(last_.p) ? last_.p : EdgePoint(p, last_.p, w, h);
        StartPiece(entry, last_.time);
        AddPoint(p, time);
    } else if (inside) {
        AddPoint(p, time);
    } else if (drawing_) {
        AddPoint(EdgePoint(last_.p, p, w, h), time);
        FinishPiece();
    }
    last_ = {p, time};
}

void BrushLine::End(Vector2 p, double time) {
    if (!begun_) return;
    if (p != last_.p) Continue(p, time, EdgeCheck::On);
    if (drawing_) FinishPiece();
    begun_ = false;
}

BrushLine::Unpainted BrushLine::UnpaintedPath() const {
    if (!drawing_ || points_.empty()) return {};
    const size_t n = points_.size();
    Unpainted out;
    for (size_t i = n >= 2 ? n - 2 : 0; i < n; ++i) out.points.push_back(points_[i].p);
    // A pointer that moved less than a point's spacing since the newest point is not one yet.
    if (last_.p != out.points.back() && Inside(last_.p)) out.points.push_back(last_.p);
    out.fromPaint = n >= 3;
    return out;
}

void BrushLine::StartPiece(Vector2 p, double time) {
    surface_.SetMirror(mirror_);
    engine_.BeginStroke(surface_, p);
    points_.assign(1, {p, time});
    drawing_ = true;
}

void BrushLine::AddPoint(Vector2 p, double time) {
    if (!points_.empty() && glm::distance(points_.back().p, p) < 0.25f) return;
    points_.push_back({p, time});
    const size_t n = points_.size();
    if (n < 3) return;
    // The segment before the newest point is now known at both ends, tangents included.
    const Point& p0 = n >= 4 ? points_[n - 4] : points_[n - 3];
    EmitSegment(p0, points_[n - 3], points_[n - 2], points_[n - 1]);
    if (n > 4) points_.erase(points_.begin());
}

void BrushLine::FinishPiece() {
    const size_t n = points_.size();
    if (n == 1) {
        // A brush places its dabs by distance travelled, so a pointer that never moved walks a
        // small circle: enough travel for a few dabs, all within the brush's own size.
        const Vector2 c = points_[0].p;
        const float r = std::max(kDotTravel, radius_ * kDotCircle);
        for (int i = 0; i <= kDotSteps; ++i) {
            const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kDotSteps;
            engine_.StrokeTo(surface_, c + r * Vector2(std::cos(a), std::sin(a)), pressure_, kMinStepSeconds);
        }
    } else if (n >= 2) {
        const Point& p0 = n >= 3 ? points_[n - 3] : points_[n - 2];
        EmitSegment(p0, points_[n - 2], points_[n - 1], points_[n - 1]);
    }
    points_.clear();
    drawing_ = false;
}

void BrushLine::EmitSegment(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    const float length = glm::distance(p1.p, p2.p);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / kStepPixels)), 1, kMaxSteps);
    const double dt = std::max(p2.time - p1.time, kMinStepSeconds) / steps;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        engine_.StrokeTo(surface_, CatmullRom(p0.p, p1.p, p2.p, p3.p, t), pressure_, dt);
    }
}

}  // namespace platform
