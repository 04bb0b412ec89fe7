/*
 * Grows a stroke point by point and passes its points and drips on to its copies. AddPoint is the
 * way in: it filters by distance, lets CreateChildLine sprout a drip when enough time has passed,
 * then extends the renderer and calls Append on each copy. Copies do no filtering or timing of
 * their own, and their drips reuse the source's random values. OnCreate must have found the
 * renderer first, since AddPoint and Append ignore points without one.
 */
#include "stroke/Line.h"

#include <glm/geometric.hpp>

#include "bucket/StrokeColorLoader.h"
#include "platform/core/layout.h"
#include "platform/core/time.h"
#include "stroke/ChildLine.h"
#include "stroke/StrokePaintManager.h"

namespace huebloom {

using platform::Vector3;

platform::Color CurrentStrokeColor() {
    StrokePaintManager* manager = StrokePaintManager::Instance.Get();
    StrokeColorLoader* palette = manager ? manager->strokeColorLoader.Get() : nullptr;
    return palette ? palette->colorToSet : platform::Color::White();
}

void Line::Describe(platform::Fields& f) {
    f.Field("material", &Line::material)
        .Field("color", &Line::color)
        .Field("childLinePrefab", &Line::childLinePrefab)
        .Field("startWidth", &Line::startWidth)
        .Field("endWidth", &Line::endWidth)
        .Field("offesetBetweenPoints", &Line::offesetBetweenPoints)
        .Field("pointZPosition", &Line::pointZPosition)
        .Field("sortingOrder", &Line::sortingOrder);
}

void Line::OnCreate() {
    // The drip clock starts with the stroke, so a point added in the first 0.015 s sprouts no
    // drip.
    prevTime = platform::Time::time();
    if (!material) material = std::make_shared<platform::Material>(platform::MaterialKind::Sprite, "Line");
    points.clear();
    lineRenderer = GetComponent<platform::LineRenderer>();
    if (platform::UiRect* rect = Owner()->Rect()) rect->anchoredPosition = {0, 0};
    if (platform::LineRenderer* r = lineRenderer.Get()) {
        r->material = material;
        const platform::Color c = CurrentStrokeColor();
        r->SetColors(c, c);
        r->SetWidth(startWidth, endWidth);
        r->numCapVertices = kCapVertices;
    }
}

void Line::AddPoint(const Vector3& point) {
    platform::LineRenderer* r = lineRenderer.Get();
    if (!r) return;
    const Vector3 p{point.x, point.y, pointZPosition};
    // The distance is taken from the last kept point, so slow movement adds up until it passes the
    // spacing. A dropped point also reaches neither the drip timer nor the copies, so a resting
    // pointer stops dripping once two points are kept.
    if (points.size() >= 2 && glm::distance(p, points.back()) < offesetBetweenPoints) return;
    points.push_back(p);
    const float now = platform::Time::time();
    if (now - prevTime >= kDripInterval) {
        prevTime = now;
        CreateChildLine(p);
    }
    r->SetPositionCount(GetPointsCount());
    r->SetPosition(GetPointsCount() - 1, p);
    // The copies take every point this stroke kept, whatever their own spacing would say.
    for (const Copy& c : copies_) {
        if (Line* copy = c.line.Get()) copy->Append(c.Place(p));
    }
}

// Takes the point as given, with no spacing test and no drip, and does not hand it on to copies of
// its own.
void Line::Append(const Vector3& p) {
    platform::LineRenderer* r = lineRenderer.Get();
    if (!r) return;
    points.push_back(p);
    r->SetPositionCount(GetPointsCount());
    r->SetPosition(GetPointsCount() - 1, p);
}

Vector3 Line::Copy::Place(const Vector3& p) const {
    // The turn acts on the offset from the centre. With centre (1, 0) and a left-right mirror, (3,
    // 2) has offset (2, 2), which becomes (-2, 2) and lands on (-1, 2).
    const platform::Vector2 q = centre + turn * (platform::Vector2(p.x, p.y) - centre);
    return {q.x, q.y, p.z};
}

void Line::AddCopy(Line* copy, const glm::mat2& turn, platform::Vector2 centre) {
    // A stroke that was its own copy would receive each point twice. Points added before this call
    // are not replayed to the new copy.
    if (copy && copy != this) copies_.push_back({copy, turn, centre});
}

std::vector<Line*> Line::Copies() const {
    std::vector<Line*> out;
    for (const Copy& c : copies_) {
        if (Line* copy = c.line.Get()) out.push_back(copy);
    }
    return out;
}

void Line::CreateChildLine(const Vector3& p) {
    // The drip is made before the draws, so a stroke without a drip template uses up no random
    // numbers.
    ChildLine* child = NewDrip();
    if (!child) return;
    // The four draws come in this order (drop, start width, target width, speed): a seeded source
    // gives the same drips every run.
    const float drop = platform::Random::Range(0.2f, 1.3f);
    StrokePaintManager* manager = StrokePaintManager::Instance.Get();
    const float m = manager ? manager->multiplier : startWidth;
    startWidth = m;
    const float w0 = platform::Random::Range(0.5f * m, m);
    // With m = 0.2 the start width lies between 0.1 and 0.2 and the target between 0.02 and 0.06.
    // For a positive m the ranges do not meet, so a drip thins as it slides.
    const float w1 = platform::Random::Range(0.1f * m, 0.3f * m);
    const float speed = platform::Random::Range(0.1f, 6.0f);
    StartDrip(*child, p, {0, -drop}, w0, w1, speed);
    for (const Copy& c : copies_) {
        Line* copy = c.line.Get();
        // The copy makes the drip from its own template, material and sorting order. The drop is a
        // direction, so it is turned without the centre: in a top-bottom mirror the drips run
        // upwards.
        if (ChildLine* mirrored = copy ? copy->NewDrip() : nullptr)
            copy->StartDrip(*mirrored, c.Place(p), c.turn * platform::Vector2(0, -drop), w0, w1, speed);
    }
}

ChildLine* Line::NewDrip() {
    if (childLinePrefab.empty()) return nullptr;
    platform::SceneObject* drip = platform::Instantiate(childLinePrefab);
    if (!drip) return nullptr;
    drip->name = "PaintLine";
    drip->SetParent(Owner(), platform::ParentMode::KeepWorld);
    if (platform::UiRect* rect = drip->Rect()) rect->anchoredPosition = {0, 0};
    ChildLine* child = drip->GetComponent<ChildLine>();
    if (!child) return nullptr;
    if (platform::LineRenderer* r = child->lineRenderer.Get()) {
        r->material = material;
        // The colour is read when the drip sprouts, so it can differ from the stroke's own, which
        // was read in OnCreate.
        const platform::Color c = CurrentStrokeColor();
        r->SetColors(c, c);
        r->sortingOrder = sortingOrder;
    }
    return child;
}

// One speed serves both the slide and the thinning. BeginLine comes last, once the widths, speeds
// and points are set.
void Line::StartDrip(ChildLine& child, const Vector3& p, platform::Vector2 down, float w0, float w1, float speed) {
    child.SetWidth(w0, w1);
    child.SetMoveLerpSpeed(speed);
    child.SetWidthLerpSpeed(speed);
    child.SetPoint(p, {p.x + down.x, p.y + down.y, p.z});
    child.BeginLine();
}

void Line::SetLineMaterial(std::shared_ptr<platform::Material> m) {
    // The field is kept even without a renderer: OnCreate applies it later, and NewDrip gives it
    // to new drips.
    material = std::move(m);
    if (platform::LineRenderer* r = lineRenderer.Get()) r->material = material;
}

void Line::SetLineWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
    if (platform::LineRenderer* r = lineRenderer.Get()) r->SetWidth(start, end);
}

void Line::SetLineSortingOrder(int order) {
    sortingOrder = order;
    if (platform::LineRenderer* r = lineRenderer.Get()) r->sortingOrder = order;
}

}  // namespace huebloom
