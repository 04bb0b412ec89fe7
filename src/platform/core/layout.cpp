/*
 * Turns JSON layouts into live scene objects. Building comes first: objects, components and fields
 * are made from the JSON, while references to other objects and event calls are set aside in the
 * LoadContext, since their targets may not exist yet. Resolve then looks those up by path, and
 * only after that are the roots handed to the runtime and activated. Component and field names are
 * matched through the registry, so a type must be registered before a layout that uses it is
 * built. Most mistakes are logged with the object's path and skipped, so one bad field does not
 * lose the rest of the layout.
 */
#include "platform/core/layout.h"

#include <algorithm>
#include <map>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"

namespace platform {

// ---- Value readers ----

namespace {
// Demands exactly `n` numbers. Values are stored as they are checked, so [1, "a"] has already
// written the 1 when it fails; a caller that must keep its old value on failure passes a
// temporary, as the colour reader does.
bool ReadFloats(const Json& j, float* out, size_t n, std::string& err) {
    if (!j.is_array() || j.size() != n) {
        err = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            err = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool FieldTraits<Color>::Read(const Json& j, Color& out, LoadContext&, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Layouts may leave out the "#" that the parser requires: "FF8000" and "#FF8000" give the
        // same colour.
        if (!s.empty() && s[0] != '#') s = "#" + s;
        if (auto c = ParseHtmlColor(s)) {
            out = *c;
            return true;
        }
        err = "bad colour '" + j.get<std::string>() + "'";
        return false;
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour. List values are used
    // as they stand, without scaling from 0..255.
    float v[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, v, 3, err)) return false;
    } else if (!ReadFloats(j, v, 4, err)) {
        err = "expected a colour code or [r, g, b, a]";
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool FieldTraits<Vector2>::Read(const Json& j, Vector2& out, LoadContext&, std::string& err) {
    // Fills the vector through a pointer to its first member, here and in the two readers below,
    // so x, y, z and w must stay consecutive floats in that order.
    return ReadFloats(j, &out.x, 2, err);
}
bool FieldTraits<Vector3>::Read(const Json& j, Vector3& out, LoadContext&, std::string& err) {
    return ReadFloats(j, &out.x, 3, err);
}
bool FieldTraits<Vector4>::Read(const Json& j, Vector4& out, LoadContext&, std::string& err) {
    return ReadFloats(j, &out.x, 4, err);
}

bool FieldTraits<EventList>::Read(const Json& j, EventList& out, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) {
        err = "expected a list of calls";
        return false;
    }
    out.bindings.clear();
    out.bindings.reserve(j.size());  // deferred resolution keeps pointers into this vector
    for (const Json& b : j) {
        auto target = JsonString(b, "target");
        auto component = JsonString(b, "component");
        auto method = JsonString(b, "method");
        if (!target || !component || !method) {
            err = "a call needs \"target\", \"component\" and \"method\"";
            return false;
        }
        // `call` stays empty until Resolve fills it, and EventList::Invoke skips a binding without
        // one, so an unresolved call does nothing when the event fires.
        EventList::Binding binding{*target, *component, *method, {}, {}};
        if (b.contains("arg")) {
            const Json& a = b["arg"];
            if (a.is_boolean()) binding.arg = a.get<bool>();
            else if (a.is_number()) binding.arg = a.get<double>();
            else if (a.is_string()) binding.arg = a.get<std::string>();
            else if (!a.is_null()) {
                err = "a call's \"arg\" must be a number, a flag or a text";
                return false;
            }
        }
        out.bindings.push_back(std::move(binding));
    }
    // Deferred only once the whole list has been read, so a list that fails halfway leaves no
    // pointers behind in the context. From here until Resolve the vector must not gain or lose
    // entries.
    for (auto& b : out.bindings) ctx.DeferBinding(&b);
    return true;
}

// ---- Fields and registry ----

const FieldInfo* Fields::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* Fields::FindMethod(std::string_view name) const {
    for (const auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

namespace {
std::vector<ComponentType>& Types() {
    static std::vector<ComponentType> types;
    return types;
}
}  // namespace

// Registering a name again replaces the earlier entry in place. Find returns pointers into this
// vector, so adding a new type can leave earlier results dangling; look types up again rather than
// storing the pointer.
void ComponentRegistry::Add(ComponentType type) {
    auto& t = Types();
    for (auto& existing : t)
        if (existing.name == type.name) {
            existing = std::move(type);
            return;
        }
    t.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (const auto& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    for (const auto& t : Types())
        if (t.type == type) return &t;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& t : Types()) out.push_back(t.name);
    return out;
}

// ---- Load context ----

void LoadContext::Error(const std::string& message) {
    // Counts and logs but does not stop the load; the caller decides whether to skip the item or
    // give up.
    ++errors_;
    LogError("Layout " + file_ + ": " + (objectPath_.empty() ? std::string("(root)") : objectPath_) + ": " + message);
}

void LoadContext::DeferObject(std::string path, std::function<void(SceneObject*)> set) {
    // The current object path is stored with the request, because by the time Resolve runs the
    // context has moved on and an error must still name the object that holds the reference.
    pending_.push_back({std::move(path), objectPath_, std::move(set)});
}

void LoadContext::DeferBinding(EventList::Binding* binding) { bindings_.emplace_back(binding, objectPath_); }

SceneObject* LoadContext::FindByPath(std::string_view path) const {
    // A template's paths start below its root: "Panel/Button" is looked up among the root's
    // children, and the root's own name is not part of it.
    if (templateRelative_) {
        if (roots_.empty()) return nullptr;
        return roots_.front()->FindChild(path);
    }
    // A scene's paths start with a root's name: "Canvas/Panel/Button" splits into "Canvas" and
    // "Panel/Button". When several roots share that name, the search moves on to the next one if
    // the rest is not found under the first.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* r : roots_)
        if (r->name == first)
            if (SceneObject* o = r->FindChild(rest)) return o;
    return nullptr;
}

// Call once the whole tree is built, so that a reference may point to an object written later in
// the layout. An entry that cannot be resolved is logged and left unset, and the others are still
// handled. The lists are emptied at the end, so a second call does not repeat them.
void LoadContext::Resolve(const std::vector<SceneObject*>& roots, Paths paths) {
    roots_ = roots;
    templateRelative_ = paths == Paths::FromTemplateRoot;
    for (auto& p : pending_) {
        objectPath_ = p.objectPath;
        SceneObject* o = FindByPath(p.path);
        if (!o) {
            Error("unknown reference '" + p.path + "'");
            continue;
        }
        p.set(o);
    }
    for (auto& [b, objectPath] : bindings_) {
        objectPath_ = objectPath;
        SceneObject* o = FindByPath(b->target);
        if (!o) {
            Error("unknown reference '" + b->target + "' in a call of " + b->method);
            continue;
        }
        const ComponentType* type = ComponentRegistry::Find(b->component);
        const MethodInfo* method = type ? type->fields.FindMethod(b->method) : nullptr;
        if (!type) {
            Error("unknown component type '" + b->component + "' in a call of " + b->method);
            continue;
        }
        if (!method) {
            Error("unknown method '" + b->method + "' of " + b->component);
            continue;
        }
        Component* c = o->GetComponent(b->component);
        if (!c) {
            Error("'" + b->target + "' has no " + b->component + " for a call of " + b->method);
            continue;
        }
        // The binding holds a Ref and asks it again at each call, so the call does nothing once
        // Get returns null. The function and its label are copied into the closure, which
        // therefore does not depend on the registry's entry staying where it is.
        Ref<Component> ref(c);
        auto fn = method->call;
        std::string what = b->component + "." + b->method;
        b->call = [ref, fn, what](const EventArg& arg) {
            if (Component* target = ref.Get()) SafeCall(target, what.c_str(), [&] { fn(target, arg); });
        };
    }
    pending_.clear();
    bindings_.clear();
    objectPath_.clear();
}

// ---- Building ----

namespace {

void ReadTransform(const Json& j, SceneObject& o, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("\"transform\" must be an object");
        return;
    }
    std::string err;
    auto vec = [&](const char* key, Vector3& out) {
        if (j.contains(key) && !FieldTraits<Vector3>::Read(j[key], out, ctx, err))
            ctx.Error(std::string("transform ") + key + ": " + err);
    };
    vec("position", o.transform.localPosition);
    vec("rotation", o.transform.localEulerAngles);
    vec("scale", o.transform.localScale);
    // Unknown keys are reported, so a misspelt "postion" shows up in the log instead of silently
    // leaving the default.
    for (auto& [key, value] : j.items())
        if (key != "position" && key != "rotation" && key != "scale") ctx.Error("unknown transform field '" + key + "'");
}

void ReadRect(const Json& j, SceneObject& o, LoadContext& ctx) {
    UiRect& r = o.AddRect();
    std::string err;
    auto vec = [&](const char* key, Vector2& out) {
        if (j.contains(key) && !FieldTraits<Vector2>::Read(j[key], out, ctx, err))
            ctx.Error(std::string("rect ") + key + ": " + err);
    };
    vec("anchorMin", r.anchorMin);
    vec("anchorMax", r.anchorMax);
    vec("pivot", r.pivot);
    vec("anchoredPosition", r.anchoredPosition);
    vec("sizeDelta", r.sizeDelta);
    // Read after the other rect fields, so offsets have the last word. Both start from the rect's
    // present values: a layout that gives only "offsetMin" passes the current maximum back
    // unchanged.
    if (j.contains("offsetMin") || j.contains("offsetMax")) {
        Vector2 lo = r.OffsetMin(), hi = r.OffsetMax();
        vec("offsetMin", lo);
        vec("offsetMax", hi);
        r.SetOffsets(lo, hi);
    }
    for (auto& item : j.items()) {
        const std::string& key = item.key();  // a named reference: clang 14 cannot capture a binding
        static const char* known[] = {"anchorMin", "anchorMax", "pivot",    "anchoredPosition",
                                      "sizeDelta", "offsetMin", "offsetMax"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; }))
            ctx.Error("unknown rect field '" + key + "'");
    }
}

void ReadComponent(const Json& j, SceneObject& o, LoadContext& ctx) {
    auto typeName = JsonString(j, "type");
    if (!typeName) {
        ctx.Error("a component needs a \"type\"");
        return;
    }
    const ComponentType* type = ComponentRegistry::Find(*typeName);
    if (!type) {
        ctx.Error("unknown component type '" + *typeName + "'");
        return;
    }
    // Attached without activation, which the code that started the build delivers later, so the
    // component's fields and references are set before its OnCreate runs.
    Component* c = o.AttachComponent(type->make(), type->type, Deliver::Later);
    // Fields are applied in the order the layout writes them, since Json keeps member order; a bad
    // one is logged and the rest still apply.
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (value.is_boolean()) c->SetEnabled(value.get<bool>());
            else ctx.Error("\"enabled\" of " + *typeName + " must be true or false");
            continue;
        }
        const FieldInfo* f = type->fields.FindField(key);
        if (!f) {
            ctx.Error("unknown field '" + key + "' on " + *typeName);
            continue;
        }
        std::string err;
        if (!f->read(c, value, ctx, err)) ctx.Error("field '" + key + "' of " + *typeName + ": " + err);
    }
}

}  // namespace

