// The rule of the app-wide components that a start scene brings along every time it is loaded: the
// first one becomes the instance and survives scene loads, a later copy destroys its own object.
// It does not create the instance (the scene does) nor keep it alive; it relies on the scene
// runtime's weak references, so the instance reads as empty once its object is gone.
#pragma once

#include "platform/core/scene.h"

namespace platform {

// From T::OnCreate. True when `self` is now (or already was) the instance; false when another one
// lives, in which case `self`'s object is destroyed at the end of the frame and `self` should do
// nothing more.
template <class T>
bool ClaimSingleton(Ref<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        Destroy(self->Owner());
        return false;
    }
    instance = self;
    self->Owner()->SurviveSceneLoads();
    return true;
}

// From T::OnDestroy: clears the instance if it is `self`, and leaves another one alone.
template <class T>
void ReleaseSingleton(Ref<T>& instance, const T* self) {
    if (instance.Get() == self) instance.Reset();
}

}  // namespace platform
