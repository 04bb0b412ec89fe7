// A scrolling view: its content rectangle moves inside the viewport as a pointer drags it, keeps
// moving after release with inertia that decays by the deceleration rate per second, and is pulled
// back by a spring when dragged past an end (elastic), stopped at the ends (clamped) or left free.
// Horizontal, vertical or both. Its scrollbars follow the content and move it when dragged; the
// value-changed list hears the horizontal position (0 = left end, 1 = right end). The viewport is
// not clipped by this component: put a RectMask on the viewport object for that.
//
// The content's position is its anchored position; the view compares the content's bounds with the
// viewport's rectangle, both measured in the viewport's space, after every change.
#pragma once

#include <optional>

#include "platform/core/events.h"
#include "platform/ui/pointerevents.h"
#include "platform/ui/scrollbar.h"

namespace platform {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<SceneObject> content;
    Ref<SceneObject> viewport;  // none: this object's own rectangle
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 30;     // canvas units per wheel step
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    EventList onValueChanged;

    static void Describe(Fields& f);

    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2(0); }
    bool IsDragging() const { return dragging_; }

    // 0 at the left (bottom) end, 1 at the right (top) end.
    float HorizontalNormalizedPosition();
    float VerticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    struct Bounds {
        Vector2 min{0, 0}, max{0, 0};
        Vector2 Size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    SceneObject* ViewObject() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPosition(int axis);
    void UpdateScrollbars(Vector2 offset);
    // Listens to the scrollbars set now (they may be set or changed after the view was enabled).
    void ListenToScrollbars();
    void StopListening();
    std::optional<Vector2> ViewLocalPoint(Vector2 screen) const;

    Bounds view_, content_, prevView_, prevContent_;
    Vector2 velocity_{0, 0};
    Vector2 prevPosition_{0, 0};
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    bool dragging_ = false;
    bool scrolling_ = false;
    bool hasPrev_ = false;
    Ref<Scrollbar> heardH_, heardV_;
    int hListener_ = 0;
    int vListener_ = 0;
};

}  // namespace platform
