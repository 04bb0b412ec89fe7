// Raw input as the screens read it each frame: touches with phases and per-frame movement, the
// mouse, the mouse wheel, and the back key (Escape on desktop, the system back key on phones).
// Positions are screen pixels, origin bottom-left (screen.h). The frame loop's input phase turns
// SDL events into this state; tests and scripts inject input through the same path. SDL's
// synthesised events (mouse from touch, touch from mouse) are filtered so nothing counts twice.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/types.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The finger has left (or was taken away): this frame reports the touch for the last time.
constexpr bool IsTouchOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

struct Touch {
    int fingerId = 0;  // 0, 1, ... in order of first contact, reused after release
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  // movement since the last frame
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// Editing keys of desktop keyboards: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo. Screens hear them
// through UndoKeys (core/undostack.h), which the input phase calls for each press.
enum class EditShortcut { Undo = 0, Redo = 1 };

class Input {
public:
    // Touches of this frame (ended and cancelled ones are listed for the frame they ended in).
    static int TouchCount();
    static const Touch& GetTouch(int index);
    static std::span<const Touch> Touches();

    static Vector2 MousePosition();
    static bool MousePresent();                     // a mouse has been seen (desktop)
    static bool GetMouseButton(MouseButton b);      // held
    static bool GetMouseButtonDown(MouseButton b);  // pressed this frame
    static bool GetMouseButtonUp(MouseButton b);    // released this frame
    static float MouseScrollDelta();                // wheel steps this frame, positive away from the user

    static bool BackPressed();                           // the back key went down this frame
    static bool ShortcutPressed(EditShortcut shortcut);  // pressed this frame
    // Fired once per back-key press, in the input phase.
    static EventList& BackKey();

    // Injection (tests and scripts): queued and applied at the next input phase, exactly as the
    // matching SDL events would be. The id passed names the injected finger, like a device's finger
    // key: the touch reports the lowest free finger id (the same number when nothing else is held).
    static void InjectTouchDown(int fingerId, Vector2 position);
    static void InjectTouchMove(int fingerId, Vector2 position);
    static void InjectTouchUp(int fingerId);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(MouseButton b, bool down);
    static void InjectScroll(float steps);
    static void InjectBack();
    static void InjectShortcut(EditShortcut shortcut);
    // Every touch held now ends as cancelled (the app went to the background).
    static void InjectCancelAll();

    // Backend side (the SDL listener): a device touch by the platform's own finger key. Device and
    // injected touches never share a key; both get their finger id from the same pool.
    static void QueueDeviceTouch(int64_t key, TouchPhase phase, Vector2 position);

    // Frame loop: applies this frame's events and injections. Registered as an input-phase hook by
    // InstallInput().
    static void BeginFrame();
    static void Reset();
};

// Registers the SDL event listener and the input-phase hook (called by App::Init).
void InstallInput();

}  // namespace platform
