// Screen layouts and templates as JSON data, and the registry of component types they name.
//
// A scene file resources/scenes/<name>.json is {"objects": [object, ...]}; a template file (popups,
// gallery entries, stroke templates) is one object. An object is
//   {"name": "Panel", "tag": "PopUp", "layer": 5, "active": true, "surviveSceneLoads": false,
//    "transform": {"position": [x,y,z], "rotation": [x,y,z], "scale": [x,y,z]},
//    "rect": {"anchorMin": [x,y], "anchorMax": [x,y], "pivot": [x,y], "anchoredPosition": [x,y],
//             "sizeDelta": [w,h]}            (or "offsetMin"/"offsetMax" instead of the last two),
//    "components": [{"type": "Button", "enabled": true, <field>: <value>, ...}],
//    "children": [object, ...]}
// Field values: numbers, texts, booleans, colours ("#RRGGBB", "#RRGGBBAA", "RRGGBB" or [r,g,b,a]),
// vectors ([x,y] ...), enums by name, lists ([...]), assets by resource path, references to objects
// or components by path, and event lists:
//   [{"target": "Canvas/Panel", "component": "PopUp", "method": "Close", "arg": 3}, ...]
// A path in a scene starts with the name of one of the scene's root objects ("Canvas/Panel"); in a
// template it is relative to the template's root ("" is the root itself, "Panel/Button_Yes").
//
// Each component type describes its fields and bindable methods once, in a static Describe(Fields&),
// and is registered with one line in its library's Register…() function. Loading reports an unknown
// type, field, method or reference with the file name and the object path, and goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/json.h"
#include "platform/core/scene.h"

namespace platform {

class LoadContext;

// Reads one field value of type M from a layout. Specialise (or give M a static
// `bool ReadFromLayout(const Json&, M&, LoadContext&, std::string& error)`) for new kinds of value.
template <class M, class = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    std::function<bool(Component*, const Json&, LoadContext&, std::string&)> read;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component*, const EventArg&)> call;
};

class Fields {
public:
    template <class T, class M>
    Fields& Field(const std::string& name, M T::*member);

    template <class T, class E>
    Fields& Enum(const std::string& name, E T::*member, std::vector<std::pair<std::string, E>> names);

    template <class T>
    Fields& Method(const std::string& name, void (T::*fn)());
    template <class T, class A>
    Fields& Method(const std::string& name, void (T::*fn)(A));

    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::vector<FieldInfo>& All() const { return fields_; }

private:
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    Fields fields;
};

class ComponentRegistry {
public:
    template <class T>
    static void Register(const std::string& name);
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::vector<std::string> Names();

private:
    static void Add(ComponentType type);
};

// What a loader knows while it builds one file: where errors point, and the references still to
// resolve once the whole tree exists.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    void Error(const std::string& message);
    int ErrorCount() const { return errors_; }
    const std::string& File() const { return file_; }
    const std::string& ObjectPath() const { return objectPath_; }
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }

    // A reference to resolve after the tree is built; `set` gets the object (never null).
    void DeferObject(std::string path, std::function<void(SceneObject*)> set);
    void DeferBinding(EventList::Binding* binding);

    // Resolution against the layout's roots (a scene's root objects, or a template's one root).
    enum class Paths { FromSceneRoots, FromTemplateRoot };
    void Resolve(const std::vector<SceneObject*>& roots, Paths paths);
    SceneObject* FindByPath(std::string_view path) const;

private:
    struct Pending {
        std::string path;
        std::string objectPath;
        std::function<void(SceneObject*)> set;
    };
    std::string file_;
    std::string objectPath_;
    std::vector<Pending> pending_;
    std::vector<std::pair<EventList::Binding*, std::string>> bindings_;
    std::vector<SceneObject*> roots_;
    bool templateRelative_ = false;
    int errors_ = 0;
};

// Builds one object description (and its children) off-line: no lifecycle calls yet.
std::unique_ptr<SceneObject> BuildObject(const Json& description, LoadContext& ctx, const std::string& parentPath = {});

// Copies the template at resources/<path>.json under `parent` (or at the roots). Gives nothing and
// logs an error when the template is missing or broken.
SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);

bool SceneLayoutExists(std::string_view name);
// Builds resources/scenes/<name>.json into the current runtime and delivers its lifecycle calls.
bool BuildSceneFromLayout(std::string_view name);
// Reads resources/tags.json into the current runtime.
void LoadDeclaredTags();
// Forgets parsed templates (tests that rewrite resources).
void ClearTemplateCache();

// ---------------------------------------------------------------------------------------------
// Template definitions.

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};

template <class A>
std::decay_t<A> ConvertArg(const EventArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* d = std::get_if<double>(&arg)) return *d != 0;
        return false;
    } else if constexpr (std::is_arithmetic_v<D>) {
        if (auto* d = std::get_if<double>(&arg)) return static_cast<D>(*d);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b ? 1 : 0);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        if (auto* d = std::get_if<double>(&arg)) return std::to_string(*d);
        return {};
    } else {
        static_assert(sizeof(D) == 0, "bindable methods take no argument, a number, a flag or a text");
    }
}

