/*
 * Scrolls a content rectangle behind a view by changing its anchoredPosition, from drags, the
 * wheel, scrollbars and its own momentum. UpdateBounds measures both rectangles in the view's
 * space, and the offset and normalized-position calculations work from those cached bounds, so
 * they must be fresh whenever the content has moved. The pointer handlers move the content at
 * once; OnLateUpdate then springs or coasts it, derives the velocity of a drag, and brings
 * scrollbars and listeners up to date if something changed. Scrollbars report back through
 * SetNormalizedPosition, whose threshold ends the loop.
 */
#include "platform/ui/scrollview.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/time.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {
namespace {

// A critically damped spring towards `target` (the classic smooth-damp approximation).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) by a polynomial. From 0 towards 100 at rest, with smoothTime 0.1 and dt
    // 0.02, x is 0.4 and decay about 0.67: the result is about 6.2 and the velocity about 536.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// How far content dragged `overStretching` past an end actually moves: less and less the further.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    // The result keeps the sign of the pull and stays below viewSize however far the pointer goes.
    // A pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollView::Describe(Fields& f) {
    f.Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Enum("movementType", &ScrollView::movementType,
              {{"Unrestricted", MovementType::Unrestricted},
               {"Elastic", MovementType::Elastic},
               {"Clamped", MovementType::Clamped}})
        .Field("elasticity", &ScrollView::elasticity)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .Field("horizontalScrollbar", &ScrollView::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollView::verticalScrollbar)
        .Field("onValueChanged", &ScrollView::onValueChanged)
        .Method("StopMovement", &ScrollView::StopMovement)
        .Method("SetHorizontalNormalizedPosition", &ScrollView::SetHorizontalNormalizedPosition);
}

SceneObject* ScrollView::ViewObject() const {
    SceneObject* v = viewport.Get();
    return v ? v : Owner();
}

void ScrollView::ListenToScrollbars() {
    // A change of either bar drops both listeners, and the code below adds them again.
    // OnLateUpdate calls this too, so a bar assigned while the view is enabled is picked up; a
    // listener id of 0 means none is held.
    if (heardH_.Get() != horizontalScrollbar.Get() || heardV_.Get() != verticalScrollbar.Get()) StopListening();
    if (Scrollbar* h = horizontalScrollbar.Get(); h && !hListener_) {
        hListener_ = h->onValueChanged.AddListener([this](const EventArg& a) {
            if (auto* d = std::get_if<double>(&a)) SetNormalizedPosition(static_cast<float>(*d), 0);
        });
        heardH_ = h;
    }
    if (Scrollbar* v = verticalScrollbar.Get(); v && !vListener_) {
        vListener_ = v->onValueChanged.AddListener([this](const EventArg& a) {
            if (auto* d = std::get_if<double>(&a)) SetNormalizedPosition(static_cast<float>(*d), 1);
        });
        heardV_ = v;
    }
}

void ScrollView::StopListening() {
    if (Scrollbar* h = heardH_.Get(); h && hListener_) h->onValueChanged.RemoveListener(hListener_);
    if (Scrollbar* v = heardV_.Get(); v && vListener_) v->onValueChanged.RemoveListener(vListener_);
    heardH_.Reset();
    heardV_.Reset();
    hListener_ = vListener_ = 0;
}

void ScrollView::OnEnable() {
    ListenToScrollbars();
    // Makes the next OnLateUpdate refresh the scrollbars and call onValueChanged even if nothing
    // has moved.
    hasPrev_ = false;
}

void ScrollView::OnDisable() {
    StopListening();
    // Later OnDrag calls of an interrupted drag are ignored until a new OnBeginDrag.
    dragging_ = false;
    velocity_ = Vector2(0);
}

