// The phases of one frame and the hooks that engine subsystems (input, the event system, gestures,
// HTTP, layout, drawing) register to run in them. The frame loop in app.h calls RunPhase for each
// phase in order; the scene runtime's own phases (scene load, start, update, routines, tweens, late
// update, destruction) are run by the loop directly between them.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class FramePhase {
    Input,          // poll platform events into the input state
    PointerEvents,  // the event system dispatches pointer events to UI elements
    Gestures,       // gesture recognisers update
    // (pending scene load, OnStart, OnUpdate, routines, tweens, OnLateUpdate run here)
    Network,     // HTTP transfers advance
    Layout,      // UI layout
    Draw,        // draw and present
    EndOfFrame,  // after destruction at the end of the frame
    Shutdown,    // once, when the app quits (after the scene is torn down)
};

// Hooks run in the order they were added within a phase. The returned id removes the hook.
int AddFrameHook(FramePhase phase, std::string name, std::function<void()> hook);
void RemoveFrameHook(int id);
void RunFramePhase(FramePhase phase);

}  // namespace platform
