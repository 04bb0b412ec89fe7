/*
 * Keeps one process-wide list of listeners for undo and redo presses, in the order they were
 * added. Press drops those whose owner is gone, then calls the last one left.
 */
#include "platform/core/undostack.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/scene.h"

namespace platform {
namespace {

struct Listener {
    int id;
    std::weak_ptr<bool> ownerAlive;
    std::function<void(UndoCommand)> call;
};

std::vector<Listener>& Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}

// An expired token and one set to false both count as gone.
bool Gone(const Listener& l) {
    const std::shared_ptr<bool> alive = l.ownerAlive.lock();
    return !alive || !*alive;
}

}  // namespace

int UndoKeys::Listen(const Object& owner, std::function<void(UndoCommand)> listener) {
    static int next = 1;
    // Ids start at 1, and appending keeps the newest listener at the back, where Press looks.
    Listeners().push_back({next, owner.AliveToken(), std::move(listener)});
    return next++;
}

void UndoKeys::StopListening(int id) {
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

void UndoKeys::Press(UndoCommand command) {
    std::erase_if(Listeners(), Gone);
    if (Listeners().empty()) return;
    // A copy: the listener may stop listening, or start another, while it runs.
    const std::function<void(UndoCommand)> call = Listeners().back().call;
    call(command);
}

size_t UndoKeys::ListenerCount() {
    std::erase_if(Listeners(), Gone);
    return Listeners().size();
}

}  // namespace platform