void ScrollView::UpdateBounds() {
    SceneObject* view = ViewObject();
    const Rect vr = UiLayout::LocalRect(view);
    view_ = {vr.Min(), vr.Max()};
    SceneObject* c = content.Get();
    if (!c || !c->Rect()) {
        content_ = {};
        return;
    }
    // The content's corners in the view's space, through the transforms between the two: no matrix
    // is inverted, so a view scaled to nothing (a palette strip that grows from scale 0) keeps its
    // true bounds, and its content stays where it is instead of springing towards a made-up end.
    const Rect local = UiLayout::LocalRect(c);
    glm::mat4 toView(1.0f);
    SceneObject* between = c;
    // Each parent's matrix goes on the left, so a point passes through the content's own transform
    // first. The view's matrix is left out, which ends the chain in the view's local space.
    for (; between && between != view; between = between->Parent()) toView = between->transform.LocalMatrix() * toView;
    if (!between) {
        // Content outside the view's tree goes through the world, which needs a view of some size.
        const glm::mat4 viewToWorld = view->transform.WorldMatrix();
        // The determinant is tested because a flattened view has no inverse; content_ then keeps
        // its previous bounds.
        if (std::abs(glm::determinant(viewToWorld)) < 1e-12f) return;
        toView = glm::inverse(viewToWorld) * c->transform.WorldMatrix();
    }
    const Vector3 corners[4] = {{local.x, local.y, 0},
                                {local.x, local.y + local.height, 0},
                                {local.x + local.width, local.y + local.height, 0},
                                {local.x + local.width, local.y, 0}};
    Vector2 lo(1e30f), hi(-1e30f);
    for (const Vector3& w : corners) {
        const Vector2 p(toView * glm::vec4(w, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view counts as the view's size, placed by the content's pivot, so
    // that it rests where its pivot says instead of drifting between the ends.
    const Vector2 pivot = c->Rect()->pivot;
    for (int a = 0; a < 2; ++a) {
        // With a view 300 high, content from 150 to 250 and pivot y 1, excess is 200: lo becomes
        // -50 and hi stays 250, so all the added room lies below.
        const float excess = view_.Size()[a] - (hi[a] - lo[a]);
        if (excess > 0) {
            lo[a] -= excess * pivot[a];
            hi[a] = lo[a] + view_.Size()[a];
        }
    }
    content_ = {lo, hi};
}

// Returns the correction that closes a gap between content and view once the content has moved by
// `delta` from its cached bounds. For a view 0..100, content that would lie at 10..310 gives -10,
// and content at -220..80 gives +20. UpdateBounds makes the content at least as large as the view,
// so there is a gap at one end at most. Axes that do not scroll get 0.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        const float lo = content_.min[a] + delta[a], hi = content_.max[a] + delta[a];
        const float maxOffset = view_.max[a] - hi;
        const float minOffset = view_.min[a] - lo;
        if (minOffset < -0.001f) offset[a] = minOffset;
        else if (maxOffset > 0.001f) offset[a] = maxOffset;
    }
    return offset;
}

void ScrollView::SetContentPosition(Vector2 position) {
    SceneObject* c = content.Get();
    if (!c || !c->Rect()) return;
    UiRect& r = *c->Rect();
    if (!horizontal) position.x = r.anchoredPosition.x;
    if (!vertical) position.y = r.anchoredPosition.y;
    if (position != r.anchoredPosition) {
        r.anchoredPosition = position;
        // Keeps content_ in step with the move, since callers go on to use the cached bounds.
        UpdateBounds();
    }
}

float ScrollView::NormalizedPosition(int axis) {
    UpdateBounds();
    const float hidden = content_.Size()[axis] - view_.Size()[axis];
    // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
    if (hidden <= 0) return view_.min[axis] > content_.min[axis] ? 1.0f : 0.0f;
    // 0 means the left or bottom edges meet, 1 the right or top ones. A view 0..100 over content
    // -50..250 hides 200 and gives 0.25; content pulled past an end gives a value outside 0..1.
    return (view_.min[axis] - content_.min[axis]) / hidden;
}

float ScrollView::HorizontalNormalizedPosition() { return NormalizedPosition(0); }
float ScrollView::VerticalNormalizedPosition() { return NormalizedPosition(1); }

void ScrollView::SetNormalizedPosition(float value, int axis) {
    SceneObject* c = content.Get();
    if (!c || !c->Rect()) return;
    UpdateBounds();
    const float hidden = content_.Size()[axis] - view_.Size()[axis];
    // The inverse of NormalizedPosition: value 0.25 with 200 hidden and the view starting at 0
    // wants the content to start at -50. The distance from its present start is then added to
    // anchoredPosition.
    const float contentMin = view_.min[axis] - value * hidden;
    UiRect& r = *c->Rect();
    const float target = r.anchoredPosition[axis] + contentMin - content_.min[axis];
    // A small threshold stops the scrollbar's echo of our own move from moving us again.
    if (std::abs(r.anchoredPosition[axis] - target) > 0.01f) {
        r.anchoredPosition[axis] = target;
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

std::optional<Vector2> ScrollView::ViewLocalPoint(Vector2 screen) const {
    UiLayer* layer = UiLayer::Of(Owner());
    if (!layer) return std::nullopt;
    SceneObject* view = ViewObject();
    UiLayout::Refresh(view);
    return layer->ScreenToLocal(view, screen);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    // Pressing on content that is still coasting stops it, even if no drag follows.
    velocity_ = Vector2(0);
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
    if (e.button != MouseButton::Left || !IsActiveAndEnabled() || !content) return;
    UpdateBounds();
    auto p = ViewLocalPoint(e.position);
    if (!p) return;
    pointerStart_ = *p;
    contentStart_ = content->Rect() ? content->Rect()->anchoredPosition : Vector2(0);
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != MouseButton::Left || !IsActiveAndEnabled() || !content || !content->Rect()) return;
    auto p = ViewLocalPoint(e.position);
    if (!p) return;
    UpdateBounds();
    // Measured from where the drag began, not from the last frame, so the rubber-band damping
    // below is applied to the whole pull once and does not build up.
    Vector2 position = contentStart_ + (*p - pointerStart_);
    // content_ describes the current position, so the offset is asked for the step from there to
    // the proposed one.
    const Vector2 offset = CalculateOffset(position - content->Rect()->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view_.Size()[a]);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    // velocity_ is kept, so OnLateUpdate lets the content coast on from the drag.
    dragging_ = false;
}

void ScrollView::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content || !content->Rect()) return;
    UpdateBounds();
    // The wheel turns along the one axis a single-axis view has.
    Vector2 delta = e.scrollDelta;
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Triples the spring's smoothing time in OnLateUpdate, which clears the flag at its end, so
    // elastic content wheeled past an end returns more gently.
    scrolling_ = true;
    Vector2 position = content->Rect()->anchoredPosition + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->Rect()->anchoredPosition);
    SetContentPosition(position);
}

