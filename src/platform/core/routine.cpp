/*
 * Runs each started routine, together with the routines it awaits, as one chain described by a
 * shared RoutineState. Start runs the chain to its first suspension; an awaitable then writes into
 * the state what it waits for, and Step resumes the chain's leaf once Ready agrees. Awaiting a
 * routine moves the leaf inwards, and finishing it moves the leaf back out. Stopping sets a flag,
 * and Collect later drops the state, which destroys the coroutine frames.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {
// A wait whose deadline is within this of the frame time counts as over: frame times are sums of
// float steps, and 6 × (1/60) must satisfy a 0.1 s wait.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Returning the continuation makes the awaiting routine go on at once, in the same step. The leaf
// is moved back first, because the next resume goes through it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.root) p.root->leaf = p.continuation;
        return p.continuation;
    }
    if (p.root) p.root->finished = true;
    // Gives control back to whoever called resume. The outermost frame stays suspended at its end,
    // so Resume can still ask it for done() and its exception.
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// If A awaits B and B awaits C, all three share A's root, the leaf is C, and C's continuation is
// B. The returned handle starts the child immediately, without waiting for a step.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.root = parent.promise().root;
    child.continuation = parent;
    if (child.root) child.root->leaf = handle_;
    return handle_;
}

void Routine::await_resume() {
    // Rethrown inside the awaiting routine, which may catch it; otherwise it climbs one level at a
    // time to the outermost promise.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

RoutineState::~RoutineState() {
    // Destroying the outermost frame destroys the awaited child routines it holds as temporaries.
    if (root) root.destroy();
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock()) s->stopRequested = true;
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopRequested;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineState* root = h.promise().root) {
        root->wait.kind = RoutineWait::Kind::Seconds;
        // At frame time 2.0 a wait of 0.5 gives the deadline 2.5, and Ready lets it go from about
        // 2.49999 on.
        root->wait.deadline = Time::timeAsDouble() + seconds;
        root->wait.afterFrame = Time::frameCount();
    }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineState* root = h.promise().root) {
        root->wait.kind = RoutineWait::Kind::NextFrame;
        root->wait.afterFrame = Time::frameCount();
    }
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    if (RoutineState* root = h.promise().root) {
        root->wait.kind = RoutineWait::Kind::Until;
        root->wait.until = std::move(predicate);
        root->wait.afterFrame = Time::frameCount();
    }
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner, std::string ownerName) {
    if (!routine.Valid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->root = routine.Release();
    // Set before the first resume: the awaitables reach the state only through this pointer and
    // record nothing when it is null.
    state->root.promise().root = state.get();
    state->leaf = state->root;
    state->owner = owner;
    state->ownerName = std::move(ownerName);
    states_.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

std::optional<double> RoutineScheduler::SecondsUntilNextResume() const {
    std::optional<double> soonest;
    for (const auto& s : states_) {
        if (!s || s->finished || s->stopRequested) continue;
        const double in =
            s->wait.kind == RoutineWait::Kind::Seconds ? std::max(0.0, s->wait.deadline - Time::timeAsDouble()) : 0.0;
        soonest = soonest ? std::min(*soonest, in) : in;
    }
    return soonest;
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    // Every wait lasts at least until the next frame's routine step, as in the usual engines: a
    // routine never resumes in the same frame it waited in.
    if (Time::frameCount() <= s.wait.afterFrame) return false;
    switch (s.wait.kind) {
        case RoutineWait::Kind::None: return true;
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::Seconds: return Time::timeAsDouble() + kTimeEpsilon >= s.wait.deadline;
        case RoutineWait::Kind::Until: return !s.wait.until || s.wait.until();
    }
    return true;
}

// The old wait is cleared first, so that the awaitable reached next can fill it. While running is
// set, Collect keeps the state, since a routine that stops itself must not have its frame
// destroyed under it.
void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    state->wait = {};
    state->running = true;
    state->leaf.resume();
    state->running = false;
    if (state->root.done()) {
        state->finished = true;
        if (auto e = state->root.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                LogError("Routine of " + state->ownerName + " failed: " + ex.what());
            } catch (...) {
                LogError("Routine of " + state->ownerName + " failed with an unknown exception");
            }
        }
    }
}

void RoutineScheduler::Step() {
    // Routines started during this step already ran up to their first wait; they are not resumed
    // again until a later frame, so iterate over the ones present now.
    const size_t count = states_.size();
    for (size_t i = 0; i < count && i < states_.size(); ++i) {
        // This copy keeps the state alive while it runs, even if the routine starts others and the
        // vector reallocates.
        std::shared_ptr<RoutineState> s = states_[i];
        if (s->finished || s->stopRequested) continue;
        if (!Ready(*s)) continue;
        Resume(s);
    }
    Collect();
}

void RoutineScheduler::Collect() {
    states_.erase(
        std::remove_if(states_.begin(), states_.end(),
                       [](const std::shared_ptr<RoutineState>& s) { return !s->running && (s->finished || s->stopRequested); }),
        states_.end());
}

void RoutineScheduler::StopOwnedBy(const void* owner) {
    for (auto& s : states_)
        if (s->owner == owner) s->stopRequested = true;
    Collect();
}

void RoutineScheduler::StopAll() {
    for (auto& s : states_) s->stopRequested = true;
    Collect();
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->finished && !s->stopRequested; }));
}

}  // namespace platform
