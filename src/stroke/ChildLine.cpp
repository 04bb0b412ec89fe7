/*
 * Animates one drip and then gives it away. The setters store points, widths and speeds, and
 * BeginLine copies the points and widths to the line renderer and starts the stepping, so it
 * belongs after them. Each update eases the tip and end width, then asks the stroke layer whether
 * the line may be cached and the rest of the slide is too small to see. If so, the layer takes a
 * copy of the final shape and the object is destroyed. Without a manager or layer the drip keeps
 * stepping.
 */
#include "stroke/ChildLine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/time.h"
#include "stroke/StrokeLayer.h"
#include "stroke/StrokePaintManager.h"

namespace huebloom {

namespace {

// Clamping t keeps a long frame from overshooting: speed 6 with dt 0.2 gives 1.2, which lands
// exactly on b.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void ChildLine::Describe(platform::Fields& f) {
    f.Field("isLerping", &ChildLine::isLerping)
        .Field("startWidth", &ChildLine::startWidth)
        .Field("endWidth", &ChildLine::endWidth)
        .Field("targetWidth", &ChildLine::targetWidth)
        .Field("widthLerpSpeed", &ChildLine::widthLerpSpeed)
        .Field("moveLerpSpeed", &ChildLine::moveLerpSpeed);
}

void ChildLine::OnCreate() { lineRenderer = GetComponent<platform::LineRenderer>(); }

void ChildLine::SetWidth(float start, float target) {
    startWidth = start;
    endWidth = start;
    targetWidth = target;
}

void ChildLine::SetPoint(const platform::Vector3& first, const platform::Vector3& target) {
    firstPoint = first;
    secondPoint = first;
    targetPoint = target;
}

void ChildLine::BeginLine() {
    if (platform::LineRenderer* r = lineRenderer.Get()) {
        r->SetPositionCount(2);
        r->SetPosition(0, firstPoint);
        r->SetPosition(1, secondPoint);
        r->SetWidth(startWidth, endWidth);
    }
    isLerping = true;
}

// Each step covers a fraction of the gap that is left, so speed 6 at dt 0.016 closes 9.6% of it.
// The tip slows down as it nears the target, which is why the end is decided by a threshold. Depth
// is not eased.
void ChildLine::Step(float dt) {
    secondPoint.x = Lerp(secondPoint.x, targetPoint.x, moveLerpSpeed * dt);
    secondPoint.y = Lerp(secondPoint.y, targetPoint.y, moveLerpSpeed * dt);
    endWidth = Lerp(endWidth, targetWidth, widthLerpSpeed * dt);
    if (platform::LineRenderer* r = lineRenderer.Get()) {
        r->SetPosition(1, secondPoint);
        r->SetWidth(startWidth, endWidth);
    }
}

void ChildLine::OnUpdate() {
    if (!isLerping) return;
    Step(platform::Time::smoothDeltaTime());
    StrokePaintManager* manager = StrokePaintManager::Instance.Get();
    StrokeLayer* layer = manager ? manager->Layer() : nullptr;
    // CanSettle also rejects a null renderer, which Settle relies on when it dereferences it.
    if (layer && layer->CanSettle(lineRenderer.Get()) && HasSettled(layer->PixelsPerUnit())) Settle();
}

bool ChildLine::HasSettled(float pixelsPerUnit) const {
    // What is left of the slide bounds every later step: once it is under a quarter pixel, the drip
    // drawn at its target differs from every later frame by less than that.
    const float dx = targetPoint.x - secondPoint.x, dy = targetPoint.y - secondPoint.y;
    // At 100 pixels per unit the limit is 0.0025 world units. The lower bound avoids a division by
    // zero.
    const float limit = kSettledPixels / std::max(pixelsPerUnit, 1e-6f);
    return dx * dx + dy * dy < limit * limit && std::fabs(targetWidth - endWidth) < limit;
}

void ChildLine::Settle() {
    platform::LineRenderer* r = lineRenderer.Get();
    StrokeLayer* layer = StrokePaintManager::Instance->Layer();
    SettledDrip drip;
    drip.first = firstPoint;
    // The target values are stored, not the current ones, so the cached drip has its full length
    // and final width.
    drip.tip = {targetPoint.x, targetPoint.y};
    drip.startWidth = startWidth;
    drip.endWidth = targetWidth;
    drip.color = r->startColor;
    drip.sortingOrder = r->sortingOrder;
    drip.caps = static_cast<uint8_t>(std::clamp(r->numCapVertices, 0, 255));
    layer->Settle(drip, r->material);
    isLerping = false;
    platform::Destroy(Owner());
}

}  // namespace huebloom
