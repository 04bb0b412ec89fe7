#include "platform/core/events.h"

#include <algorithm>

namespace platform {

int EventList::AddListener(std::function<void(const EventArg&)> fn) {
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

int EventList::AddListener(std::function<void()> fn) {
    return AddListener([fn = std::move(fn)](const EventArg&) { fn(); });
}

void EventList::RemoveListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void EventList::Invoke(const EventArg& arg) const {
    // Copies: a handler may change the list it was called from (a popup closing its own button).
    std::vector<Binding> b = bindings;
    auto l = listeners_;
    for (const Binding& x : b)
        if (x.call) x.call(std::holds_alternative<std::monostate>(x.arg) ? arg : x.arg);
    for (const auto& [id, fn] : l) fn(arg);
}

}  // namespace platform