template <class M>
concept HasLayoutReader = requires(const Json& j, M& m, LoadContext& c, std::string& e) {
    { M::ReadFromLayout(j, m, c, e) } -> std::convertible_to<bool>;
};

}  // namespace detail

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static bool Read(const Json& j, M& out, LoadContext&, std::string& err) {
        if (!j.is_number()) {
            err = "expected a number";
            return false;
        }
        out = j.get<M>();
        return true;
    }
};

template <>
struct FieldTraits<bool> {
    static bool Read(const Json& j, bool& out, LoadContext&, std::string& err) {
        if (!j.is_boolean()) {
            err = "expected true or false";
            return false;
        }
        out = j.get<bool>();
        return true;
    }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext&, std::string& err) {
        if (!j.is_string()) {
            err = "expected a text";
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldTraits<Color> {
    static bool Read(const Json& j, Color& out, LoadContext&, std::string& err);
};

template <>
struct FieldTraits<Vector2> {
    static bool Read(const Json& j, Vector2& out, LoadContext&, std::string& err);
};

template <>
struct FieldTraits<Vector3> {
    static bool Read(const Json& j, Vector3& out, LoadContext&, std::string& err);
};

template <>
struct FieldTraits<Vector4> {
    static bool Read(const Json& j, Vector4& out, LoadContext&, std::string& err);
};

template <>
struct FieldTraits<EventList> {
    static bool Read(const Json& j, EventList& out, LoadContext& ctx, std::string& err);
};

template <class U>
struct FieldTraits<Ref<U>> {
    static bool Read(const Json& j, Ref<U>& out, LoadContext& ctx, std::string& err) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_string()) {
            err = "expected an object path";
            return false;
        }
        std::string path = j.get<std::string>();
        Ref<U>* target = &out;
        ctx.DeferObject(path, [target, path, &ctx](SceneObject* o) {
            if constexpr (std::is_same_v<U, SceneObject>) {
                (void)ctx;  // only component references report a missing component
                *target = o;
            } else {
                U* c = o->GetComponent<U>();
                if (!c) ctx.Error("reference '" + path + "' has no " + ComponentTypeName(typeid(U)));
                *target = c;
            }
        });
        return true;
    }
};

template <class X>
struct FieldTraits<std::vector<X>> {
    static bool Read(const Json& j, std::vector<X>& out, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected a list";
            return false;
        }
        out.clear();
        out.resize(j.size());  // sized first: deferred references keep element addresses
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e;
            if (!FieldTraits<X>::Read(j[i], out[i], ctx, e)) {
                err = "entry " + std::to_string(i) + ": " + e;
                return false;
            }
        }
        return true;
    }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<detail::HasLayoutReader<M>>> {
    static bool Read(const Json& j, M& out, LoadContext& ctx, std::string& err) { return M::ReadFromLayout(j, out, ctx, err); }
};

template <class T, class M>
Fields& Fields::Field(const std::string& name, M T::*member) {
    fields_.push_back({name, [member](Component* c, const Json& j, LoadContext& ctx, std::string& err) {
                           return FieldTraits<M>::Read(j, static_cast<T*>(c)->*member, ctx, err);
                       }});
    return *this;
}

template <class T, class E>
Fields& Fields::Enum(const std::string& name, E T::*member, std::vector<std::pair<std::string, E>> names) {
    fields_.push_back({name, [member, names](Component* c, const Json& j, LoadContext&, std::string& err) {
                           if (!j.is_string()) {
                               err = "expected an enum name";
                               return false;
                           }
                           for (const auto& [n, v] : names)
                               if (n == j.get<std::string>()) {
                                   static_cast<T*>(c)->*member = v;
                                   return true;
                               }
                           err = "unknown enum value '" + j.get<std::string>() + "'";
                           return false;
                       }});
    return *this;
}

template <class T>
Fields& Fields::Method(const std::string& name, void (T::*fn)()) {
    methods_.push_back({name, [fn](Component* c, const EventArg&) { (static_cast<T*>(c)->*fn)(); }});
    return *this;
}

template <class T, class A>
Fields& Fields::Method(const std::string& name, void (T::*fn)(A)) {
    methods_.push_back(
        {name, [fn](Component* c, const EventArg& arg) { (static_cast<T*>(c)->*fn)(detail::ConvertArg<A>(arg)); }});
    return *this;
}

template <class T>
void ComponentRegistry::Register(const std::string& name) {
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    t.make = [] { return std::make_unique<T>(); };
    if constexpr (requires(Fields & f) { T::Describe(f); }) T::Describe(t.fields);
    SetComponentTypeName(typeid(T), name);
    Add(std::move(t));
}

}  // namespace platform
