/*
 * Computes new views and hands them to the target through SetView; the target owns position and
 * zoom, and only the mouse drag is remembered here. Zooming and panning share ZoomAndPan, which
 * clamps the zoom first and then the position for that zoom. UpdateMouse feeds the wheel and drags
 * into the same path, reports real changes through OnViewMoved and then lets the snap-home test
 * run.
 */
#include "platform/input/viewnavigator.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace platform {

// With zoom 4 and factor 2 a frame goes to 8 and a camera to 2. A factor of zero or less leaves
// the zoom as it is.
float ViewNavigator::Closer(float zoom, float factor) const {
    if (factor <= 0) return zoom;
    return kind_ == Kind::Frame ? zoom * factor : zoom / factor;
}

bool ViewNavigator::ZoomsIn(float before, float after) const { return kind_ == Kind::Frame ? after > before : after < before; }

// std::clamp needs its low bound no higher than its high one; if maxZoom lies below minZoom, the
// result is minZoom.
float ViewNavigator::ClampZoom(float zoom) const { return std::clamp(zoom, minZoom, std::max(minZoom, maxZoom)); }

float ViewNavigator::PanGrowthAt(float zoom) const {
    const float past = kind_ == Kind::Frame ? zoom - minZoom : maxZoom - zoom;
    return std::max(0.0f, panGrowth * past);
}

Vector2 ViewNavigator::ClampPosition(Vector2 position, float zoom) const {
    const float grow = PanGrowthAt(zoom);
    const Vector2 lo = panMin - Vector2(grow), hi = panMax + Vector2(grow);
    return {std::clamp(position.x, lo.x, std::max(lo.x, hi.x)), std::clamp(position.y, lo.y, std::max(lo.y, hi.y))};
}

void ViewNavigator::ZoomAndPan(Vector2 from, Vector2 to, float zoom) {
    const float oldZoom = target_.ViewZoom();
    const float newZoom = ClampZoom(zoom);
    const Vector2 position = target_.ViewPosition();
    // Position and grabbed point are read before any SetView, because the conversion depends on
    // where the view stands.
    const Vector2 grabbed = target_.ScreenToViewSpace(from);
    Vector2 moved;
    if (kind_ == Kind::Frame) {
        // The frame's space does not move with it: the frame's point under `from` keeps its offset
        // from the frame's position, scaled with the frame.
        const float ratio = oldZoom > 0 ? newZoom / oldZoom : 1.0f;
        // For a frame at 0 that doubles its zoom about a point 100 away, this gives 100 - 100 * 2
        // = -100; the point, now 200 from the frame's position, stays at 100.
        moved = target_.ScreenToViewSpace(to) - (grabbed - position) * ratio;
    } else {
        // A camera's world point under a screen point moves with the camera: zoom first, then move
        // the camera by what separates the grabbed point from the point now under `to`.
        target_.SetView(position, newZoom);
        moved = position + grabbed - target_.ScreenToViewSpace(to);
    }
    // Near a bound the clamp wins, and the grabbed point no longer lies under `to`.
    target_.SetView(ClampPosition(moved, newZoom), newZoom);
}

bool ViewNavigator::NearHome() const {
    const float zoom = target_.ViewZoom();
    const bool zoomedOut = kind_ == Kind::Frame ? zoom <= minZoom + snap.zoomMargin : zoom >= maxZoom - snap.zoomMargin;
    if (!zoomedOut) return false;
    const Vector2 p = target_.ViewPosition();
    const bool inX = snap.boxMin.x < p.x && p.x < snap.boxMax.x;
    const bool inY = snap.boxMin.y < p.y && p.y < snap.boxMax.y;
    return snap.eitherAxis ? (inX || inY) : (inX && inY);
}

bool ViewNavigator::SnapAfterStep(float before, float after) { return !ZoomsIn(before, after) && SnapAtGestureEnd(); }

bool ViewNavigator::SnapAtGestureEnd() {
    if (!NearHome()) return false;
    target_.SnapViewHome();
    return true;
}

void ViewNavigator::UpdateMouse(bool allowed) {
    if (Input::TouchCount() > 0 || !Input::MousePresent()) {
        drag_.reset();
        return;
    }
    const Vector2 mouse = Input::MousePosition();
    if (allowed && !drag_ && Input::MouseScrollDelta() != 0 && target_.AcceptsMouseAt(mouse)) MouseWheel(mouse);
    MouseDrag(mouse, allowed);
}

void ViewNavigator::MouseWheel(Vector2 mouse) {
    const float before = target_.ViewZoom();
    const Vector2 was = target_.ViewPosition();
    // Two steps at 1.1 give a factor of 1.21, and one step back gives about 0.91.
    const float wanted = Closer(before, std::pow(wheelStep, Input::MouseScrollDelta()));
    ZoomAbout(mouse, wanted);
    if (target_.ViewZoom() != before || target_.ViewPosition() != was) target_.OnViewMoved();
    // Passes the zoom asked for, not the clamped one, so a wheel step in at the limit still counts
    // as zooming in and does not snap.
    SnapAfterStep(before, wanted);
}

void ViewNavigator::MouseDrag(Vector2 mouse, bool allowed) {
    if (drag_) {
        if (!allowed || !Input::GetMouseButton(drag_->button)) {
            const bool panned = drag_->panning;
            drag_.reset();
            if (panned) SnapAtGestureEnd();
            return;
        }
        if (!drag_->panning && glm::distance(mouse, drag_->press) > dragThreshold) {
            drag_->panning = true;
            target_.OnMousePanBegan();
        }
        if (drag_->panning && mouse != drag_->last) {
            // `last` still equals the press when the threshold is passed, so the first pan covers
            // the whole distance: 12 pixels, not the 2 beyond a threshold of 10.
            MovedBy(drag_->last, mouse);
            drag_->last = mouse;
        }
        return;
    }
    if (!allowed) return;
    for (MouseButton b : {MouseButton::Right, MouseButton::Middle, MouseButton::Left}) {
        if (b == MouseButton::Left && !leftDragPans) continue;
        if (Input::GetMouseButtonDown(b) && target_.AcceptsMouseAt(mouse)) {
            // The right and middle buttons pan at once; the left one only once it is no tap.
            drag_ = Drag{b, mouse, mouse, b != MouseButton::Left};
            return;
        }
    }
}

void ViewNavigator::MovedBy(Vector2 from, Vector2 to) {
    const Vector2 was = target_.ViewPosition();
    Pan(from, to);
    if (target_.ViewPosition() != was) target_.OnViewMoved();
}

}  // namespace platform
