/*
 * Keeps the list of SDL event listeners and the pointer to the current video, which is stored but
 * not owned here.
 */
#include "platform/backends/desktop/video.h"

#include <algorithm>
#include <vector>

namespace platform::sdl {
namespace {
std::vector<std::pair<int, std::function<void(const SDL_Event&)>>>& Listeners() {
    static std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> l;
    return l;
}
Video* g_video = nullptr;
}  // namespace

int AddEventListener(std::function<void(const SDL_Event&)> listener) {
    static int next = 1;
    Listeners().emplace_back(next, std::move(listener));
    // Ids count up from 1 and are not reused after removal.
    return next++;
}

void RemoveEventListener(int id) {
    auto& l = Listeners();
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& x) { return x.first == id; }), l.end());
}

void DispatchEvent(const SDL_Event& event) {
    // Iterating a copy lets listeners add or remove others; changes take effect from the next
    // event.
    auto copy = Listeners();
    for (auto& [id, fn] : copy) fn(event);
}

Video* CurrentVideo() { return g_video; }
void SetCurrentVideo(Video* video) { g_video = video; }

}  // namespace platform::sdl
