#include "platform/ui/eventsystem.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/core/time.h"
#include "platform/ui/uilayer.h"

namespace platform {
namespace {

float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The corners are a parallelogram (an affine image of a rectangle), so convex: the point is inside
// when it is on the same side of all four edges. Degenerate (zero-area) quads are never hit.
bool InQuad(const std::array<Vector2, 4>& q, Vector2 p) {
    float s[4];
    for (int i = 0; i < 4; ++i) s[i] = Cross(q[i], q[(i + 1) % 4], p);
    const bool allNeg = s[0] <= 0 && s[1] <= 0 && s[2] <= 0 && s[3] <= 0;
    const bool allPos = s[0] >= 0 && s[1] >= 0 && s[2] >= 0 && s[3] >= 0;
    const float area = Cross(q[0], q[1], q[2]);
    return area != 0 && (allNeg || allPos);
}

bool InClip(const std::optional<Rect>& clip, Vector2 p) {
    return !clip || (p.x >= clip->x && p.y >= clip->y && p.x <= clip->x + clip->width && p.y <= clip->y + clip->height);
}

// What a layer's place among the pointer's layers depends on.
struct LayerKey {
    const UiLayer* layer = nullptr;
    bool takesPointers = false;  // a root layer with pointer input
    bool usesCamera = false;
    float depth = 0;
    int sortingOrder = 0;
    friend bool operator==(const LayerKey&, const LayerKey&) = default;
};

LayerKey KeyOf(const UiLayer* l) {
    LayerKey k;
    k.layer = l;
    k.takesPointers = l->pointerInput && l->IsRootLayer();
    k.usesCamera = k.takesPointers && l->UsesCamera();
    k.depth = k.usesCamera ? l->TargetCamera()->depth : 0;
    k.sortingOrder = l->sortingOrder;
    return k;
}

// Layers in drawing order, bottom first: camera layers by their camera's depth, then overlay
// layers; each by sorting order, ties in the order they were enabled in. Every pointer of every
// frame asks, so the order is kept and sorted again only when a layer or one of its keys changed.
const std::vector<UiLayer*>& LayersBottomFirst() {
    static std::vector<LayerKey> keys;
    static std::vector<UiLayer*> sorted;
    const std::vector<UiLayer*>& enabled = UiLayer::EnabledLayers();
    bool same = keys.size() == enabled.size();
    for (size_t i = 0; same && i < enabled.size(); ++i) same = keys[i] == KeyOf(enabled[i]);
    if (same) return sorted;
    keys.clear();
    sorted.clear();
    for (UiLayer* l : enabled) {
        keys.push_back(KeyOf(l));
        if (keys.back().takesPointers) sorted.push_back(l);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const UiLayer* a, const UiLayer* b) {
        const int ka = a->UsesCamera() ? 0 : 1, kb = b->UsesCamera() ? 0 : 1;
        if (ka != kb) return ka < kb;
        if (ka == 0 && a->TargetCamera()->depth != b->TargetCamera()->depth)
            return a->TargetCamera()->depth < b->TargetCamera()->depth;
        return a->sortingOrder < b->sortingOrder;
    });
    return sorted;
}

// Calls `hit(graphic, layer, order)` for every raycast target under the point, bottom first.
template <class F>
void ForEachHit(Vector2 screen, F&& hit) {
    int order = 0;
    for (UiLayer* layer : LayersBottomFirst()) {
        for (const UiLayer::Element& e : layer->Elements()) {
            ++order;
            Graphic* g = e.graphic.Get();
            if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
            if (!InClip(e.clip, screen) || !InQuad(e.screen, screen)) continue;
            hit(g, layer, order);
        }
    }
}

constexpr float kMultiClickTime = 0.3f;

}  // namespace

std::map<int, PointerEventData>& EventSystem::Pointers() {
    static std::map<int, PointerEventData> pointers;
    return pointers;
}

void EventSystem::Reset() { Pointers().clear(); }

