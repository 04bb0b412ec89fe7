// The event system: once a frame, before the updates, it finds for every pointer (the mouse as
// pointer -1, touches as 0, 1, ... from input.h) the top-most element under it — layers by sorting
// order, overlay layers above camera layers, then later elements of a layer's tree on top — and
// delivers enter, exit, down, up, click, drag and scroll events to the handlers found on that element
// or its parents (pointerevents.h). A drag starts once a pointer has moved the drag threshold away
// from where it went down; a click is an up on the element that took the down, with no drag between.
// It reads the element geometry of the last layout and knows nothing of widgets.
#pragma once

#include <map>
#include <vector>

#include "platform/ui/pointerevents.h"

namespace platform {

class EventSystem {
public:
    // Pixels a pointer must move from its press position before a drag begins.
    static inline float dragThreshold = 10;

    // The frame's pointer-events phase.
    static void Process();
    // Forgets every pointer (a new app, or a test starting over).
    static void Reset();

    // True while the pointer (-1: the mouse) is over an element that pointers can hit.
    static bool IsPointerOverElement(int pointerId = -1);
    // The pointer's data while it is known (a touch until it ends, the mouse once seen).
    static const PointerEventData* Pointer(int pointerId);

    // Elements under a screen point, the top-most first.
    static std::vector<UiRaycastResult> RaycastAll(Vector2 screen);
    static UiRaycastResult Raycast(Vector2 screen);

    // The first object from `start` upwards with an enabled component implementing I.
    template <class I>
    static SceneObject* GetEventHandler(SceneObject* start);
    // Calls `fn` on every enabled component of `target` implementing I; true if there was one.
    template <class I>
    static bool Execute(SceneObject* target, PointerEventData& e, void (I::*fn)(PointerEventData&), const char* what);
    // Execute on the handler found from `start` upwards; returns that handler's object.
    template <class I>
    static SceneObject* ExecuteHierarchy(SceneObject* start, PointerEventData& e, void (I::*fn)(PointerEventData&),
                                         const char* what);

private:
    static void ProcessPress(PointerEventData& e, bool pressed, bool released, bool isTouch);
    static void ProcessMove(PointerEventData& e);
    static void ProcessDrag(PointerEventData& e);
    static void ExitAndEnter(PointerEventData& e, SceneObject* newEnter);
    static std::map<int, PointerEventData>& Pointers();
};

template <class I>
SceneObject* EventSystem::GetEventHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
}

template <class I>
bool EventSystem::Execute(SceneObject* target, PointerEventData& e, void (I::*fn)(PointerEventData&), const char* what) {
    if (!target) return false;
    // Refs: a handler may add or destroy components of this object.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->Components())
        if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& r : handlers) {
        Component* c = r.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        any = true;
        I* h = dynamic_cast<I*>(c);
        SafeCall(c, what, [&] { (h->*fn)(e); });
    }
    return any;
}

template <class I>
SceneObject* EventSystem::ExecuteHierarchy(SceneObject* start, PointerEventData& e, void (I::*fn)(PointerEventData&),
                                           const char* what) {
    SceneObject* h = GetEventHandler<I>(start);
    if (h) Execute<I>(h, e, fn, what);
    return h;
}

}  // namespace platform
