/*
 * Creates tweens and moves them on frame by frame. A creating function such as TweenScale reads
 * the start value, wraps the write in a closure and gives it to the current runtime's runner; Step
 * turns elapsed time into eased progress and calls the closure. The runner owns the states and
 * handles hold weak references, so calls on a handle that outlives its tween do nothing.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            const float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

void TweenHandle::Stop() {
    if (auto s = state_.lock()) s->stopped = true;
}

bool TweenHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->stopped && !s->finished && s->alive && *s->alive;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto s = state_.lock()) s->onComplete = std::move(fn);
    return *this;
}

// Nothing is applied until a later Step, which leaves time to chain SetEase and OnComplete. A null
// target counts as dead, so its tween ends there without a single apply.
TweenHandle TweenRunner::Add(const Object* target, float duration, std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->alive = target ? target->AliveToken() : nullptr;
    s->duration = std::max(0.0f, duration);
    s->apply = std::move(apply);
    tweens_.push_back(s);
    return TweenHandle(s);
}

void TweenRunner::Step(float dt) {
    const size_t n = tweens_.size();  // tweens added by a completion start next frame
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, because a callback may add a tween and reallocate the vector.
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->stopped || s->finished) continue;
        // Checked before apply because the closures may hold raw pointers to the target. A tween
        // ended this way does not call onComplete.
        if (!s->alive || !*s->alive) {
            s->finished = true;
            continue;
        }
        s->elapsed += dt;
        // A zero duration jumps to the end on its first step instead of dividing by zero.
        float t = s->duration <= 0 ? 1.0f : std::min(1.0f, s->elapsed / s->duration);
        if (!CallLogged("Tween step", [&] { s->apply(Evaluate(s->ease, t)); })) {
            s->stopped = true;  // a step that failed once would fail every frame
            continue;
        }
        if (t >= 1.0f) {
            // Set before the completion runs, so IsRunning is already false inside it.
            s->finished = true;
            if (s->onComplete) CallLogged("Tween completion", s->onComplete);
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->stopped || s->finished; }),
                  tweens_.end());
}

namespace {
TweenRunner& Runner() { return SceneRuntime::Current().Tweens(); }

float SnapValue(float v, Snap snap) { return snap == Snap::WholeUnits ? std::round(v) : v; }
}  // namespace

TweenHandle TweenScale(SceneObject* object, Vector3 to, float duration) {
    if (!object) return {};
    Vector3 from = object->transform.localScale;
    return Runner().Add(object, duration, [object, from, to](float k) { object->transform.localScale = from + (to - from) * k; });
}

TweenHandle TweenAnchoredPosition(SceneObject* object, Vector2 to, float duration, Snap snap) {
    if (!object || !object->Rect()) return {};
    Vector2 from = object->Rect()->anchoredPosition;
    // Snapping rounds the written value, the last one included, so a target of 10.4 ends at 10.
    // Progress is computed from the unrounded start, so rounding errors do not add up.
    return Runner().Add(object, duration, [object, from, to, snap](float k) {
        Vector2 v = from + (to - from) * k;
        object->Rect()->anchoredPosition = {SnapValue(v.x, snap), SnapValue(v.y, snap)};
    });
}

TweenHandle TweenAnchoredPositionX(SceneObject* object, float to, float duration, Snap snap) {
    if (!object || !object->Rect()) return {};
    float from = object->Rect()->anchoredPosition.x;
    return Runner().Add(object, duration, [object, from, to, snap](float k) {
        object->Rect()->anchoredPosition.x = SnapValue(from + (to - from) * k, snap);
    });
}

TweenHandle TweenAnchoredPositionY(SceneObject* object, float to, float duration, Snap snap) {
    if (!object || !object->Rect()) return {};
    float from = object->Rect()->anchoredPosition.y;
    return Runner().Add(object, duration, [object, from, to, snap](float k) {
        object->Rect()->anchoredPosition.y = SnapValue(from + (to - from) * k, snap);
    });
}

TweenHandle TweenFloat(const Object* target, float from, float to, float duration, std::function<void(float)> set) {
    // The target supplies only the lifetime; the value goes through the setter.
    return Runner().Add(target, duration, [from, to, set = std::move(set)](float k) { set(from + (to - from) * k); });
}

}  // namespace platform
