// Touch gestures: tap, long-press, pan and scale recognisers, and the one facility that feeds them
// the touches of every frame (input.h) and reports their state changes to the screens. It does not
// decide which screen element a gesture belongs to (the event system does that for UI elements);
// every registered recogniser sees every touch. On desktop the facility lets the mouse stand in for
// touches: the left button is touch 0, the wheel pinches scale recognisers about the cursor and a
// right-button drag moves two touches together (for two-touch pans). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

// Bit values, so that a caller can test several at once.
enum class GestureState { Possible = 1, Began = 2, Executing = 4, Ended = 8, EndPending = 16, Failed = 32 };
const char* GestureStateName(GestureState state);

class GestureRecognizer {
public:
    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // How many touches the gesture takes. Outside these limits it does not start; a gesture under
    // way ends when touches are lifted below the minimum, or when more than the maximum land.
    int minimumTouchCount = 1;
    int maximumTouchCount = 1;
    bool enabled = true;

    GestureState State() const { return state_; }
    // The centre of the touches taking part, in screen pixels (origin bottom-left).
    Vector2 FocusPosition() const { return focus_; }
    float FocusX() const { return focus_.x; }
    float FocusY() const { return focus_.y; }
    // The focus point's movement since the last report.
    Vector2 DeltaTranslation() const { return delta_; }
    float DeltaX() const { return delta_.x; }
    float DeltaY() const { return delta_.y; }
    int TouchCount() const { return touchCount_; }

    // Heard on every state the recogniser enters (Executing again for every update), except the
    // quiet return to Possible once a gesture has ended or failed.
    int AddStateUpdated(std::function<void(GestureRecognizer&)> listener);
    void RemoveStateUpdated(int id);

    // This gesture does not end until `other` has failed (or gone back to rest without starting):
    // meanwhile it sits in EndPending. If `other` starts instead, this gesture fails.
    void RequireFailureOf(std::shared_ptr<GestureRecognizer> other);

    // Back to Possible, forgetting the touches seen so far (nothing is reported).
    void Reset();

    // The facility's side: one frame of touches (ended and cancelled ones included for the frame
    // they ended in), at time `now` in seconds.
    void ProcessFrame(std::span<const Touch> touches, double now);
    void ResolvePending();
    // True while the recogniser follows touches without having started or failed.
    bool IsTracking() const { return tracking_; }

protected:
    struct Frame {
        double now = 0;
        int count = 0;            // touches down after this frame
        int previousCount = 0;    // touches down before it
        bool setChanged = false;  // a touch landed or was lifted this frame
        bool moved = false;       // a touch that is down moved
        Vector2 focus{0, 0};      // centre of the touches down (of those lifted, when none is)
        float spread = 0;         // twice the mean distance of the touches from the focus
    };
    virtual void OnFrame(const Frame& f) = 0;
    // The recogniser's own fields go back to rest.
    virtual void OnReset() {}

    bool InRange(int count) const { return count >= minimumTouchCount && count <= maximumTouchCount; }

    // What a frame means to a gesture that starts once its touches have moved past a threshold
    // (pan, scale) and has not started yet.
    enum class Approach {
        Ignore,   // nothing to do this frame (not waiting to start, or the attempt just ended)
        Anchor,   // touches landed or were lifted: this frame is the new starting point
        Measure,  // the same touches: compare with the starting point
    };
    // Tracks from the first frame with an allowed number of touches; a count outside the limits
    // fails the attempt (and spends the touches when there are too many).
    Approach ApproachStart(const Frame& f);
    void Report(GestureState state);
    // Started or failed: no new gesture until every touch is lifted.
    void Spend() { spent_ = true; }
    bool HasPrerequisite() const { return !mustFail_.expired(); }
    bool Spent() const { return spent_; }

