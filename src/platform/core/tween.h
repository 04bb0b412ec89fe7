// Tweens: a value moved from where it is now to a target over a duration, eased (out-quad by
// default), advanced once per frame by the scene runtime after the routines. A tween ends by itself
// when its target is destroyed; its handle can stop it. Targets: an object's scale, a graphic's
// colour or alpha, a UI object's anchored position, or any float through a setter.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/scene.h"

namespace platform {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float Evaluate(Ease ease, float t);

enum class Snap { No, WholeUnits };

struct TweenState;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}
    void Stop();  // leaves the value where it is; no completion call
    bool IsRunning() const;
    TweenHandle& SetEase(Ease ease);
    TweenHandle& OnComplete(std::function<void()> fn);

private:
    std::weak_ptr<TweenState> state_;
};

struct TweenState {
    std::shared_ptr<bool> alive;  // the target's token
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    std::function<void(float)> apply;  // eased progress 0..1 → target
    std::function<void()> onComplete;
    bool stopped = false;
    bool finished = false;
};

class TweenRunner {
public:
    TweenHandle Add(const Object* target, float duration, std::function<void(float)> apply);
    void Step(float dt);
    void Clear() { tweens_.clear(); }
    size_t Count() const { return tweens_.size(); }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

TweenHandle TweenScale(SceneObject* object, Vector3 to, float duration);
TweenHandle TweenAnchoredPosition(SceneObject* object, Vector2 to, float duration, Snap snap = Snap::No);
TweenHandle TweenAnchoredPositionX(SceneObject* object, float to, float duration, Snap snap = Snap::No);
TweenHandle TweenAnchoredPositionY(SceneObject* object, float to, float duration, Snap snap = Snap::No);
TweenHandle TweenFloat(const Object* target, float from, float to, float duration, std::function<void(float)> set);

}  // namespace platform
