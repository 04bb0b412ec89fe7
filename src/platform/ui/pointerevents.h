// What the event system tells user-interface components about pointers: the data of one pointer
// (mouse or touch) and the handler interfaces a component implements to hear its events. A
// component may implement any of them; the event system finds, from the element under the pointer
// upwards, the first object with a component that handles the event and calls every such component
// of that object. Only enabled components of active objects are called.
#pragma once

#include "platform/input/input.h"
#include "platform/core/scene.h"

namespace platform {

class UiLayer;

// The element a pointer is over: the graphic's object and the layer it belongs to.
struct UiRaycastResult {
    Ref<SceneObject> object;
    Ref<UiLayer> layer;
    Vector2 screenPosition{0, 0};
    int order = 0;  // higher is nearer the top
    bool IsValid() const { return static_cast<bool>(object); }
};

struct PointerEventData {
    int pointerId = -1;  // -1: the mouse, 0, 1, ...: touches in order of contact
    MouseButton button = MouseButton::Left;
    Vector2 position{0, 0};       // screen pixels, origin bottom-left
    Vector2 delta{0, 0};          // movement since the last frame
    Vector2 pressPosition{0, 0};  // where it went down
    Vector2 scrollDelta{0, 0};    // wheel steps this frame (y away from the user)
    float pressTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // a handler of the potential drag may clear it to drag at once
    bool pressed = false;          // the pointer is down

    UiRaycastResult currentRaycast;
    UiRaycastResult pressRaycast;
    Ref<SceneObject> pointerEnter;     // the element it is over (receives enter/exit)
    Ref<SceneObject> pointerPress;     // the object that handled the down (or would take the click)
    Ref<SceneObject> rawPointerPress;  // the element it went down on
    Ref<SceneObject> pointerDrag;      // the object that will be dragged
    std::vector<Ref<SceneObject>> hovered;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// A component that hears every pointer event, overriding only what it needs (the event trigger, and
// behaviours that want several events). Note that having a handler for an event means catching it:
// a drag over a PointerHandler does not reach a scroll view above it.
class PointerHandler : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    void OnPointerEnter(PointerEventData&) override {}
    void OnPointerExit(PointerEventData&) override {}
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
};

}  // namespace platform
