/*
 * Owns the root objects of the running scene and delivers the lifecycle calls of their components.
 * A tree enters through AddRoot, which tracks its components and may deliver OnCreate and
 * OnEnable; the enabled ones are queued for RunStart, and only started ones receive OnUpdate and
 * OnLateUpdate. Flags on each component record what was delivered, so re-entrant callbacks do not
 * repeat a call. Destruction requests are marked at once but carried out in ProcessDestruction,
 * and a requested scene replaces the old one in ProcessPendingLoad.
 */
#include "platform/core/runtime.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/tween.h"

namespace platform {
namespace {
SceneRuntime* g_current = nullptr;
}

SceneRuntime::SceneRuntime() : tweens_(std::make_unique<TweenRunner>()) {
    if (g_current) LogError("A second scene runtime was created; the first one stays current");
    else g_current = this;
}

SceneRuntime::~SceneRuntime() {
    // Runs while this runtime is still current, so that OnDisable and OnDestroy callbacks can
    // reach it through Current().
    Shutdown();
    if (g_current == this) g_current = nullptr;
}

SceneRuntime& SceneRuntime::Current() {
    if (!g_current) {
        LogError("No scene runtime is running");
        std::abort();
    }
    return *g_current;
}

SceneRuntime* SceneRuntime::TryCurrent() { return g_current; }

SceneObject* SceneRuntime::AddRoot(std::unique_ptr<SceneObject> root, Deliver deliver) {
    SceneObject* raw = root.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    raw->inRuntime_ = true;
    raw->RefreshActiveInHierarchy(true);
    // Components attached while the tree was off-line are tracked now.
    std::function<void(SceneObject*)> track = [&](SceneObject* o) {
        for (auto& c : o->components_) Track(c.get());
        for (auto& ch : o->children_) track(ch.get());
    };
    track(raw);
    // With any other value the tree is in place and tracked but has had no callbacks; the caller
    // must deliver the activation.
    if (deliver == Deliver::Now) DeliverActivation(raw);
    return raw;
}

// Hands ownership to the caller without lifecycle calls and without untracking components. Gives
// null when the object is not a root.
std::unique_ptr<SceneObject> SceneRuntime::TakeRoot(SceneObject* root) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == root) {
            auto r = std::move(*it);
            roots_.erase(it);
            return r;
        }
    return nullptr;
}

void SceneRuntime::InsertRoot(std::unique_ptr<SceneObject> root, int index) {
    // With three roots, -1 and 7 both become 3, which appends; 1 inserts before the second root.
    int at = (index < 0 || index > static_cast<int>(roots_.size())) ? static_cast<int>(roots_.size()) : index;
    root->parent_ = nullptr;
    roots_.insert(roots_.begin() + at, std::move(root));
}

int SceneRuntime::RootIndex(const SceneObject* root) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == root) return static_cast<int>(i);
    return -1;
}

void SceneRuntime::Track(Component* c) {
    // A second entry in the list would give the component each per-frame callback twice.
    if (c->tracked_) return;
    c->tracked_ = true;
    tracked_.push_back(c);
}

void SceneRuntime::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
}

void SceneRuntime::DeliverEnable(Component* c) {
    SceneObject* o = c->owner_;
    if (!c->created_) {
        // Set before the call, so that a callback which leads back here does not run OnCreate
        // again.
        c->created_ = true;
        SafeCall(c, "OnCreate", [c] { c->OnCreate(); });
    }
    // OnCreate may have deactivated or destroyed the object: then OnEnable waits (or never comes).
    if (c->enabled_ && !c->enableDelivered_ && o && o->activeInHierarchy_ && !c->destroying_ && !o->destroying_) {
        c->enableDelivered_ = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
    }
    // Queued even if OnEnable was held back above; RunStart checks again whether the component is
    // active.
    if (c->enabled_) QueueStart(c);
}