void ScrollView::UpdateScrollbars(Vector2 offset) {
    Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
    for (int a = 0; a < 2; ++a) {
        Scrollbar* b = bars[a];
        if (!b) continue;
        const float contentSize = content_.Size()[a];
        // The handle shrinks while the content is pulled past an end: a view of 100 over content
        // of 400 gives 0.25, but 0.2 when pulled 20 too far.
        b->SetSize(contentSize > 0 ? std::clamp((view_.Size()[a] - std::abs(offset[a])) / contentSize, 0.0f, 1.0f) : 1.0f);
        b->SetValue(NormalizedPosition(a));
    }
}

void ScrollView::OnLateUpdate() {
    ListenToScrollbars();
    SceneObject* c = content.Get();
    if (!c || !c->Rect()) return;
    UpdateBounds();
    const float dt = Time::deltaTime();
    Vector2 offset = CalculateOffset(Vector2(0));
    UiRect& r = *c->Rect();
    if (dt > 0 && !dragging_ && (offset != Vector2(0) || velocity_ != Vector2(0))) {
        Vector2 position = r.anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                // Spring back towards the end it was pulled past.
                float speed = velocity_[a];
                const float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
                position[a] = SmoothDamp(r.anchoredPosition[a], r.anchoredPosition[a] + offset[a], speed, smoothTime, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at a
                // rate of 0.135, a velocity of 1000 is 135 after one second, however many frames
                // that took. Speeds under 1 are cut to 0, as the decay alone would take very long
                // to end.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            offset = CalculateOffset(position - r.anchoredPosition);
            position += offset;
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const Vector2 newVelocity = (r.anchoredPosition - prevPosition_) / dt;
        // Blends towards the newest speed, so one uneven frame does not decide the throw, and
        // holding still before release lets the speed die away. With dt 0.02 a fifth of the
        // difference is taken: from 0, a move of 10 units (500 per second) gives 100. This must
        // come before prevPosition_ is renewed below.
        velocity_ = velocity_ + (newVelocity - velocity_) * std::min(1.0f, dt * 10);
    }
    if (!hasPrev_ || !(view_ == prevView_) || !(content_ == prevContent_) || r.anchoredPosition != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged.Invoke(static_cast<double>(NormalizedPosition(0)));
        // Stored after the scrollbars and listeners have run, so a move they make to the content
        // here is not taken for a new change on the next frame.
        prevView_ = view_;
        prevContent_ = content_;
        prevPosition_ = r.anchoredPosition;
        hasPrev_ = true;
    }
    scrolling_ = false;
}

}  // namespace platform
