// Event lists: what buttons, toggles, sliders and event triggers call. A list holds the bindings a
// layout gave it ("call method M of component type C on object P, with an optional argument") and
// listeners added in code. Invoking calls the bindings in their order, then the listeners.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The argument of a call: none, a flag, a number or a text. A binding's own argument wins over the
// one the event passes (a toggle's state, a slider's value).
using EventArg = std::variant<std::monostate, bool, double, std::string>;

class EventList {
public:
    struct Binding {
        std::string target;     // object path in the layout
        std::string component;  // component type name
        std::string method;
        EventArg arg;                               // monostate: pass the event's own argument
        std::function<void(const EventArg&)> call;  // set when the layout's references are resolved
    };

    std::vector<Binding> bindings;

    int AddListener(std::function<void(const EventArg&)> fn);
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(const EventArg& arg = {}) const;
    size_t ListenerCount() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, std::function<void(const EventArg&)>>> listeners_;
    int nextId_ = 1;
};

}  // namespace platform