void SceneRuntime::DeliverDisable(Component* c) {
    // Keeps the calls paired: OnDisable comes only after an OnEnable that was delivered.
    if (!c->enableDelivered_) return;
    c->enableDelivered_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void SceneRuntime::DeliverActivation(SceneObject* o) {
    if (!o->activeInHierarchy_ || o->destroying_) return;
    // Index loops: a callback may add components or children; the flags keep each call single.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!o->activeInHierarchy_) return;
        if (!c->destroying_) DeliverEnable(c);
    }
    std::vector<SceneObject*> kids = o->Children();
    // The list was taken before the callbacks ran, so a child that one of them moved to another
    // parent is skipped.
    for (SceneObject* ch : kids)
        if (ch->parent_ == o) DeliverActivation(ch);
}

void SceneRuntime::DeliverDeactivation(SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        DeliverDisable(c);
        // Routines end with the deactivation; activating the object again does not bring them
        // back.
        routines_.StopOwnedBy(c);
    }
    std::vector<SceneObject*> kids = o->Children();
    for (SceneObject* ch : kids)
        if (ch->parent_ == o && !ch->activeInHierarchy_) DeliverDeactivation(ch);
}

void SceneRuntime::ProcessPendingLoad() {
    if (pendingScene_.empty()) return;
    // Emptied before any work, so a load requested by a callback during the teardown or build is
    // kept for the next call.
    std::string name = std::exchange(pendingScene_, {});
    if (!SceneLayoutExists(name)) {
        LogError("Scene '" + name + "' could not be loaded: no layout resources/scenes/" + name + ".json");
        return;
    }
    // Everything not marked to survive goes now, with its lifecycle calls, before the new scene is
    // built; survivors keep their state and their place in front.
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->SurvivesSceneLoads()) doomed.push_back(r.get());
    // The doomed roots were gathered first because destroying one changes the list being walked.
    for (SceneObject* r : doomed) DestroyNow(r);
    // Changed only after the teardown, so OnDestroy callbacks still see the old scene's name and
    // the build sees the new one.
    activeScene_ = name;
    BuildSceneFromLayout(name);
}

void SceneRuntime::RunStart() {
    std::vector<Ref<Component>> queue;
    // Components queued by an OnStart land in the emptied queue and wait for the next call.
    queue.swap(startQueue_);
    for (auto& ref : queue) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the checks, so that a component found inactive here can be queued again
        // when it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || c->destroying_ || !c->Owner() || c->Owner()->IsDestroying()) continue;
        if (!c->IsActiveAndEnabled()) continue;  // started when it is next enabled
        c->started_ = true;
        SafeCall(c, "OnStart", &Component::OnStart);
    }
}

// Components added during the pass wait for the next frame: they have not started yet anyway.
void SceneRuntime::RunEachLive(const char* what, void (Component::*callback)()) {
    const size_t n = tracked_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = tracked_[i];
        // Tested for each component as its turn comes, so one that an earlier callback disabled or
        // marked for destruction is already left out of this pass.
        if (!c || !c->started_ || !c->enableDelivered_ || c->destroying_) continue;
        SafeCall(c, what, callback);
    }
}

void SceneRuntime::RunUpdate() { RunEachLive("OnUpdate", &Component::OnUpdate); }

void SceneRuntime::RunRoutines() { routines_.Step(); }

void SceneRuntime::RunTweens() { tweens_->Step(Time::deltaTime()); }

void SceneRuntime::RunLateUpdate() { RunEachLive("OnLateUpdate", &Component::OnLateUpdate); }

// Marks the whole subtree at once, so its components get no more updates this frame, but queues
// only the top object. A repeated request, or one for a child of a marked object, returns at the
// first test.
void SceneRuntime::QueueDestroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    std::function<void(SceneObject*)> mark = [&](SceneObject* o) {
        o->destroying_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
        for (auto& ch : o->children_) mark(ch.get());
    };
    mark(object);
    destroyObjects_.emplace_back(object);
}

void SceneRuntime::QueueDestroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    destroyComponents_.emplace_back(component);
}

