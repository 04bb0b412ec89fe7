// Timed routines: C++20 coroutines that the frame loop resumes after the component updates.
//
//     Routine Blink() { co_await WaitForSeconds(0.5f); image->enabled = false; }
//     RoutineHandle h = StartRoutine(Blink());
//
// A routine runs at once up to its first wait. It ends when it returns, when it is stopped through
// its handle, or when its owner component's object is destroyed or deactivated. An exception inside
// it is logged as an error naming the owner and ends that routine (and the routines awaiting it)
// only. Awaitables: WaitForSeconds, NextFrame, WaitUntil(predicate), and another Routine (which then
// runs inside this one and resumes it when it returns). Everything runs on the main thread.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace platform {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* root = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle handle_;
};

// What a suspended routine waits for. Set by the awaitables, tested by the scheduler.
struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, Until } kind = Kind::None;
    double deadline = 0;
    int64_t afterFrame = 0;
    std::function<bool()> until;
};

struct RoutineState {
    Routine::Handle root;          // owned: destroyed with the state
    std::coroutine_handle<> leaf;  // the innermost routine now running or waiting
    RoutineWait wait;
    const void* owner = nullptr;  // the owning component (identity only)
    std::string ownerName;        // "Type on object 'Name'", for error reports
    bool running = false;
    bool stopRequested = false;
    bool finished = false;

    ~RoutineState();
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    void Stop();
    bool IsRunning() const;

private:
    std::weak_ptr<RoutineState> state_;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Runs routines for the frame loop. One lives in the scene runtime.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait; returns a handle that can stop it.
    RoutineHandle Start(Routine routine, const void* owner, std::string ownerName);
    // The routine step of a frame: resumes every routine whose wait is over.
    void Step();
    void StopOwnedBy(const void* owner);
    void StopAll();
    size_t RunningCount() const;
    // Seconds until the next routine may resume: nothing when none waits, 0 when one resumes at
    // the next frame (NextFrame, WaitUntil), else until the earliest WaitForSeconds ends. The frame
    // loop sleeps that long at most on an idle screen.
    std::optional<double> SecondsUntilNextResume() const;

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    bool Ready(const RoutineState& state) const;
    void Collect();

    std::vector<std::shared_ptr<RoutineState>> states_;
};

}  // namespace platform
