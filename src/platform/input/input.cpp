/*
 * Collects input events in a queue and once a frame turns them into the state that the query
 * functions read. The Inject functions and QueueDeviceTouch only push; BeginFrame takes the queue,
 * ages last frame's touches, applies the events in order, puts back those that would hide a press
 * or release, publishes a copy of the touches and then calls the back and undo listeners. Queries
 * therefore keep their answers between two calls of BeginFrame, unless Reset intervenes. The clock
 * must be advanced before BeginFrame, and since nothing is locked, pushing and reading belong on
 * one thread.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/undostack.h"

namespace platform {
namespace {

// Injected and device touches are kept apart by their source, so a test that injects finger 0 while
// a real finger with key 0 is held gets two touches, as two real fingers would.
struct TouchKey {
    bool injected = false;
    int64_t id = 0;
    friend bool operator==(const TouchKey&, const TouchKey&) = default;
};

// One shape for every kind of event; each kind reads only the fields it needs. The touch functions
// fill kind, key and position by order, so those three must stay first and in this order.
struct Pending {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, CancelAll, MouseMove, MouseButton, Scroll, Back, Shortcut };
    Kind kind;
    TouchKey key{};
    Vector2 position{0, 0};
    MouseButton button = MouseButton::Left;
    bool down = false;
    float steps = 0;
    EditShortcut shortcut = EditShortcut::Undo;
};

// The key says which source finger this is; touch.fingerId is the small number shown to readers,
// and the two may differ.
struct Tracked {
    TouchKey key;
    Touch touch;
};

// Two touches that start within this time and distance of the last release count as a repeated tap.
constexpr double kRepeatTapSeconds = 0.3;
constexpr float kRepeatTapPixels = 40;

struct State {
    std::vector<Pending> queue;
    std::vector<Tracked> touches;  // in order of first contact
    // Copy of the touches made at the end of BeginFrame. GetTouch and Touches hand out references
    // into it, valid until the next BeginFrame or Reset.
    std::vector<Touch> frameTouches;
    Vector2 mouse{0, 0};
    bool mousePresent = false;
    // Lasts across frames, while down and up below are cleared at the start of each one.
    std::array<bool, 3> held{};
    std::array<bool, 3> down{};
    std::array<bool, 3> up{};
    float scroll = 0;
    bool back = false;
    std::array<bool, 2> shortcuts{};
    // Negative means that no touch has been released yet; zero would be a valid clock time.
    double lastTapTime = -1;
    Vector2 lastTapPosition{0, 0};
    int lastTapCount = 0;
};

State& S() {
    static State s;
    return s;
}

// Kept apart from State so that Reset does not drop the registered listeners.
EventList& BackList() {
    static EventList list;
    return list;
}

// The pointer goes into a vector, so use it before a touch is added or erased.
Tracked* FindTracked(const TouchKey& key) {
    for (Tracked& t : S().touches)
        if (t.key == key) return &t;
    return nullptr;
}

// With fingers 0, 1 and 2 down, lifting 1 makes 1 the next id given out. A touch that ended this
// frame is still in the list, so its id stays taken until the next frame.
int LowestFreeFingerId() {
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(S().touches.begin(), S().touches.end(), [id](const Tracked& t) { return t.touch.fingerId == id; });
        if (!used) return id;
    }
}

// Movements within one frame add up; a touch that began this frame still reports Began.
void MoveTouch(Touch& touch, Vector2 to) {
    // The delta has to be added before the position is overwritten. Moves from 100 to 105 to 120
    // in one frame give 5 + 15 = 20.
    touch.deltaPosition += to - touch.position;
    touch.position = to;
    if (touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
}

// Keeps the index inside the three-element arrays; a value outside the enum is treated as the left
// button.
size_t ButtonIndex(MouseButton b) {
    size_t i = static_cast<size_t>(b);
    return i < 3 ? i : 0;
}

void Push(Pending p) {
    // A frame never waits on input, but a runaway injector must not grow the queue without bound.
    constexpr size_t kMaxQueued = 100000;
    // Only new events are limited. Events that BeginFrame holds back go straight into the queue,
    // so a release already accepted is not dropped here.
    if (S().queue.size() >= kMaxQueued) {
        static bool warned = false;
        if (!warned) LogWarning("Input queue full: further input events are dropped");
        warned = true;
        return;
    }
    S().queue.push_back(p);
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(S().frameTouches.size()); }

// A bad index is logged and answered with a shared default touch, so callers get a valid reference
// in either case.
const Touch& Input::GetTouch(int index) {
    static const Touch none{};
    if (index < 0 || index >= TouchCount()) {
        LogError("Input::GetTouch(" + std::to_string(index) + "): there are " + std::to_string(TouchCount()) +
                 " touches this frame");
        return none;
    }
    return S().frameTouches[static_cast<size_t>(index)];
}

std::span<const Touch> Input::Touches() { return S().frameTouches; }

Vector2 Input::MousePosition() { return S().mouse; }
bool Input::MousePresent() { return S().mousePresent; }
bool Input::GetMouseButton(MouseButton b) { return S().held[ButtonIndex(b)]; }
bool Input::GetMouseButtonDown(MouseButton b) { return S().down[ButtonIndex(b)]; }
bool Input::GetMouseButtonUp(MouseButton b) { return S().up[ButtonIndex(b)]; }
float Input::MouseScrollDelta() { return S().scroll; }
bool Input::BackPressed() { return S().back; }
EventList& Input::BackKey() { return BackList(); }

void Input::InjectTouchDown(int fingerId, Vector2 position) { Push({Pending::Kind::TouchDown, {true, fingerId}, position}); }
void Input::InjectTouchMove(int fingerId, Vector2 position) { Push({Pending::Kind::TouchMove, {true, fingerId}, position}); }
// A release carries no position: the touch ends where its last move left it.
void Input::InjectTouchUp(int fingerId) { Push({Pending::Kind::TouchUp, {true, fingerId}}); }
void Input::InjectMouseMove(Vector2 position) { Push({Pending::Kind::MouseMove, {}, position}); }
void Input::InjectMouseButton(MouseButton b, bool down) {
    Pending p{Pending::Kind::MouseButton};
    p.button = b;
    p.down = down;
    Push(p);
}
void Input::InjectScroll(float steps) {
    Pending p{Pending::Kind::Scroll};
    p.steps = steps;
    Push(p);
}
void Input::InjectBack() { Push({Pending::Kind::Back}); }
void Input::InjectShortcut(EditShortcut shortcut) {
    Pending p{Pending::Kind::Shortcut};
    p.shortcut = shortcut;
    Push(p);
}
bool Input::ShortcutPressed(EditShortcut shortcut) { return S().shortcuts[static_cast<size_t>(shortcut)]; }
void Input::InjectCancelAll() { Push({Pending::Kind::CancelAll}); }

// A device may report a resting finger; it is queued as a move, and BeginFrame ignores a move to
// the same position. The position of a release or cancel is not used.
void Input::QueueDeviceTouch(int64_t key, TouchPhase phase, Vector2 position) {
    Pending::Kind kind = Pending::Kind::TouchMove;
    switch (phase) {
        case TouchPhase::Began: kind = Pending::Kind::TouchDown; break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: kind = Pending::Kind::TouchMove; break;
        case TouchPhase::Ended: kind = Pending::Kind::TouchUp; break;
        case TouchPhase::Canceled: kind = Pending::Kind::TouchCancel; break;
    }
    Push({kind, {false, key}, position});
}

void Input::BeginFrame() {
    State& s = S();
    const double now = Time::timeAsDouble();

    // Touches that ended last frame were reported once; their finger ids are free again.
    std::erase_if(s.touches, [](const Tracked& t) { return IsTouchOver(t.touch.phase); });
    // The remaining touches start as resting, which also turns last frame's Began into Stationary;
    // a move below can then make them Moved.
    for (Tracked& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {0, 0};
    }
    s.down = {};
    s.up = {};
    s.scroll = 0;
    s.back = false;
    s.shortcuts = {};

    // Each touch and button shows every transition for at least one frame: a release that arrives in
    // the frame its press began (a fast tap, an injected click) is held back to the next frame, and
    // so is everything queued after it for the same finger or button.
    std::vector<Pending> events;
    // Leaves the queue empty, so events put back come first, in their old order, ahead of anything
    // injected later.
    events.swap(s.queue);
    // Once a key is in here, its later events in this frame are put back too; otherwise a later
    // move or press would overtake the release that is waiting.
    std::vector<TouchKey> deferredKeys;
    std::array<bool, 3> deferredButtons{};
    bool deferRest = false;
    auto isDeferred = [&](const TouchKey& k) {
        return std::find(deferredKeys.begin(), deferredKeys.end(), k) != deferredKeys.end();
    };
    auto defer = [&](const Pending& p) { s.queue.push_back(p); };

    for (const Pending& p : events) {
        if (deferRest) {
            defer(p);
            continue;
        }
        switch (p.kind) {
            case Pending::Kind::TouchDown: {
                if (isDeferred(p.key)) {
                    defer(p);
                    break;
                }
                if (Tracked* t = FindTracked(p.key)) {
                    // The finger ended this frame and lands again, so the new contact waits for
                    // the old one to be erased. Down, up, down, up queued in one frame are
                    // reported over four: Began, Ended, Began, Ended.
                    if (IsTouchOver(t->touch.phase)) {
                        deferredKeys.push_back(p.key);
                        defer(p);
                    } else {
                        // A lost release: treat the new contact as movement of the finger held.
                        MoveTouch(t->touch, p.position);
                    }
                    break;
                }
                Tracked t{p.key, {}};
                t.touch.fingerId = LowestFreeFingerId();
                t.touch.position = p.position;
                t.touch.phase = TouchPhase::Began;
                // Both limits are inclusive. After a release at 1.00 s, a touch at 1.25 s and 30
                // px away counts as 2, while one at 1.35 s starts again at 1.
                const bool repeat = s.lastTapTime >= 0 && now - s.lastTapTime <= kRepeatTapSeconds &&
                                    glm::distance(p.position, s.lastTapPosition) <= kRepeatTapPixels;
                t.touch.tapCount = repeat ? s.lastTapCount + 1 : 1;
                s.touches.push_back(t);
                break;
            }
            case Pending::Kind::TouchMove: {
                if (isDeferred(p.key)) {
                    defer(p);
                    break;
                }
                Tracked* t = FindTracked(p.key);
                // A move to the same place is dropped so that the touch stays Stationary.
                if (!t || IsTouchOver(t->touch.phase) || p.position == t->touch.position) break;
                MoveTouch(t->touch, p.position);
                break;
            }
            case Pending::Kind::TouchUp:
            case Pending::Kind::TouchCancel: {
                if (isDeferred(p.key)) {
                    defer(p);
                    break;
                }
                Tracked* t = FindTracked(p.key);
                if (!t || IsTouchOver(t->touch.phase)) break;
                // Ending it now would overwrite Began before any reader had seen it.
                if (t->touch.phase == TouchPhase::Began) {
                    deferredKeys.push_back(p.key);
                    defer(p);
                    break;
                }
                if (p.kind == Pending::Kind::TouchUp) {
                    t->touch.phase = TouchPhase::Ended;
                    // Saved for the next TouchDown, so that counts run 1, 2, 3 over quick taps. A
                    // cancelled touch skips this and leaves the earlier tap as the reference.
                    s.lastTapTime = now;
                    s.lastTapPosition = t->touch.position;
                    s.lastTapCount = t->touch.tapCount;
                } else {
                    t->touch.phase = TouchPhase::Canceled;
                }
                break;
            }
            case Pending::Kind::CancelAll: {
                // Cancelling a touch that has not been reported yet would hide it completely.
                bool fresh = !deferredKeys.empty() || std::any_of(s.touches.begin(), s.touches.end(), [](const Tracked& t) {
                    return t.touch.phase == TouchPhase::Began;
                });
                if (fresh) {
                    // The cancel and everything after it wait together. This keeps it behind any
                    // press already put back, and keeps a press queued after it from being
                    // cancelled. A down and a cancel in one frame thus give Began, then Canceled.
                    deferRest = true;
                    defer(p);
                    break;
                }
                for (Tracked& t : s.touches)
                    if (!IsTouchOver(t.touch.phase)) t.touch.phase = TouchPhase::Canceled;
                break;
            }
            case Pending::Kind::MouseMove:
                s.mousePresent = true;
                s.mouse = p.position;
                break;
            case Pending::Kind::MouseButton: {
                s.mousePresent = true;
                size_t b = ButtonIndex(p.button);
                if (deferredButtons[b]) {
                    defer(p);
                    break;
                }
                if (p.down) {
                    // A second press without a release is ignored, as is a release without a press
                    // below, so down and up mark real changes only.
                    if (s.held[b]) break;
                    s.held[b] = true;
                    s.down[b] = true;
                } else {
                    if (!s.held[b]) break;
                    // A click within one frame shows down and held now, and up in the next frame.
                    // A release followed by a press can share a frame, since down and up are
                    // separate flags.
                    if (s.down[b]) {
                        deferredButtons[b] = true;
                        defer(p);
                        break;
                    }
                    s.held[b] = false;
                    s.up[b] = true;
                }
                break;
            }
            case Pending::Kind::Scroll:
                s.mousePresent = true;
                // Steps within a frame add up, so one forward and one back come to 0.
                s.scroll += p.steps;
                break;
            case Pending::Kind::Back:
                // Two presses in one frame are two presses: the second one is reported next frame.
                if (s.back) defer(p);
                else s.back = true;
                break;
            case Pending::Kind::Shortcut: s.shortcuts[static_cast<size_t>(p.shortcut)] = true; break;
        }
    }

    // Built after the events are applied, so touches that ended are still listed this once.
    s.frameTouches.clear();
    for (Tracked& t : s.touches) {
        t.touch.deltaTime = Time::deltaTime();
        s.frameTouches.push_back(t.touch);
    }

    // Listeners run last, so they see the finished state of this frame, and input they inject
    // waits for the next one.
    if (s.back) BackList().Invoke();
    // The one reader of the editing keys: each press goes to the screen listening for them.
    if (s.shortcuts[static_cast<size_t>(EditShortcut::Undo)]) UndoKeys::Press(UndoCommand::Undo);
    if (s.shortcuts[static_cast<size_t>(EditShortcut::Redo)]) UndoKeys::Press(UndoCommand::Redo);
}

void Input::Reset() {
    State& s = S();
    // Clears the queue and the repeated-tap memory along with the touches and buttons; back-key
    // listeners stay.
    s = State{};
}

}  // namespace platform
