#include "platform/core/framehooks.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

struct Hook {
    int id;
    FramePhase phase;
    std::string label;  // "Frame hook <name>", for error reports
    std::function<void()> fn;
};

std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

// Each phase's hooks, copied once after every change: a hook may add or remove hooks while its
// phase runs, and the phase goes on with the copy it started with, without copying every frame.
using PhaseHooks = std::shared_ptr<const std::vector<Hook>>;
constexpr size_t kPhaseCount = static_cast<size_t>(FramePhase::Shutdown) + 1;

std::array<PhaseHooks, kPhaseCount>& Snapshots() {
    static std::array<PhaseHooks, kPhaseCount> snapshots;
    return snapshots;
}

void ForgetSnapshots() {
    for (PhaseHooks& s : Snapshots()) s.reset();
}

}  // namespace

int AddFrameHook(FramePhase phase, std::string name, std::function<void()> hook) {
    static int next = 1;
    Hooks().push_back({next, phase, "Frame hook " + name, std::move(hook)});
    ForgetSnapshots();
    return next++;
}

void RemoveFrameHook(int id) {
    auto& h = Hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
    ForgetSnapshots();
}

void RunFramePhase(FramePhase phase) {
    PhaseHooks& snapshot = Snapshots()[static_cast<size_t>(phase)];
    if (!snapshot) {
        auto hooks = std::make_shared<std::vector<Hook>>();
        for (const Hook& h : Hooks())
            if (h.phase == phase) hooks->push_back(h);
        snapshot = std::move(hooks);
    }
    const PhaseHooks running = snapshot;  // kept alive even if a hook changes the hooks
    for (const Hook& h : *running) CallLogged(h.label, h.fn);
}

}  // namespace platform
