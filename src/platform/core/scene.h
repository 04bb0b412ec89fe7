// The scene runtime: objects in a tree, the components that give them behaviour, weak references
// that empty when their target is destroyed, lookups by name and tag, and the lifecycle calls the
// frame loop makes. It does not draw or read input (render.h, ui.h, input.h) and does not parse
// layouts (layout.h builds trees through this API). Everything runs on the main thread.
//
// Lifecycle, as every component can rely on it:
//  - OnCreate runs once, at once when the component is added to an object that is active in the
//    hierarchy; for trees built from a layout or template, after the whole tree and its references
//    exist; for an inactive object, when it first becomes active. OnEnable follows straight after
//    OnCreate (if the component is enabled), and again every time the object becomes active or the
//    component is enabled. Components of one object run in their order, objects in hierarchy order.
//  - OnStart runs once, at the start of the next frame's update phase, before the first OnUpdate.
//  - OnUpdate every frame, then routines resume, tweens advance, then OnLateUpdate.
//  - Deactivating an object disables it and its active descendants (OnDisable) and stops their
//    routines. Destroy takes effect at the end of the frame: OnDisable (if enabled) then OnDestroy,
//    parents before children; until then the object still answers lookups and calls. Components of
//    an object being destroyed get no further OnStart, OnUpdate or OnLateUpdate.
//  - A callback that throws is logged as an error naming the component's type and object; the frame
//    goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/routine.h"
#include "platform/core/types.h"
#include "platform/core/uirect.h"

namespace platform {

class SceneObject;
class Component;

// Base of everything that can be referenced weakly: its token turns false when it is destroyed.
class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }
    const std::shared_ptr<bool>& AliveToken() const { return alive_; }

protected:
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

// A weak reference to an object or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), alive_(p ? p->AliveToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

    T* Get() const { return (alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

enum class ParentMode { KeepWorld, KeepLocal };
enum class IncludeInactive { No, Yes };
// When a component attached to a live object hears OnEnable: at once, or later from whoever is
// still building the tree (the layout loader delivers activation once every reference is set).
enum class Deliver { Now, Later };

// Placement of an object: local position, rotation (Euler angles in degrees, applied Z, X, Y as in
// the usual engines) and scale, relative to the parent.
class Transform {
public:
    Vector3 localPosition{0, 0, 0};
    Vector3 localEulerAngles{0, 0, 0};
    Vector3 localScale{1, 1, 1};

    glm::quat LocalRotation() const;
    void SetLocalRotation(const glm::quat& q);
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;  // local-to-world

    Vector3 Position() const;  // world
    void SetPosition(const Vector3& world);
    glm::quat Rotation() const;  // world
    Vector3 LossyScale() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    SceneObject* Owner() const { return owner_; }

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }
    Transform& GetTransform() const;
    const std::string& TypeName() const { return typeName_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component (see routine.h).
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    // Lifecycle (see the top of this file). Overridden by behaviours; the engine calls them.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}

    // Engine bookkeeping, read by the runtime.
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }
    bool IsDestroying() const { return destroying_; }
    std::string Describe() const;  // "Type on 'path'", for messages

private:
    friend class SceneObject;
    friend class SceneRuntime;
    SceneObject* owner_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableDelivered_ = false;  // OnEnable delivered without a matching OnDisable
    bool destroying_ = false;
    bool tracked_ = false;  // in the runtime's update list
};

// Runs a component callback, logging an exception as an error with the component's type.
void SafeCall(Component* c, const char* what, const std::function<void()>& fn);
// The same for one of the component's own callbacks, without a std::function (every frame calls it
// for every component).
void SafeCall(Component* c, const char* what, void (Component::*callback)());

// The component type name used in layouts and messages: the registered name, else a readable one.
std::string ComponentTypeName(std::type_index type);
void SetComponentTypeName(std::type_index type, std::string name);

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31
    Transform transform;

    // User-interface objects carry a rectangle (the transform's position is then derived from it by
    // the UI layout).
    UiRect* Rect() const { return rect_.get(); }
    UiRect& AddRect();

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the scene's roots) at `index` (-1: last).
    void SetParent(SceneObject* parent, ParentMode mode = ParentMode::KeepWorld, int index = -1);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    std::vector<SceneObject*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    SceneObject* Root();
    // A descendant by path of child names ("Panel/Button_Yes"); "" is this object.
    SceneObject* FindChild(std::string_view path) const;
    std::string Path() const;  // names from the root, joined by '/'

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    T* GetComponentInChildren(IncludeInactive inactive = IncludeInactive::No) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(IncludeInactive inactive = IncludeInactive::No) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Kept across scene loads (with its descendants).
    void SurviveSceneLoads() { survives_ = true; }
    bool SurvivesSceneLoads() const;
    bool IsDestroying() const { return destroying_; }

    // Internal: used by the runtime and the layout loader.
    void AdoptOffline(std::unique_ptr<SceneObject> child);  // builds a tree not yet in the runtime
    Component* AttachComponent(std::unique_ptr<Component> c, std::type_index type, Deliver deliver);

private:
    friend class SceneRuntime;
    void RefreshActiveInHierarchy(bool parentActive);
    std::unique_ptr<SceneObject> DetachFromParent();

    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<UiRect> rect_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in the runtime under active parents
    bool inRuntime_ = false;
    bool survives_ = false;
    bool destroying_ = false;
};

// ---- Free functions over the current runtime ----

// Creates an active object at the roots (or under parent), placed in the runtime at once.
SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
// Destroys at the end of the frame.
void Destroy(SceneObject* object);
void Destroy(Component* component);

// The first active object with exactly this name, in hierarchy order over every loaded object
// (including those that survive scene loads).
SceneObject* FindObject(std::string_view name);

struct TagLookup {
    SceneObject* object = nullptr;  // none found is not an error
    std::string error;              // set when the search itself failed (an undeclared tag)
    bool ok() const { return error.empty(); }
};
TagLookup FindWithTag(std::string_view tag);
bool IsTagDeclared(std::string_view tag);

// Requests a scene load: it happens at the start of the next frame.
void LoadScene(std::string_view name);
const std::string& ActiveSceneName();

// ---- Template definitions ----

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AttachComponent(std::move(c), typeid(T), Deliver::Now));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(IncludeInactive inactive) const {
    if (inactive == IncludeInactive::No && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(IncludeInactive inactive) const {
    std::vector<T*> out;
    std::function<void(const SceneObject*)> walk = [&](const SceneObject* o) {
        if (inactive == IncludeInactive::No && !o->activeInHierarchy_) return;
        for (const auto& c : o->components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : o->children_) walk(ch.get());
    };
    walk(this);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace platform
