// Zoom and pan of a view that the user moves over a picture: a camera (its orthographic size is the
// zoom: larger shows more) or a UI frame (its scale is the zoom: larger shows less). It zooms about a
// screen point within limits, keeps the position within bounds, holds the snap-home test and the
// rule of when it runs (after a zoom step that does not zoom in, and when a gesture ends), and turns the desktop
// mouse into the same moves: the wheel zooms about the cursor, a right- or middle-button drag pans,
// and so does a left-button drag where the screen asks for it. It reads no touches (each screen
// keeps its own pinch) and does not decide what snapping home does: the screen's component is the
// Target and supplies the view. Relies on input.h only.
#pragma once

#include <limits>
#include <optional>

#include "platform/core/types.h"
#include "platform/input/input.h"

namespace platform {

class ViewNavigator {
public:
    enum class Kind {
        Camera,  // the viewer moves; a larger zoom shows more of the picture
        Frame,   // the picture moves; a larger zoom shows less of it
    };

    // What the navigator moves; the screen's component.
    class Target {
    public:
        virtual ~Target() = default;
        // The position moved (a camera's world position, a frame's position in its parent) and the zoom.
        virtual Vector2 ViewPosition() const = 0;
        virtual float ViewZoom() const = 0;
        virtual void SetView(Vector2 position, float zoom) = 0;
        // The point of the position's space under a screen point, as the view stands now.
        virtual Vector2 ScreenToViewSpace(Vector2 screen) const = 0;
        // The mouse may act on the view from here (not over the screen's buttons or palette).
        virtual bool AcceptsMouseAt(Vector2 screen) const = 0;
        // The mouse moved the view.
        virtual void OnViewMoved() {}
        // The snap-home test passed: back to the start view, as the screen defines it.
        virtual void SnapViewHome() = 0;
        // A left-button drag has become a pan: it is no tap any more.
        virtual void OnMousePanBegan() {}
    };

    // Near home: the zoom within `zoomMargin` of its zoomed-out end, and the position strictly inside
    // the box on both axes (or on either, with `eitherAxis`). An axis left infinite is not looked at.
    struct SnapRule {
        float zoomMargin = 0;
        Vector2 boxMin{-std::numeric_limits<float>::infinity()};
        Vector2 boxMax{std::numeric_limits<float>::infinity()};
        bool eitherAxis = false;
    };

    ViewNavigator(Target& target, Kind kind) : target_(target), kind_(kind) {}

    // Limits, kept current by the owner.
    float minZoom = 1, maxZoom = 1;
    // The position's bounds: [panMin, panMax] widened on every side by panGrowth for each unit of
    // zoom past the zoomed-out end (a frame may move by half of what its zoom adds to its width).
    Vector2 panMin{-std::numeric_limits<float>::infinity()};
    Vector2 panMax{std::numeric_limits<float>::infinity()};
    float panGrowth = 0;
    SnapRule snap;
    // The zoom factor of one wheel step.
    float wheelStep = 1.1f;
    // A left-button drag pans (once it has moved dragThreshold pixels) where it does not paint.
    bool leftDragPans = false;
    float dragThreshold = 10;

    Kind ViewKind() const { return kind_; }
    // The zoom `factor` times closer than `zoom` (factor below 1: farther).
    float Closer(float zoom, float factor) const;
    bool ZoomsIn(float before, float after) const;
    float ClampZoom(float zoom) const;
    // How far the position may move from the bounds' box at this zoom.
    float PanGrowthAt(float zoom) const;
    Vector2 ClampPosition(Vector2 position, float zoom) const;

    // The view point under screen point `from` comes to lie under `to`, at `zoom` (clamped to the
    // limits); the position is then clamped. With from == to this zooms about a point, with the
    // zoom unchanged it pans.
    void ZoomAndPan(Vector2 from, Vector2 to, float zoom);
    void ZoomAbout(Vector2 screen, float zoom) { ZoomAndPan(screen, screen, zoom); }
    void Pan(Vector2 from, Vector2 to) { ZoomAndPan(from, to, target_.ViewZoom()); }

    bool NearHome() const;
    // The snap-home test runs after a zoom step that does not zoom in (`before` to `after` as asked,
    // so that a pinch held at a limit still counts) and when a gesture ends; never after a step that
    // zooms in, nor after a pan that is part of a pinch, or a slow zoom in from home would be put
    // back after every small step. True when the view snapped.
    bool SnapAfterStep(float before, float after);
    bool SnapAtGestureEnd();

    // Desktop: once a frame. Nothing happens while fingers are down or when `allowed` is false (a
    // drag under way then ends).
    void UpdateMouse(bool allowed);
    bool MouseDragging() const { return drag_.has_value(); }
    void CancelMouseDrag() { drag_.reset(); }

private:
    struct Drag {
        MouseButton button;
        Vector2 press;
        Vector2 last;
        bool panning;
    };
    void MouseWheel(Vector2 mouse);
    void MouseDrag(Vector2 mouse, bool allowed);
    void MovedBy(Vector2 from, Vector2 to);

    Target& target_;
    Kind kind_;
    std::optional<Drag> drag_;
};

}  // namespace platform