// Builds one object and, by recursion, its children, without touching the runtime. Returns null
// when the value is not an object or lies too deep; callers leave that object out and go on with
// its siblings.
std::unique_ptr<SceneObject> BuildObject(const Json& d, LoadContext& ctx, const std::string& parentPath) {
    if (!d.is_object()) {
        ctx.Error("an object must be a JSON object");
        return nullptr;
    }
    // The builder recurses per level of children; a tree made in code (not parsed) is held to the
    // same bound as a parsed text.
    static thread_local int depth = 0;
    if (depth >= kMaxJsonDepth) {
        ctx.Error("objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of children are left out");
        return nullptr;
    }
    ++depth;
    // Lowers the depth on each way out, exceptions included. It is declared after the increment,
    // so the early return at the limit does not lower a count it never raised.
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    auto o = std::make_unique<SceneObject>(JsonString(d, "name").value_or("GameObject"));
    std::string path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
    ctx.SetObjectPath(path);
    // Components and children wait until this loop is done, so a component is attached to an
    // object whose tag, layer, transform and rect are already set, wherever the layout wrote them.
    for (auto& [key, value] : d.items()) {
        if (key == "name" || key == "children" || key == "components") continue;
        if (key == "tag") {
            if (value.is_string()) o->tag = value.get<std::string>();
            else ctx.Error("\"tag\" must be a text");
        } else if (key == "layer") {
            if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < 32) o->layer = value.get<int>();
            else ctx.Error("\"layer\" must be an integer 0..31");
        } else if (key == "active") {
            if (value.is_boolean()) o->SetActive(value.get<bool>());
            else ctx.Error("\"active\" must be true or false");
        } else if (key == "surviveSceneLoads") {
            if (value.is_boolean() && value.get<bool>()) o->SurviveSceneLoads();
        } else if (key == "transform") {
            ReadTransform(value, *o, ctx);
        } else if (key == "rect") {
            ReadRect(value, *o, ctx);
        } else {
            ctx.Error("unknown object field '" + key + "'");
        }
    }
    if (d.contains("components")) {
        if (!d["components"].is_array()) ctx.Error("\"components\" must be a list");
        else
            for (const Json& c : d["components"]) {
                ctx.SetObjectPath(path);
                ReadComponent(c, *o, ctx);
            }
    }
    if (d.contains("children")) {
        if (!d["children"].is_array()) ctx.Error("\"children\" must be a list");
        else
            for (const Json& c : d["children"]) {
                auto child = BuildObject(c, ctx, path);
                if (!child) continue;
                o->AdoptOffline(std::move(child));
            }
    }
    // Building the children moved the context's path to theirs; this puts it back to this object.
    ctx.SetObjectPath(path);
    return o;
}