    Vector2 focus_{0, 0};
    Vector2 delta_{0, 0};
    bool tracking_ = false;

private:
    GestureState state_ = GestureState::Possible;
    int touchCount_ = 0;
    bool spent_ = false;
    std::weak_ptr<GestureRecognizer> mustFail_;
    std::vector<std::pair<int, std::function<void(GestureRecognizer&)>>> listeners_;
    int nextListener_ = 1;
};

// A short touch that barely moves. Ends when the last touch is lifted within the time and distance.
class TapGestureRecognizer : public GestureRecognizer {
public:
    float maximumDurationSeconds = 0.5f;
    float thresholdPixels = 20;  // how far the touches may wander

protected:
    void OnFrame(const Frame& f) override;
    void OnReset() override;

private:
    double start_ = 0;
    Vector2 startFocus_{0, 0};
    int mostTouches_ = 0;
};

// Touches held still for a while. Begins after the hold time, reports Executing whenever the held
// touches move, and ends when they are lifted.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    float minimumDurationSeconds = 0.5f;
    float thresholdPixels = 20;  // movement allowed before it begins

protected:
    void OnFrame(const Frame& f) override;
    void OnReset() override;

private:
    double start_ = 0;
    Vector2 startFocus_{0, 0};
};

// Touches that move. Begins once the focus point has moved the start threshold, then reports
// Executing with the movement of every frame in which it moves. Touches lifted before the threshold
// was reached fail it with the focus at the lift point.
class PanGestureRecognizer : public GestureRecognizer {
public:
    float thresholdPixels = 10;

    // Where the touches were when the gesture set out (the touch-down point): Began reports the
    // focus past the threshold, and a caller that draws wants the drag from its very start.
    Vector2 StartPosition() const { return startFocus_; }

protected:
    void OnFrame(const Frame& f) override;
    void OnReset() override;

private:
    Vector2 startFocus_{0, 0};
    Vector2 lastFocus_{0, 0};
};

// Two touches moving apart or together. DeltaScale is the ratio of their distance now to their
// distance at the last report (above 1: spreading apart).
class ScaleGestureRecognizer : public GestureRecognizer {
public:
    ScaleGestureRecognizer();
    float thresholdPixels = 10;  // change of distance before it begins

    float DeltaScale() const { return deltaScale_; }

    // The desktop's wheel, once a frame after the touches (the facility calls it): `steps` zoom
    // steps about `focus` (positive: zoom in), reported as Began and Executing the first frame and
    // Executing after; the first frame without steps ends it. Ignored while touches drive it.
    void ApplyWheel(float steps, Vector2 focus);

protected:
    void OnFrame(const Frame& f) override;
    void OnReset() override;

private:
    float startSpread_ = 0;
    float lastSpread_ = 0;
    Vector2 lastFocus_{0, 0};
    float deltaScale_ = 1;
    bool wheelActive_ = false;
};

// The facility: every frame (FramePhase::Gestures) it hands the recognisers this frame's touches,
// or the mouse's stand-ins when no finger is down. Its frame hook is installed with the first
// recogniser added; recognisers are dropped when the app shuts down.
class GestureFacility {
public:
    // `owner` (optional): the recogniser is dropped without a call once that object or component is
    // destroyed, so a screen that forgets RemoveGesture does not leave a callback into freed memory.
    static void AddGesture(std::shared_ptr<GestureRecognizer> gesture, const Object* owner = nullptr);
    static void RemoveGesture(const GestureRecognizer* gesture);
    static void RemoveAll();
    static int GestureCount();

    // One frame of the given touches (tests), or of the input state with the desktop stand-ins
    // (the frame hook).
    static void Update(std::span<const Touch> touches, double now);
    static void UpdateFromInput(double now);

    // How far apart the two stand-in touches of a right-button drag are, in pixels.
    static constexpr float kRightDragSpread = 40;
    // The scale multiplier of one wheel step.
    static constexpr float kWheelStepScale = 1.1f;
};

}  // namespace platform
