#include "platform/input/gestures.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {

bool IsDown(const Touch& t) { return !IsTouchOver(t.phase); }

}  // namespace

const char* GestureStateName(GestureState state) {
    switch (state) {
        case GestureState::Possible: return "Possible";
        case GestureState::Began: return "Began";
        case GestureState::Executing: return "Executing";
        case GestureState::Ended: return "Ended";
        case GestureState::EndPending: return "EndPending";
        case GestureState::Failed: return "Failed";
    }
    // Reached by a value that is no single state, such as Began and Executing combined (6).
    return "?";
}

// ---- GestureRecognizer ----

GestureRecognizer::GestureRecognizer() = default;
GestureRecognizer::~GestureRecognizer() = default;

// Ids start at 1 and count up, so the id of a removed listener is not handed out again.
int GestureRecognizer::AddStateUpdated(std::function<void(GestureRecognizer&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void GestureRecognizer::RemoveStateUpdated(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Holds one prerequisite: a second call replaces the first, and null clears it. The link is weak,
// so it does not keep the other recogniser alive, and a destroyed one no longer holds this gesture
// back.
void GestureRecognizer::RequireFailureOf(std::shared_ptr<GestureRecognizer> other) {
    if (other.get() == this) {
        LogError("A gesture cannot wait for its own failure");
        return;
    }
    mustFail_ = other;
}

// Clears the spent mark too, so touches still down can start a fresh attempt on the next frame.
// Listeners, the prerequisite and the last focus stay as they are.
void GestureRecognizer::Reset() {
    state_ = GestureState::Possible;
    tracking_ = false;
    spent_ = false;
    touchCount_ = 0;
    delta_ = {0, 0};
    OnReset();
}

// The state is set before the listeners run, so State() inside a listener gives the new one.
// Callers likewise fill in focus_, delta_ and the scale before they call this. Because the loop
// runs over a copy, a listener removed during a report still hears that report.
void GestureRecognizer::Report(GestureState state) {
    state_ = state;
    // A listener may remove itself or others.
    auto listeners = listeners_;
    // A named listener rather than a structured binding: clang 14 (the browser build) cannot capture one.
    for (auto& entry : listeners) {
        auto& fn = entry.second;
        CallLogged("A gesture listener", [&] { fn(*this); });
    }
}

void GestureRecognizer::ProcessFrame(std::span<const Touch> touches, double now) {
    if (!enabled) {
        // Once reset, none of these conditions holds, so a disabled recogniser does this work once
        // and then idles.
        if (state_ != GestureState::Possible || tracking_ || touchCount_ != 0) Reset();
        return;
    }
    // Ended and Failed last until the recogniser's next frame, which lets ResolvePending of
    // another gesture still see them after the first pass. spent_ is left alone here: fingers
    // still down from the old gesture must not start a new one.
    if (state_ == GestureState::Ended || state_ == GestureState::Failed) {
        state_ = GestureState::Possible;
        tracking_ = false;
        OnReset();
    }

    Frame f;
    f.now = now;
    f.previousCount = touchCount_;
    Vector2 downSum{0, 0}, allSum{0, 0};
    int all = 0;
    for (const Touch& t : touches) {
        allSum += t.position;
        ++all;
        // A landing or a lift shifts the centre without a finger having moved, so recognisers use
        // this flag to re-anchor rather than measure.
        if (t.phase == TouchPhase::Began || !IsDown(t)) f.setChanged = true;
        if (!IsDown(t)) continue;
        downSum += t.position;
        ++f.count;
        if (t.deltaPosition != Vector2(0, 0)) f.moved = true;
    }
    // On the frame the last touch is lifted, the focus is the centre of the lifted touches, which
    // gives the gesture its lift point. With no touches at all the previous focus is kept.
    if (f.count > 0) f.focus = downSum / static_cast<float>(f.count);
    else if (all > 0) f.focus = allSum / static_cast<float>(all);
    else f.focus = focus_;
    if (f.count >= 2) {
        float sum = 0;
        for (const Touch& t : touches)
            if (IsDown(t)) sum += glm::distance(t.position, f.focus);
        // For two touches this equals their distance: 40 pixels apart, each is 20 from the focus,
        // so 2 × 40 / 2 = 40.
        f.spread = 2 * sum / static_cast<float>(f.count);
    }
    touchCount_ = f.count;

    // Waiting on another gesture: the facility settles it after every recogniser has run.
    if (state_ != GestureState::EndPending) OnFrame(f);
    // Has to follow OnFrame: a gesture that spends its touches in the very frame they are lifted
    // is free again for the next touch.
    if (f.count == 0) spent_ = false;
}

// Does nothing unless the gesture is in EndPending, so it can be called both from the tap itself
// and from the facility's second pass.
void GestureRecognizer::ResolvePending() {
    if (state_ != GestureState::EndPending) return;
    std::shared_ptr<GestureRecognizer> other = mustFail_.lock();
    // A prerequisite that is gone or disabled cannot start any more, so there is nothing left to
    // wait for.
    if (!other || !other->enabled) {
        Report(GestureState::Ended);
        return;
    }
    switch (other->State()) {
        case GestureState::Failed: Report(GestureState::Ended); break;
        // Possible without tracking means the other gesture is at rest and has not taken up these
        // touches. While it is tracking it may still start, so the wait goes on to a later frame.
        case GestureState::Possible:
            if (!other->IsTracking()) Report(GestureState::Ended);
            break;
        case GestureState::Began:
        case GestureState::Executing:
        case GestureState::Ended: Report(GestureState::Failed); break;
        case GestureState::EndPending: break;
    }
}

// Too few touches before tracking are ignored without being spent, so later fingers can complete
// the set: with a minimum of 2, the first finger gives Ignore and the second gives Anchor. Too
// many spend the touches, and lifting back down to an allowed number does not start the gesture.
GestureRecognizer::Approach GestureRecognizer::ApproachStart(const Frame& f) {
    if (state_ != GestureState::Possible || Spent()) return Approach::Ignore;
    if (!tracking_) {
        if (f.count == 0) return Approach::Ignore;
        if (!InRange(f.count)) {
            if (f.count > maximumTouchCount) Spend();
            return Approach::Ignore;
        }
        tracking_ = true;
        return Approach::Anchor;
    }
    // Dropping below the minimum fails the attempt but does not spend the touches, so a finger put
    // back can start another one.
    if (!InRange(f.count)) {
        tracking_ = false;
        if (f.count > maximumTouchCount) Spend();
        Report(GestureState::Failed);
        return Approach::Ignore;
    }
    return f.setChanged ? Approach::Anchor : Approach::Measure;
}

// ---- Tap ----

void TapGestureRecognizer::OnReset() { mostTouches_ = 0; }

// Follows the touches from the first one down and decides when the last is lifted; too many
// touches, wandering or taking too long fails it earlier.
void TapGestureRecognizer::OnFrame(const Frame& f) {
    if (State() != GestureState::Possible || Spent()) return;
    if (!tracking_) {
        if (f.count == 0) return;
        if (f.count > maximumTouchCount) {
            Spend();
            return;
        }
        tracking_ = true;
        start_ = f.now;
        startFocus_ = f.focus;
        focus_ = f.focus;
        mostTouches_ = f.count;
        return;
    }
    // Fingers of a multi-touch tap may land and lift in different frames, so the peak is what gets
    // compared with the minimum: counts of 1, 2, 1, 0 give a peak of 2.
    mostTouches_ = std::max(mostTouches_, f.count);
    // A finger joining or leaving moves the centre of the touches; that is not wandering.
    if (f.setChanged && f.count > 0) startFocus_ = f.focus;
    const bool tooMany = f.count > maximumTouchCount;
    // The last lift changes the set as well but is still measured, so a jump in the final frame
    // counts as wandering.
    const bool wandered = (!f.setChanged || f.count == 0) && glm::distance(f.focus, startFocus_) > thresholdPixels;
    const bool tooLong = f.now - start_ >= maximumDurationSeconds;
    if (tooMany || wandered || tooLong) {
        tracking_ = false;
        Spend();
        focus_ = f.focus;
        Report(GestureState::Failed);
        return;
    }
    if (f.count > 0) {
        focus_ = f.focus;
        return;
    }
    // Cleared before the report, since another gesture waiting on this one reads IsTracking().
    tracking_ = false;
    Spend();
    focus_ = f.focus;
    delta_ = {0, 0};
    if (mostTouches_ < minimumTouchCount) {
        Report(GestureState::Failed);
    } else if (HasPrerequisite()) {
        Report(GestureState::EndPending);
        // Tries at once, so a prerequisite already failed or at rest ends the tap in this same
        // frame; otherwise the second pass tries again.
        ResolvePending();
    } else {
        Report(GestureState::Ended);
    }
}

// ---- Long press ----

void LongPressGestureRecognizer::OnReset() {}

// Once begun, it follows the touches until their number leaves the limits; before that it waits
// for the hold time and fails on wandering.
void LongPressGestureRecognizer::OnFrame(const Frame& f) {
    const GestureState s = State();
    if (s == GestureState::Began || s == GestureState::Executing) {
        if (f.count < minimumTouchCount || f.count > maximumTouchCount) {
            // When some fingers stay down, the focus keeps its last value, because the centre of
            // the remaining ones would be a jump.
            if (f.count == 0) focus_ = f.focus;
            delta_ = {0, 0};
            Report(GestureState::Ended);
            return;
        }
        if (f.setChanged) {
            focus_ = f.focus;
            return;
        }
        if (f.focus != focus_) {
            delta_ = f.focus - focus_;
            focus_ = f.focus;
            Report(GestureState::Executing);
        }
        return;
    }
    if (s != GestureState::Possible || Spent()) return;
    if (!tracking_) {
        if (f.count == 0) return;
        if (f.count > maximumTouchCount) {
            Spend();
            return;
        }
        tracking_ = true;
        start_ = f.now;
        startFocus_ = f.focus;
        focus_ = f.focus;
    } else if (f.setChanged && f.count > 0) {
        startFocus_ = f.focus;
    }
    const bool wandered = !f.setChanged && glm::distance(f.focus, startFocus_) > thresholdPixels;
    if (f.count == 0 || f.count > maximumTouchCount || wandered) {
        tracking_ = false;
        Spend();
        focus_ = f.focus;
        Report(GestureState::Failed);
        return;
    }
    // The clock runs from the first touch, not from the moment the minimum is reached. With a
    // minimum of 2 and a hold of 0.5 s, fingers landing at 0 and 0.4 s begin the gesture at 0.5 s.
    if (f.count >= minimumTouchCount && f.now - start_ >= minimumDurationSeconds) {
        tracking_ = false;
        Spend();
        focus_ = f.focus;
        delta_ = {0, 0};
        Report(GestureState::Began);
    }
}

// ---- Pan ----

void PanGestureRecognizer::OnReset() {}

// Unlike a tap or long press, a pan does not spend its touches on starting, so one that ended by
// falling below the minimum can start again when a finger returns.
void PanGestureRecognizer::OnFrame(const Frame& f) {
    const GestureState s = State();
    if (s == GestureState::Began || s == GestureState::Executing) {
        if (f.count < minimumTouchCount || f.count > maximumTouchCount) {
            if (f.count > maximumTouchCount) Spend();
            delta_ = {0, 0};
            Report(GestureState::Ended);
            return;
        }
        if (f.setChanged) {
            // The centre jumps when a finger joins or leaves; follow it without reporting a jump.
            lastFocus_ = f.focus;
            focus_ = f.focus;
            return;
        }
        if (f.focus != lastFocus_) {
            delta_ = f.focus - lastFocus_;
            lastFocus_ = f.focus;
            focus_ = f.focus;
            Report(GestureState::Executing);
        }
        return;
    }
    // Done before ApproachStart, which reports Failed itself, so that listeners read the lift
    // point.
    if (tracking_ && f.count == 0) focus_ = f.focus;
    switch (ApproachStart(f)) {
        case Approach::Ignore: return;
        case Approach::Anchor: startFocus_ = lastFocus_ = focus_ = f.focus; return;
        case Approach::Measure: break;
    }
    // From an anchor of (100, 100), a focus at (106, 108) is exactly 10 away and begins the pan
    // with a delta of (6, 8).
    if (glm::distance(f.focus, startFocus_) >= thresholdPixels) {
        tracking_ = false;
        // The first report carries all the movement so far, so nothing of the drag is lost.
        delta_ = f.focus - startFocus_;
        lastFocus_ = focus_ = f.focus;
        Report(GestureState::Began);
    }
}

// ---- Scale ----

ScaleGestureRecognizer::ScaleGestureRecognizer() {
    minimumTouchCount = 2;
    maximumTouchCount = 2;
}

void ScaleGestureRecognizer::OnReset() {
    deltaScale_ = 1;
    wheelActive_ = false;
}

// Steps multiply: 2 steps give 1.1 × 1.1 = 1.21, and -1 gives about 0.91. The first frame reports
// Began with a scale of 1 and then Executing with the real factor, so a listener that applies both
// does not zoom twice.
void ScaleGestureRecognizer::ApplyWheel(float steps, Vector2 focus) {
    if (!enabled) return;
    if (steps == 0) {
        if (wheelActive_) {
            wheelActive_ = false;
            deltaScale_ = 1;
            Report(GestureState::Ended);
        }
        return;
    }
    // A wheel gesture can start only from Possible, so one that has just ended waits until
    // ProcessFrame has brought it back to rest.
    if (TouchCount() > 0 || (!wheelActive_ && State() != GestureState::Possible)) return;
    focus_ = focus;
    delta_ = {0, 0};
    if (!wheelActive_) {
        wheelActive_ = true;
        tracking_ = false;
        deltaScale_ = 1;
        Report(GestureState::Began);
    }
    deltaScale_ = std::pow(GestureFacility::kWheelStepScale, steps);
    Report(GestureState::Executing);
}

void ScaleGestureRecognizer::OnFrame(const Frame& f) {
    if (wheelActive_) {
        // Without this return, a count of 0 would fall below the minimum of 2 further down and end
        // the wheel gesture on its second frame.
        if (f.count == 0) return;
        // A finger takes over from the wheel.
        wheelActive_ = false;
        deltaScale_ = 1;
        Report(GestureState::Ended);
        return;
    }
    const GestureState s = State();
    if (s == GestureState::Began || s == GestureState::Executing) {
        if (f.count < minimumTouchCount || f.count > maximumTouchCount) {
            if (f.count > maximumTouchCount) Spend();
            delta_ = {0, 0};
            deltaScale_ = 1;
            Report(GestureState::Ended);
            return;
        }
        if (f.setChanged) {
            lastSpread_ = f.spread;
            lastFocus_ = focus_ = f.focus;
            return;
        }
        // A move that leaves the spread unchanged is not reported, but lastFocus_ stays behind, so
        // the next report's delta includes it.
        if (f.spread != lastSpread_) {
            // Touches that were practically on one point would give a huge or infinite ratio, so
            // half a pixel or less counts as no change. From 100 to 110 pixels the factor is 1.1.
            deltaScale_ = lastSpread_ > 0.5f ? f.spread / lastSpread_ : 1.0f;
            delta_ = f.focus - lastFocus_;
            lastSpread_ = f.spread;
            lastFocus_ = focus_ = f.focus;
            Report(GestureState::Executing);
        }
        return;
    }
    switch (ApproachStart(f)) {
        case Approach::Ignore: return;
        case Approach::Anchor:
            startSpread_ = lastSpread_ = f.spread;
            lastFocus_ = focus_ = f.focus;
            return;
        case Approach::Measure: break;
    }
    // Spreading and pinching both count. Scale and delta cover the change since the anchor, so the
    // movement spent on reaching the threshold is not lost.
    if (std::abs(f.spread - startSpread_) >= thresholdPixels) {
        tracking_ = false;
        deltaScale_ = startSpread_ > 0.5f ? f.spread / startSpread_ : 1.0f;
        delta_ = f.focus - lastFocus_;
        lastSpread_ = f.spread;
        lastFocus_ = focus_ = f.focus;
        Report(GestureState::Began);
    }
}

// ---- Facility ----

namespace {

struct Entry {
    std::shared_ptr<GestureRecognizer> gesture;
    std::shared_ptr<bool> ownerAlive;  // null: no owner
};

// The mouse button whose drag is currently posing as touches; it stays set until that button is
// released or real touches take over.
enum class StandIn { None, Left, Right };

struct Facility {
    std::vector<Entry> entries;
    bool hooked = false;
    StandIn standIn = StandIn::None;
    Vector2 lastMouse{0, 0};
};

Facility& F() {
    static Facility f;
    return f;
}

bool Registered(const GestureRecognizer* g) {
    return std::any_of(F().entries.begin(), F().entries.end(), [g](const Entry& e) { return e.gesture.get() == g; });
}

void DropDeadOwners() {
    std::erase_if(F().entries, [](const Entry& e) { return e.ownerAlive && !*e.ownerAlive; });
}

// The flag stays set after RemoveAll, so adding recognisers again does not install the hooks a
// second time.
void EnsureHooked() {
    if (F().hooked) return;
    F().hooked = true;
    AddFrameHook(FramePhase::Gestures, "gestures", [] { GestureFacility::UpdateFromInput(Time::timeAsDouble()); });
    AddFrameHook(FramePhase::Shutdown, "gestures", [] { GestureFacility::RemoveAll(); });
}

// The mouse as touches, for desktops without a touch screen.
std::vector<Touch> StandInTouches() {
    Facility& f = F();
    std::vector<Touch> out;
    const Vector2 mouse = Input::MousePosition();
    const Vector2 delta = mouse - f.lastMouse;
    // Stored on each call, even with no button down, so that the first delta of a drag covers one
    // frame rather than the way from an older position.
    f.lastMouse = mouse;
    auto make = [&](int id, Vector2 offset, TouchPhase phase, Vector2 d) {
        Touch t;
        t.fingerId = id;
        t.position = mouse + offset;
        t.deltaPosition = d;
        t.deltaTime = Time::deltaTime();
        t.phase = phase;
        out.push_back(t);
    };
    const Vector2 half{GestureFacility::kRightDragSpread * 0.5f, 0};
    auto emit = [&](StandIn which, TouchPhase phase, Vector2 d) {
        if (which == StandIn::Left) {
            make(0, {0, 0}, phase, d);
        } else {
            // The pair sits 20 pixels left and right of the cursor and moves with it, so the
            // spread stays the same and a drag pans without scaling.
            make(0, -half, phase, d);
            make(1, half, phase, d);
        }
    };

    if (f.standIn == StandIn::None) {
        if (Input::GetMouseButtonDown(MouseButton::Right)) f.standIn = StandIn::Right;
        else if (Input::GetMouseButtonDown(MouseButton::Left)) f.standIn = StandIn::Left;
        if (f.standIn != StandIn::None) emit(f.standIn, TouchPhase::Began, {0, 0});
        return out;
    }
    const MouseButton b = f.standIn == StandIn::Left ? MouseButton::Left : MouseButton::Right;
    if (!Input::GetMouseButton(b)) {
        // The release must go out as an Ended touch; without it the recognisers would not get the
        // lift point as their focus.
        emit(f.standIn, TouchPhase::Ended, delta);
        f.standIn = StandIn::None;
        return out;
    }
    emit(f.standIn, delta == Vector2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved, delta);
    return out;
}

}  // namespace

void GestureFacility::AddGesture(std::shared_ptr<GestureRecognizer> gesture, const Object* owner) {
    if (!gesture) {
        LogError("GestureFacility::AddGesture: no gesture given");
        return;
    }
    EnsureHooked();
    // Adding a recogniser twice is harmless: the first entry and its owner stay.
    if (Registered(gesture.get())) return;
    F().entries.push_back({std::move(gesture), owner ? owner->AliveToken() : nullptr});
}

void GestureFacility::RemoveGesture(const GestureRecognizer* gesture) {
    std::erase_if(F().entries, [gesture](const Entry& e) { return e.gesture.get() == gesture; });
}

void GestureFacility::RemoveAll() {
    F().entries.clear();
    F().standIn = StandIn::None;
}

int GestureFacility::GestureCount() {
    // Entries of destroyed owners are removed first, so they are not counted.
    DropDeadOwners();
    return static_cast<int>(F().entries.size());
}

void GestureFacility::Update(std::span<const Touch> touches, double now) {
    DropDeadOwners();
    // Copies: a listener may add or remove recognisers, or destroy its owner.
    std::vector<Entry> entries = F().entries;
    // The copied entries keep the recognisers alive through their own callbacks, while the check
    // against the live list skips those that an earlier listener has just removed.
    for (const Entry& e : entries)
        if (Registered(e.gesture.get()) && !(e.ownerAlive && !*e.ownerAlive)) e.gesture->ProcessFrame(touches, now);
    for (const Entry& e : entries)
        if (Registered(e.gesture.get()) && !(e.ownerAlive && !*e.ownerAlive)) e.gesture->ResolvePending();
}

void GestureFacility::UpdateFromInput(double now) {
    std::span<const Touch> real = Input::Touches();
    std::vector<Touch> standIns;
    const bool useMouse = real.empty() && Input::MousePresent();
    if (useMouse) {
        standIns = StandInTouches();
    } else {
        // Real touches drop a mouse drag that was under way, and keeping the position current
        // avoids a jump when the mouse takes over again.
        F().standIn = StandIn::None;
        F().lastMouse = Input::MousePosition();
    }
    Update(useMouse ? std::span<const Touch>(standIns) : real, now);

    // Zero is passed on as well, because that is what ends a wheel gesture. During a button drag
    // the wheel counts as still.
    const float steps = useMouse && F().standIn == StandIn::None ? Input::MouseScrollDelta() : 0.0f;
    // Copied afresh, since listeners called by Update may have changed the list.
    std::vector<Entry> entries = F().entries;
    for (const Entry& e : entries) {
        if (!Registered(e.gesture.get()) || (e.ownerAlive && !*e.ownerAlive)) continue;
        if (auto* scale = dynamic_cast<ScaleGestureRecognizer*>(e.gesture.get()))
            scale->ApplyWheel(steps, Input::MousePosition());
    }
}

}  // namespace platform