void SceneRuntime::ProcessDestruction() {
    // OnDestroy may destroy more; keep going until nothing is pending (bounded, against cycles).
    for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
        // Taking the list out leaves an empty one for callbacks to fill, which the next round
        // handles. Components go before objects, so one that was queued by itself has left its
        // owner's list before that owner is torn down, and gets OnDestroy once.
        auto comps = std::exchange(destroyComponents_, {});
        for (auto& ref : comps)
            if (Component* c = ref.Get()) DestroyComponentNow(c);
        auto objs = std::exchange(destroyObjects_, {});
        for (auto& ref : objs)
            if (SceneObject* o = ref.Get()) DestroyNow(o);
    }
}

void SceneRuntime::DestroyNow(SceneObject* object) {
    std::unordered_set<const Component*> gone;
    // Parents before children: OnDisable then OnDestroy on each object in turn.
    std::function<void(SceneObject*)> teardown = [&](SceneObject* o) {
        o->destroying_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            TeardownComponent(c);
            gone.insert(c);
        }
        std::vector<SceneObject*> kids = o->Children();
        for (SceneObject* ch : kids) teardown(ch);
    };
    teardown(object);
    // The tracked list holds raw pointers, so they must leave it before the components are freed
    // below.
    Untrack(gone);
    std::unique_ptr<SceneObject> owned = object->DetachFromParent();
    // Frees the whole subtree only after every callback in it has run, so a child's OnDestroy can
    // still use its parent.
    owned.reset();
}

void SceneRuntime::TeardownComponent(Component* c) {
    // Set first, so that DeliverEnable cannot enable the component again from inside its own
    // OnDisable.
    c->destroying_ = true;
    DeliverDisable(c);
    routines_.StopOwnedBy(c);
    // A component whose object was never activated had no OnCreate, and so gets no OnDestroy.
    if (c->created_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
}

void SceneRuntime::DestroyComponentNow(Component* c) {
    TeardownComponent(c);
    Untrack({c});
    SceneObject* o = c->Owner();
    if (!o) return;
    auto& list = o->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
}

void SceneRuntime::Untrack(const std::unordered_set<const Component*>& gone) {
    if (gone.empty()) return;
    tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(), [&](Component* c) { return gone.count(c) > 0; }),
                   tracked_.end());
}

void SceneRuntime::BroadcastPause(PauseState state) {
    const bool paused = state == PauseState::Paused;
    // Works on a copy, as a callback may add components and reallocate the list. The test below
    // asks for created, not enabled, so disabled components hear of the pause too.
    std::vector<Component*> all = tracked_;
    for (Component* c : all)
        if (c && c->created_ && !c->destroying_) SafeCall(c, "OnPause", [c, paused] { c->OnPause(paused); });
}

// Pending destructions go first, then the roots from last to first, including those that survive
// scene loads. The flag makes a call from inside a callback return at once.
void SceneRuntime::Shutdown() {
    if (shuttingDown_) return;
    shuttingDown_ = true;
    ProcessDestruction();
    while (!roots_.empty()) DestroyNow(roots_.back().get());
    routines_.StopAll();
    tweens_->Clear();
    startQueue_.clear();
    tracked_.clear();
    shuttingDown_ = false;
}

// Only records the name: a later request replaces an earlier one not yet processed, and an empty
// name cancels it.
void SceneRuntime::RequestLoad(std::string name) { pendingScene_ = std::move(name); }

// Replaces the earlier list. Given "Enemy", "Enemy" and "Untagged", the result is "Untagged",
// "Enemy".
void SceneRuntime::DeclareTags(const std::vector<std::string>& tags) {
    tags_ = {"Untagged"};
    for (const auto& t : tags)
        if (std::find(tags_.begin(), tags_.end(), t) == tags_.end()) tags_.push_back(t);
}

bool SceneRuntime::IsTagDeclared(std::string_view tag) const { return std::find(tags_.begin(), tags_.end(), tag) != tags_.end(); }

}  // namespace platform