namespace {
// `std::less<>` allows lookup by string_view without making a string. Map entries do not move when
// others are added, so a template being built from stays valid if another one is loaded meanwhile;
// clearing the cache during a build would not leave it so.
std::map<std::string, Json, std::less<>>& TemplateCache() {
    static std::map<std::string, Json, std::less<>> cache;
    return cache;
}
}  // namespace

void ClearTemplateCache() { TemplateCache().clear(); }

// Parses a template on first use and builds a new object tree from the cached JSON each time. A
// failed load is not cached, so the next call tries again. Returns null when the template cannot
// be loaded or its root is not an object.
SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent) {
    auto& cache = TemplateCache();
    auto it = cache.find(templatePath);
    if (it == cache.end()) {
        auto json = Resources::LoadJson(templatePath);
        if (!json) {
            LogError("Template '" + std::string(templatePath) + "' could not be loaded");
            return nullptr;
        }
        it = cache.emplace(std::string(templatePath), std::move(*json)).first;
    }
    LoadContext ctx(std::string(templatePath) + ".json");
    std::unique_ptr<SceneObject> root = BuildObject(it->second, ctx);
    if (!root) return nullptr;
    ctx.Resolve({root.get()}, LoadContext::Paths::FromTemplateRoot);
    SceneRuntime& rt = SceneRuntime::Current();
    // The order matters: the root joins the runtime without being activated, gets its parent, and
    // is activated last, so OnCreate already sees the object in its final place.
    SceneObject* raw = rt.AddRoot(std::move(root), SceneRuntime::Deliver::Later);
    if (parent) raw->SetParent(parent, ParentMode::KeepLocal);
    rt.DeliverActivation(raw);
    return raw;
}

