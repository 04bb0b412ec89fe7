#include "platform/core/framehooks.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

struct Hook {
    int id;
    FramePhase phase;
    std::string name;
    std::function<void()> fn;
};

std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

}  // namespace

int AddFrameHook(FramePhase phase, std::string name, std::function<void()> hook) {
    static int next = 1;
    Hooks().push_back({next, phase, std::move(name), std::move(hook)});
    return next++;
}

void RemoveFrameHook(int id) {
    auto& h = Hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
}

void RunFramePhase(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<Hook> hooks;
    for (const Hook& h : Hooks())
        if (h.phase == phase) hooks.push_back(h);
    for (const Hook& h : hooks) CallLogged("Frame hook " + h.name, h.fn);
}

}  // namespace platform