const PointerEventData* EventSystem::Pointer(int pointerId) {
    auto& p = Pointers();
    auto it = p.find(pointerId);
    return it == p.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverElement(int pointerId) {
    const PointerEventData* d = Pointer(pointerId);
    return d && d->pointerEnter;
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<UiRaycastResult> hits;
    ForEachHit(screen, [&](Graphic* g, UiLayer* layer, int order) { hits.push_back({g->Owner(), layer, screen, order}); });
    std::sort(hits.begin(), hits.end(), [](const UiRaycastResult& a, const UiRaycastResult& b) { return a.order > b.order; });
    return hits;
}

UiRaycastResult EventSystem::Raycast(Vector2 screen) {
    // The topmost hit is the last one met bottom first; no list of all of them is needed.
    Graphic* top = nullptr;
    UiLayer* topLayer = nullptr;
    int topOrder = 0;
    ForEachHit(screen, [&](Graphic* g, UiLayer* layer, int order) {
        top = g;
        topLayer = layer;
        topOrder = order;
    });
    return top ? UiRaycastResult{top->Owner(), topLayer, screen, topOrder} : UiRaycastResult{};
}

void EventSystem::Process() {
    auto& pointers = Pointers();
    for (const Touch& t : Input::Touches()) {
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = IsTouchOver(t.phase);
        auto it = pointers.find(t.fingerId);
        if (it == pointers.end()) {
            if (!pressed && released) continue;  // an end we never saw begin
            it = pointers.emplace(t.fingerId, PointerEventData{}).first;
            it->second.pointerId = t.fingerId;
            it->second.position = t.position;
        }
        PointerEventData& e = it->second;
        e.delta = pressed ? Vector2(0) : t.position - e.position;
        e.position = t.position;
        e.button = MouseButton::Left;
        e.currentRaycast = Raycast(e.position);
        ProcessPress(e, pressed, released, true);
        if (!released) {
            ProcessMove(e);
            ProcessDrag(e);
        } else {
            pointers.erase(t.fingerId);
        }
    }

    if (Input::MousePresent()) {
        auto it = pointers.find(-1);
        const Vector2 pos = Input::MousePosition();
        if (it == pointers.end()) {
            it = pointers.emplace(-1, PointerEventData{}).first;
            it->second.pointerId = -1;
            it->second.position = pos;
        }
        PointerEventData& e = it->second;
        e.delta = pos - e.position;
        e.position = pos;
        e.button = MouseButton::Left;
        e.scrollDelta = Vector2(0, Input::MouseScrollDelta());
        e.currentRaycast = Raycast(pos);
        ProcessPress(e, Input::GetMouseButtonDown(MouseButton::Left), Input::GetMouseButtonUp(MouseButton::Left), false);
        ProcessMove(e);
        ProcessDrag(e);
        if (e.scrollDelta.y != 0) {
            SceneObject* over = e.currentRaycast.object.Get();
            ExecuteHierarchy<IScrollHandler>(over, e, &IScrollHandler::OnScroll, "OnScroll");
        }
    }
}

void EventSystem::ProcessPress(PointerEventData& e, bool pressed, bool released, bool isTouch) {
    SceneObject* over = e.currentRaycast.object.Get();
    if (pressed) {
        e.pressed = true;
        e.eligibleForClick = true;
        e.delta = Vector2(0);
        e.dragging = false;
        e.useDragThreshold = true;
        e.pressPosition = e.position;
        e.pressRaycast = e.currentRaycast;
        if (e.pointerEnter.Get() != over) ExitAndEnter(e, over);

        // The down goes to the first handler upwards; without one, the object that would take the
        // click counts as pressed, so that a click still works.
        SceneObject* press = ExecuteHierarchy<IPointerDownHandler>(over, e, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
        if (!press) press = GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::time();
        if (press && press == e.pointerPress.Get() && now - e.pressTime < kMultiClickTime) ++e.clickCount;
        else e.clickCount = 1;
        e.pressTime = now;
        e.pointerPress = press;
        e.rawPointerPress = over;
        e.pointerDrag = GetEventHandler<IDragHandler>(over);
        if (SceneObject* drag = e.pointerDrag.Get())
            Execute<IInitializePotentialDragHandler>(drag, e, &IInitializePotentialDragHandler::OnInitializePotentialDrag,
                                                     "OnInitializePotentialDrag");
    }
    if (released) {
        e.pressed = false;
        SceneObject* press = e.pointerPress.Get();
        Execute<IPointerUpHandler>(press, e, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
        SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
        if (press && press == clickHandler && e.eligibleForClick)
            Execute<IPointerClickHandler>(press, e, &IPointerClickHandler::OnPointerClick, "OnPointerClick");
        else if (e.pointerDrag && e.dragging) ExecuteHierarchy<IDropHandler>(over, e, &IDropHandler::OnDrop, "OnDrop");
        e.eligibleForClick = false;
        e.pointerPress.Reset();
        e.rawPointerPress.Reset();
        if (SceneObject* drag = e.pointerDrag.Get(); drag && e.dragging)
            Execute<IEndDragHandler>(drag, e, &IEndDragHandler::OnEndDrag, "OnEndDrag");
        e.dragging = false;
        e.pointerDrag.Reset();
        if (isTouch) {
            // A lifted finger hovers nothing.
            ExitAndEnter(e, nullptr);
        } else if (e.pointerEnter.Get() != over) {
            ExitAndEnter(e, nullptr);
            ExitAndEnter(e, over);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& e) { ExitAndEnter(e, e.currentRaycast.object.Get()); }

void EventSystem::ProcessDrag(PointerEventData& e) {
    if (!e.IsPointerMoving() || !e.pointerDrag || !e.pressed) return;
    SceneObject* drag = e.pointerDrag.Get();
    if (!e.dragging) {
        const Vector2 d = e.pressPosition - e.position;
        if (!e.useDragThreshold || d.x * d.x + d.y * d.y >= dragThreshold * dragThreshold) {
            Execute<IBeginDragHandler>(drag, e, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
            e.dragging = true;
            // A pointer that dragged does not click, even on an element that handles both.
            e.eligibleForClick = false;
        }
    }
    if (e.dragging) {
        // Dragging takes the pointer from whatever took the down: it hears its up now and no click.
        if (SceneObject* press = e.pointerPress.Get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, e, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
            e.eligibleForClick = false;
            e.pointerPress.Reset();
            e.rawPointerPress.Reset();
        }
        if (e.pointerDrag) Execute<IDragHandler>(e.pointerDrag.Get(), e, &IDragHandler::OnDrag, "OnDrag");
    }
}

// Exit goes to every hovered object that is not a parent of the new one; enter to the new element
// and its parents up to the first object both share. Each object hears it itself (no bubbling).
void EventSystem::ExitAndEnter(PointerEventData& e, SceneObject* newEnter) {
    SceneObject* old = e.pointerEnter.Get();
    if (!newEnter || !old) {
        auto hovered = e.hovered;
        for (const Ref<SceneObject>& h : hovered)
            Execute<IPointerExitHandler>(h.Get(), e, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
        e.hovered.clear();
        if (!newEnter) {
            e.pointerEnter.Reset();
            return;
        }
    }
    if (old == newEnter && old) return;

    SceneObject* common = nullptr;
    for (SceneObject* a = old; a && !common; a = a->Parent())
        for (SceneObject* b = newEnter; b; b = b->Parent())
            if (a == b) {
                common = a;
                break;
            }
    if (old) {
        for (SceneObject* t = old; t && t != common; t = t->Parent()) {
            Execute<IPointerExitHandler>(t, e, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
            std::erase_if(e.hovered, [t](const Ref<SceneObject>& h) { return h.Get() == t || !h; });
        }
    }
    e.pointerEnter = newEnter;
    for (SceneObject* t = newEnter; t && t != common; t = t->Parent()) {
        Execute<IPointerEnterHandler>(t, e, &IPointerEnterHandler::OnPointerEnter, "OnPointerEnter");
        e.hovered.emplace_back(t);
    }
}

}  // namespace platform
