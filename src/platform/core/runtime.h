// The one scene runtime of a running app: it owns the root objects, delivers lifecycle calls, runs
// the start, update and late-update phases, resumes routines, advances tweens, loads scenes by name
// at the start of the next frame and destroys objects at the end of the frame. The frame loop
// (app.h) drives it; the test harness drives the same loop with a simulated clock.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {

class TweenRunner;

// The app going to the background (Paused) or coming back (Resumed).
enum class PauseState { Paused, Resumed };

class SceneRuntime {
public:
    SceneRuntime();
    ~SceneRuntime();
    SceneRuntime(const SceneRuntime&) = delete;
    SceneRuntime& operator=(const SceneRuntime&) = delete;

    // The runtime of the running app; there is at most one at a time.
    static SceneRuntime& Current();
    static SceneRuntime* TryCurrent();

    // Takes an object tree built off-line (by the layout loader) into the runtime at the roots.
    // With Deliver::Later the caller calls DeliverActivation itself once every root is in place.
    using Deliver = platform::Deliver;
    SceneObject* AddRoot(std::unique_ptr<SceneObject> root, Deliver deliver = Deliver::Now);
    // The root objects in order, read in place (no list is built): it must not be held across
    // the adding or removing of roots.
    class RootList {
    public:
        using Owned = std::vector<std::unique_ptr<SceneObject>>;
        class Iterator {
        public:
            explicit Iterator(Owned::const_iterator at) : at_(at) {}
            SceneObject* operator*() const { return at_->get(); }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const Iterator& other) const { return at_ == other.at_; }

        private:
            Owned::const_iterator at_;
        };
        explicit RootList(const Owned& roots) : roots_(&roots) {}
        Iterator begin() const { return Iterator(roots_->begin()); }
        Iterator end() const { return Iterator(roots_->end()); }
        size_t size() const { return roots_->size(); }

    private:
        const Owned* roots_;
    };
    // A plain iterator rather than a ranges view: clang 14 (fuzzing, the browser build) cannot
    // compile libstdc++ 12's views.
    RootList Roots() const { return RootList(roots_); }
    void DeliverActivation(SceneObject* object);
    void DeliverDeactivation(SceneObject* object);

    // Frame phases, in the order the frame loop calls them.
    void ProcessPendingLoad();
    void RunStart();
    void RunUpdate();
    void RunRoutines();
    void RunTweens();
    void RunLateUpdate();
    void ProcessDestruction();
    // Every live component hears OnPause(state == PauseState::Paused).
    void BroadcastPause(PauseState state);
    // Disables and destroys every object (the app is quitting).
    void Shutdown();

    void QueueDestroy(SceneObject* object);
    void QueueDestroy(Component* component);
    void RequestLoad(std::string name);
    bool HasPendingLoad() const { return !pendingScene_.empty(); }
    const std::string& ActiveSceneName() const { return activeScene_; }

    // Tags come from resources/tags.json; "Untagged" is always declared.
    void DeclareTags(const std::vector<std::string>& tags);
    bool IsTagDeclared(std::string_view tag) const;

    RoutineScheduler& Routines() { return routines_; }
    TweenRunner& Tweens() { return *tweens_; }

    // Called by SceneObject when components appear, so that the update phases see them.
    void Track(Component* c);
    void QueueStart(Component* c);
    // One component's side of activation and deactivation, shared by object activation, SetEnabled
    // and AddComponent so that the flags pairing OnEnable with OnDisable are kept in one place.
    void DeliverEnable(Component* c);
    void DeliverDisable(Component* c);
    size_t ComponentCount() const { return tracked_.size(); }

    std::unique_ptr<SceneObject> TakeRoot(SceneObject* root);
    void InsertRoot(std::unique_ptr<SceneObject> root, int index);
    int RootIndex(const SceneObject* root) const;

private:
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* c);
    void TeardownComponent(Component* c);
    void RunEachLive(const char* what, void (Component::*callback)());
    void Untrack(const std::unordered_set<const Component*>& gone);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> tracked_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::string> tags_{"Untagged"};
    std::string pendingScene_;
    std::string activeScene_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenRunner> tweens_;
    bool shuttingDown_ = false;
};

}  // namespace platform
