/*
 * Keeps a tree of scene objects consistent while it is moved, switched on and off, searched and
 * given components. A parent owns its children and an object owns its components; root objects
 * belong to the scene runtime, which is asked to take or insert them. Changes to the tree follow
 * one order: ownership and links first, then the active flags of the subtree, then the callbacks,
 * so that callbacks see a finished tree. World placement is not cached but computed by walking up
 * the parents. Lookups cope without a runtime; creating, destroying and loading need one.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cxxabi.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace platform {

// ---- Transform ----

glm::quat Transform::LocalRotation() const {
    // Z, then X, then Y, as the usual engines apply Euler angles.
    Vector3 r = glm::radians(localEulerAngles);
    return glm::angleAxis(r.y, Vector3(0, 1, 0)) * glm::angleAxis(r.x, Vector3(1, 0, 0)) * glm::angleAxis(r.z, Vector3(0, 0, 1));
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Inverse of the Z-X-Y order above.
    glm::mat3 m = glm::mat3_cast(q);
    // For this order the matrix element m[2][1] equals -sin(x). Rounding can push it slightly past
    // 1, where asin would give NaN, hence the clamp.
    float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float y, z;
    if (std::abs(m[2][1]) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of x = +/-90, Y and Z turn about the same axis and can't be
        // told apart, so Z is set to 0 and Y takes the whole turn. For example (90, 50, 20) comes
        // back as (90, 30, 0), the same orientation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    localEulerAngles = glm::degrees(Vector3(x, y, z));
}

glm::mat4 Transform::LocalMatrix() const {
    // Builds translation * rotation * scale, so a point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(LocalRotation());
    m = glm::scale(m, localScale);
    return m;
}

glm::mat4 Transform::WorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    // Each ancestor multiplies from the left, so the root's matrix is applied last. The cost grows
    // with depth on every call.
    for (SceneObject* p = owner_ ? owner_->Parent() : nullptr; p; p = p->Parent()) m = p->transform.LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const { return Vector3(WorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& world) {
    SceneObject* p = owner_ ? owner_->Parent() : nullptr;
    if (!p) {
        localPosition = world;
        return;
    }
    // Under a parent scaled to nothing every local position lands on the same world point: there is
    // none to find, and the one it has is kept (inverting would give NaNs).
    const glm::mat4 parent = p->transform.WorldMatrix();
    // The determinant is the product of the three scale factors: a uniform world scale of 0.001
    // gives 1e-9 and passes, 0.00001 gives 1e-15 and returns.
    if (std::abs(glm::determinant(parent)) < 1e-12f) return;
    localPosition = Vector3(glm::inverse(parent) * glm::vec4(world, 1));
}

glm::quat Transform::Rotation() const {
    glm::quat q = LocalRotation();
    // Combines rotations alone, so mirroring by a negative parent scale does not show in the
    // result.
    for (SceneObject* p = owner_ ? owner_->Parent() : nullptr; p; p = p->Parent()) q = p->transform.LocalRotation() * q;
    return q;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    // Multiplies axis by axis and ignores rotation, so below a rotated, unevenly scaled parent the
    // result is an approximation.
    for (SceneObject* p = owner_ ? owner_->Parent() : nullptr; p; p = p->Parent()) s *= p->transform.localScale;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(WorldMatrix() * glm::vec4(local, 1)); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1));
}

// ---- Component ----

Transform& Component::GetTransform() const { return owner_->transform; }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    // The flag has changed by now; callbacks go out just for a component on an active object that
    // is not being destroyed.
    if (!rt || !owner_ || !owner_->ActiveInHierarchy() || destroying_) return;
    if (enabled) rt->DeliverEnable(this);
    else rt->DeliverDisable(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    if (!rt) return {};
    // The object must be active, but the component itself may be disabled. A refused start returns
    // an empty handle.
    if (!owner_ || !owner_->ActiveInHierarchy()) {
        LogError("Can not start a routine on inactive " + Describe());
        return {};
    }
    return rt->Routines().Start(std::move(routine), this, Describe());
}

void Component::StopAllRoutines() {
    if (SceneRuntime* rt = SceneRuntime::TryCurrent()) rt->Routines().StopOwnedBy(this);
}

std::string Component::Describe() const { return typeName_ + " on '" + (owner_ ? owner_->Path() : std::string("?")) + "'"; }

// The member pointer dispatches virtually, so passing a base callback runs the override. The
// component must still exist after a throw, because the message reads its description.
void SafeCall(Component* c, const char* what, void (Component::*callback)()) {
    try {
        (c->*callback)();
    } catch (const std::exception& e) {
        LogError(std::string(what) + " of " + c->Describe() + " failed: " + e.what());
    } catch (...) {
        LogError(std::string(what) + " of " + c->Describe() + " failed with an unknown exception");
    }
}

void SafeCall(Component* c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(std::string(what) + " of " + c->Describe() + " failed: " + e.what());
    } catch (...) {
        LogError(std::string(what) + " of " + c->Describe() + " failed with an unknown exception");
    }
}

namespace {
std::map<std::type_index, std::string>& TypeNames() {
    // Built on first use, so static initialisers in other source files can register names whatever
    // order they run in.
    static std::map<std::type_index, std::string> names;
    return names;
}
}  // namespace

std::string ComponentTypeName(std::type_index type) {
    auto it = TypeNames().find(type);
    if (it != TypeNames().end()) return it->second;
    int status = 0;
    // The demangler returns a malloc'd buffer, which is why it is released with std::free; freeing
    // null after a failure does nothing.
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : type.name();
    std::free(d);
    // Drops the namespace: "game::Door" becomes "Door". Types with the same last part therefore
    // share a name unless one is registered.
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

// Replaces an earlier name. Components copy their name when attached, so register before
// attaching.
void SetComponentTypeName(std::type_index type, std::string name) { TypeNames()[type] = std::move(name); }

// ---- SceneObject ----

SceneObject::SceneObject(std::string n) : name(std::move(n)) { transform.owner_ = this; }

SceneObject::~SceneObject() {
    // Children and components die with their object; mark them dead before their memory goes so
    // that any Ref read during teardown is already empty.
    MarkDead();
    // The components are destroyed after this body ends; with the owner cleared, their destructors
    // get null from Owner() instead of a half-destroyed object.
    for (auto& c : components_) c->owner_ = nullptr;
}

UiRect& SceneObject::AddRect() {
    if (!rect_) rect_ = std::make_unique<UiRect>();
    return *rect_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!inRuntime_) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy_;
    bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parentActive);
    // Under an inactive parent the effective state stays false, so switching a child on changes
    // its own flag and sends no callbacks.
    if (was == activeInHierarchy_) return;
    SceneRuntime& rt = SceneRuntime::Current();
    if (activeInHierarchy_) rt.DeliverActivation(this);
    else rt.DeliverDeactivation(this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = inRuntime_ && parentActive && activeSelf_;
    for (auto& ch : children_) {
        // Membership of the runtime spreads down here too, so callers set it just on the top
        // object before refreshing.
        ch->inRuntime_ = inRuntime_;
        ch->RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Returns a copy of the pointers, so the caller may move children while walking it. Ownership
// stays with the object.
std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

int SceneObject::SiblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    if (inRuntime_) return SceneRuntime::Current().RootIndex(this);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (parent_) {
        // The index counts positions after removal: moving A to 2 in A, B, C, D leaves B, C, D and
        // gives B, C, A, D.
        auto self = DetachFromParent();
        auto& list = parent_->children_;
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, std::move(self));
    } else if (inRuntime_) {
        SceneRuntime& rt = SceneRuntime::Current();
        rt.InsertRoot(rt.TakeRoot(this), index);
    }
}

// Under a parent, the oversized index is clamped to the end of the list.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes one name per level, inactive children included. With siblings of equal name the first is
// followed and there is no going back: if the first "Panel" lacks "Button_Yes", a second "Panel"
// is not tried.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& ch : o->children_)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        o = next;
        path = (slash == std::string_view::npos) ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

std::string SceneObject::Path() const {
    std::string p = name;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

// Looks up the ancestors at each call, so a child moved out from under a surviving parent loses
// that protection unless it is marked itself.
bool SceneObject::SurvivesSceneLoads() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->survives_) return true;
    return false;
}

// Keeps the parent pointer (callers re-insert under the same or a new parent).
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // Ownership is taken out before the slot is erased; erasing first would delete the
                // object.
                auto self = std::move(*it);
                list.erase(it);
                return self;
            }
        return nullptr;
    }
    if (inRuntime_) return SceneRuntime::Current().TakeRoot(this);
    return nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, ParentMode mode, int index) {
    if (newParent == this) return;
    // Walking up from the new parent finds a cycle before anything has been changed.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            LogError("Can not make '" + Path() + "' a child of its own descendant");
            return;
        }
    // Must be read before the parent link changes, since it is computed through that link.
    glm::mat4 world = transform.WorldMatrix();
    bool wasActive = activeInHierarchy_;
    bool wasInRuntime = inRuntime_;
    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (!self) {
        LogError("Can not re-parent '" + Path() + "': it is not owned by a parent or the runtime");
        return;
    }
    parent_ = newParent;
    if (newParent) {
        auto& list = newParent->children_;
        // A negative or too large index means last, counted after the object has left its old
        // place.
        int at = (index < 0 || index > static_cast<int>(list.size())) ? static_cast<int>(list.size()) : index;
        list.insert(list.begin() + at, std::move(self));
        inRuntime_ = newParent->inRuntime_;
    } else {
        SceneRuntime::Current().InsertRoot(std::move(self), index);
        inRuntime_ = true;
    }
    if (mode == ParentMode::KeepWorld) {
        // Solves parent * local = world: with an unrotated, unscaled parent at x = 10, an object
        // at world x = 15 gets local x = 5.
        glm::mat4 local = newParent ? glm::inverse(newParent->transform.WorldMatrix()) * world : world;
        glm::vec3 scale, translation, skew;
        glm::vec4 perspective;
        glm::quat rotation;
        // Skew, which a rotated object under an uneven scale can produce, is dropped because a
        // transform can't hold it. If the split fails, the local values stay as they were.
        if (glm::decompose(local, scale, rotation, translation, skew, perspective)) {
            transform.localPosition = translation;
            transform.localScale = scale;
            transform.SetLocalRotation(rotation);
        }
    }
    RefreshActiveInHierarchy(!parent_ || parent_->activeInHierarchy_);
    if (!inRuntime_) return;
    SceneRuntime& rt = SceneRuntime::Current();
    // A move between two active parents in the runtime sends neither callback.
    if (activeInHierarchy_ && (!wasActive || !wasInRuntime)) rt.DeliverActivation(this);
    else if (!activeInHierarchy_ && wasActive) rt.DeliverDeactivation(this);
}

// Refreshes no flags and sends no callbacks, so it suits trees that are still outside the runtime.
void SceneObject::AdoptOffline(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c, std::type_index type, Deliver deliver) {
    c->owner_ = this;
    c->typeName_ = ComponentTypeName(type);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (inRuntime_) {
        SceneRuntime& rt = SceneRuntime::Current();
        rt.Track(raw);
        // With Deliver::Later the component is tracked but not enabled; the caller has to deliver
        // activation. Outside the runtime it is merely stored.
        if (deliver == Deliver::Now && activeInHierarchy_) rt.DeliverEnable(raw);
    }
    return raw;
}

// Compares the exact name text, so a base class name does not match a derived component, unlike
// the template version.
Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

// ---- Free functions ----

SceneObject* CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    SceneRuntime& rt = SceneRuntime::Current();
    rt.AddRoot(std::move(obj));
    // KeepLocal starts the object at its parent's origin: under a parent at x = 10 it appears at x
    // = 10, where KeepWorld would leave it at world 0.
    if (parent) raw->SetParent(parent, ParentMode::KeepLocal);
    return raw;
}

void Destroy(SceneObject* object) {
    if (object) SceneRuntime::Current().QueueDestroy(object);
}

void Destroy(Component* component) {
    if (component) SceneRuntime::Current().QueueDestroy(component);
}

namespace {
// The first active object, depth first from the roots in order, with `field` equal to `value`;
// an inactive object hides its whole subtree.
SceneObject* FindIn(SceneObject* o, std::string SceneObject::*field, std::string_view value) {
    if (!o->ActiveInHierarchy()) return nullptr;
    // The member pointer lets one walk serve both name and tag searches.
    if (o->*field == value) return o;
    for (int i = 0; i < o->ChildCount(); ++i)
        if (SceneObject* f = FindIn(o->Child(i), field, value)) return f;
    return nullptr;
}
}  // namespace

SceneObject* FindObject(std::string_view name) {
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    if (!rt) return nullptr;
    for (SceneObject* root : rt->Roots())
        if (SceneObject* f = FindIn(root, &SceneObject::name, name)) return f;
    return nullptr;
}

// Callers should check ok() first: a null object without an error means that the tag is declared
// but no active object has it.
TagLookup FindWithTag(std::string_view tag) {
    TagLookup result;
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    if (!rt) {
        result.error = "no scene is running";
        return result;
    }
    if (!rt->IsTagDeclared(tag)) {
        result.error = "Tag: " + std::string(tag) + " is not defined.";
        return result;
    }
    for (SceneObject* root : rt->Roots())
        if (SceneObject* f = FindIn(root, &SceneObject::tag, tag)) {
            result.object = f;
            break;
        }
    return result;
}

bool IsTagDeclared(std::string_view tag) {
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    return rt && rt->IsTagDeclared(tag);
}

// Copies the name, because the load happens later, when the caller's text may be gone.
void LoadScene(std::string_view name) { SceneRuntime::Current().RequestLoad(std::string(name)); }

const std::string& ActiveSceneName() {
    // Gives the returned reference something lasting to point at when no runtime exists.
    static const std::string none;
    SceneRuntime* rt = SceneRuntime::TryCurrent();
    return rt ? rt->ActiveSceneName() : none;
}

}  // namespace platform