bool SceneLayoutExists(std::string_view name) { return Resources::Find("scenes/" + std::string(name) + ".json").has_value(); }

// Returns false, with nothing added to the runtime, when the file cannot be loaded or has no
// "objects" list. A bad object inside the list is logged and left out, and the result is still
// true.
bool BuildSceneFromLayout(std::string_view name) {
    std::string path = "scenes/" + std::string(name) + ".json";
    auto json = Resources::LoadJson(path);
    if (!json) return false;
    LoadContext ctx(path);
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        ctx.Error("a scene needs an \"objects\" list");
        return false;
    }
    std::vector<std::unique_ptr<SceneObject>> built;
    for (const Json& d : (*json)["objects"])
        if (auto o = BuildObject(d, ctx)) built.push_back(std::move(o));
    // Plain pointers are taken before ownership moves to the runtime below; the objects themselves
    // stay where they are, so the pointers still serve for activation.
    std::vector<SceneObject*> roots;
    for (auto& o : built) roots.push_back(o.get());
    ctx.Resolve(roots, LoadContext::Paths::FromSceneRoots);
    SceneRuntime& rt = SceneRuntime::Current();
    for (auto& o : built) rt.AddRoot(std::move(o), SceneRuntime::Deliver::Later);
    // Every object of the scene exists before the first OnCreate runs.
    for (SceneObject* r : roots) rt.DeliverActivation(r);
    return true;
}

void LoadDeclaredTags() {
    auto json = Resources::LoadJson("tags.json");
    std::vector<std::string> tags;
    if (json && json->is_array())
        for (const Json& t : *json)
            if (t.is_string()) tags.push_back(t.get<std::string>());
    // Runs even when the file is missing or is not a list, declaring no tags in that case; entries
    // that are not texts are skipped.
    SceneRuntime::Current().DeclareTags(tags);
}

}  // namespace platform
