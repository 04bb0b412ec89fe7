/*
 * Exports a source's frames as one animation under a byte cap, starting again with a smaller,
 * coarser attempt whenever the result grows too large. Step carries the work forward piece by
 * piece: open an attempt, encode one frame, or close the file and deliver it. In Slices mode Poll
 * runs Step on the caller's thread; in Thread mode a worker runs it, and Poll renders for it when
 * the source is bound to the main thread. Encode belongs to the stepping thread, Handoff is shared
 * under its mutex, and the result leaves through Handoff once.
 */
#include "platform/media/animation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace platform {

namespace {

// Halves round away from zero, so 25 becomes 30 and 24 becomes 20. Planned delays are thereby
// multiples of 10 ms, the unit in which GIF stores them.
int RoundTo10(double ms) { return static_cast<int>(std::llround(ms / 10.0)) * 10; }

const char* FormatName(AnimationFormat format) { return format == AnimationFormat::WebP ? "WebP" : "GIF"; }

// A worker renders this many frames ahead of the encoder, so neither waits for the other long.
constexpr size_t kFramesAhead = 3;

}  // namespace

// Chooses which source frames are shown and for how long. With delays 30, 30, 100, a minimum of
// 40, a hold of 500 and ample time, the frames start at 0, 30 and 60. Frame 1 comes too soon and
// takes the place of frame 0, so the plan is frame 1 for 60 ms and frame 2 for 500 ms.
std::vector<AnimationFramePlan> PlanAnimationFrames(std::span<const int> sourceDelaysMs, const AnimationLimits& limits,
                                                    int minDelayMs) {
    std::vector<AnimationFramePlan> plan;
    const size_t count = sourceDelaysMs.size();
    if (count == 0) return plan;
    const int hold = std::max(10, RoundTo10(limits.holdLastMs));
    // What the final hold leaves of maxMs, rounded down to tens. If the hold uses it all, the
    // budget is 0, every start falls on 0 and only the last frame remains.
    const int budget = std::max(0, (limits.maxMs - hold) / 10 * 10);
    minDelayMs = std::max(10, minDelayMs);
    std::vector<double> starts(count, 0.0);
    // Negative delays count as 0. The last frame's own delay is never read, since the hold
    // replaces it.
    for (size_t i = 1; i < count; ++i) starts[i] = starts[i - 1] + std::max(0, sourceDelaysMs[i - 1]);
    const double total = starts.back();
    // Too long a source is sped up evenly: 4000 ms in a budget of 2000 gives 0.5. A shorter one is
    // never stretched.
    const double scale = total > budget ? budget / total : 1.0;
    int shown = 0, shownAt = 0;
    for (size_t i = 1; i < count; ++i) {
        const int at = std::min(RoundTo10(starts[i] * scale), budget);
        if (at - shownAt >= minDelayMs) {
            plan.push_back({shown, at - shownAt});
            shownAt = at;
        }
        shown = static_cast<int>(i);  // a frame too close to the one shown is merged into it: the later one is shown
    }
    // By now `shown` is the last source frame, so the animation ends on it whatever was merged
    // before.
    plan.push_back({shown, hold});
    return plan;
}

// Only shrinks, keeping the proportions: 1920 x 1080 with a long side of 480 gives 480 x 270. Each
// side stays at least 1, which matters for very thin pictures whose short side would round to 0.
AnimationSize FitAnimationSize(int nativeWidth, int nativeHeight, int longSide) {
    const int side = std::max(nativeWidth, nativeHeight);
    if (side <= longSide || longSide < 1) return {std::max(1, nativeWidth), std::max(1, nativeHeight)};
    const double scale = static_cast<double>(longSide) / side;
    return {std::max(1, static_cast<int>(std::lround(nativeWidth * scale))),
            std::max(1, static_cast<int>(std::lround(nativeHeight * scale)))};
}

// The tries in order, from the quality asked for down to the coarsest. Taking the minimum with
// `first` keeps a later try from raising a setting: an asked WebP quality of 40 gives 40, 40, 35,
// 20, 10.
std::vector<AnimationExportJob::Attempt> AnimationExportJob::Attempts(const AnimationQuality& first) {
    std::vector<Attempt> attempts{{first, 20, 1.0f}};
    // Each step down is lossy WebP (lossless has no quality to lower) and a smaller GIF palette.
    auto lower = [&](int webpQuality, int gifColors, int minDelayMs, float scale) {
        AnimationQuality q = first;
        q.webpLossless = false;
        q.webpQuality = std::min(first.webpLossless ? 100 : first.webpQuality, webpQuality);
        q.gifColors = std::min(first.gifColors, gifColors);
        attempts.push_back({q, minDelayMs, scale});
    };
    lower(50, 128, 40, 1.0f);
    lower(35, 64, 80, 0.75f);
    lower(20, 32, 160, 0.5f);
    lower(10, 16, 320, 0.35f);
    return attempts;
}

// The encode's own state, touched only by the thread that runs it.
struct AnimationExportJob::Encode {
    std::vector<Attempt> attempts;
    size_t attempt = 0;
    bool running = false;  // an attempt is under way
    // Read once and kept for all attempts; while it is empty, Step takes the source as not yet
    // read.
    std::vector<int> delays;
    std::vector<AnimationFramePlan> plan;
    AnimationSize size;
    std::unique_ptr<AnimationEncoder> encoder;
    size_t next = 0;  // the plan's next frame to encode
    AnimationFrame frame;
    // Where the progress stood when the attempt began, so that a new attempt fills the remainder
    // instead of starting from zero.
    float progressAtStart = 0.0f;
    bool done = false;
};

// What the main thread and the worker share, under the mutex.
struct AnimationExportJob::Handoff {
    std::mutex mutex;
    std::condition_variable wake;
    // The frames the worker wants, and how many of them the main thread has rendered.
    int generation = 0;
    std::vector<AnimationFramePlan> plan;
    AnimationSize size;
    size_t rendered = 0;
    // Rendered frames in plan order, waiting for the encoder.
    std::deque<AnimationFrame> ready;
    // Used buffers that go back to the renderer, to save allocating one for each frame.
    std::vector<AnimationFrame> spare;
    std::optional<std::string> sourceError;
    std::optional<AnimationExportResult> finished;
    // True when the main thread has a frame to render for the worker.
    bool WantsFrame() const { return !sourceError && rendered < plan.size() && ready.size() < kFramesAhead; }
};

// Keeps only a reference, so the source must outlive the job; the overload taking a shared_ptr
// holds it alive instead.
AnimationExportJob::AnimationExportJob(AnimationFrameSource& source, AnimationExportSettings settings, Mode mode)
    : source_(source),
      settings_(std::move(settings)),
      mode_(mode),
      encode_(std::make_unique<Encode>()),
      handoff_(std::make_unique<Handoff>()) {
    encode_->attempts = Attempts(settings_.quality);
}

// Dereferences the pointer at once, so it must not be null. Moving it afterwards leaves the source
// at the same address, and source_ stays valid.
AnimationExportJob::AnimationExportJob(std::shared_ptr<AnimationFrameSource> source, AnimationExportSettings settings, Mode mode)
    : AnimationExportJob(*source, std::move(settings), mode) {
    ownedSource_ = std::move(source);
}

AnimationExportJob::~AnimationExportJob() {
    // The worker uses this object's members, and destroying a joinable std::thread terminates the
    // program, so it is told to stop and then awaited. This can block until the step under way is
    // over.
    Cancel();
    if (worker_.joinable()) worker_.join();
}

void AnimationExportJob::Cancel() {
    cancelled_ = true;
    // Taking the mutex after setting the flag closes a gap: a waiter that has checked its
    // condition but is not asleep yet still holds it, so the notification cannot slip by in
    // between.
    std::lock_guard lock(handoff_->mutex);
    handoff_->wake.notify_all();
}

// Progress never falls. The check and the store are separate operations, which relies on calls
// coming from the stepping thread alone.
void AnimationExportJob::SetProgress(float value) {
    if (value > progress_.load(std::memory_order_relaxed)) progress_.store(std::min(value, 1.0f), std::memory_order_relaxed);
}

// The single exit for success, failure and cancellation. `done` ends the stepping loops, and the
// result is published last, after the encoder has been released.
void AnimationExportJob::Finish(AnimationExportResult result) {
    encode_->done = true;
    encode_->encoder.reset();
    if (result.cancelled) LogInfo(std::string("The ") + FormatName(settings_.format) + " export was cancelled");
    else if (!result) LogError(std::string("The ") + FormatName(settings_.format) + " export failed: " + result.error);
    else SetProgress(1.0f);
    std::lock_guard lock(handoff_->mutex);
    handoff_->finished = std::move(result);
    handoff_->wake.notify_all();
}

// Does one piece of work and returns, so that callers can stop or check for cancellation between
// pieces. `given` is a frame already rendered on the main thread; with null, Step renders the
// frame itself when it needs one.
void AnimationExportJob::Step(AnimationFrame* given) {
    Encode& e = *encode_;
    if (cancelled_) {
        AnimationExportResult out = AnimationExportResult::Failure("cancelled");
        out.cancelled = true;
        out.format = settings_.format;
        return Finish(std::move(out));
    }
    // These questions to the source run on the stepping thread, which in Thread mode is the
    // worker, whatever FrameThreading says.
    if (e.delays.empty()) {
        const int count = source_.FrameCount();
        if (count <= 0 || source_.NativeWidth() <= 0 || source_.NativeHeight() <= 0)
            return Finish(AnimationExportResult::Failure("there is nothing to export (no frames)"));
        e.delays.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) e.delays[static_cast<size_t>(i)] = source_.FrameDelayMs(i);
    }
    if (!e.running) {
        if (e.attempt >= e.attempts.size())
            return Finish(AnimationExportResult::Failure("the animation stays over " + std::to_string(settings_.limits.maxBytes) +
                                                         " bytes even at its smallest"));
        const Attempt& attempt = e.attempts[e.attempt];
        // For example, a long side of 480 at scale 0.35 becomes 168; it never goes below 16.
        const int longSide = std::max(16, static_cast<int>(std::lround(settings_.limits.longSide * attempt.scale)));
        e.size = FitAnimationSize(source_.NativeWidth(), source_.NativeHeight(), longSide);
        e.plan = PlanAnimationFrames(e.delays, settings_.limits, attempt.minDelayMs);
        e.encoder = AnimationEncoder::Create(settings_.format, e.size.width, e.size.height, attempt.quality);
        if (!e.encoder) return Finish(AnimationExportResult::Failure("the encoder could not start"));
        e.next = 0;
        e.running = true;
        e.progressAtStart = Progress();
        if (mode_ == Mode::Thread && source_.FrameThreading() == AnimationFrameSource::Threading::MainThread) {
            std::lock_guard lock(handoff_->mutex);
            // A new generation marks any frame still being rendered for the old plan as stale.
            // Those already queued have the old size, so only their buffers are kept.
            ++handoff_->generation;
            handoff_->plan = e.plan;
            handoff_->size = e.size;
            handoff_->rendered = 0;
            for (AnimationFrame& stale : handoff_->ready) handoff_->spare.push_back(std::move(stale));
            handoff_->ready.clear();
            handoff_->wake.notify_all();
        }
        return;
    }
    if (e.next < e.plan.size()) {
        const AnimationFramePlan& planned = e.plan[e.next];
        AnimationFrame& frame = given ? *given : e.frame;
        const std::string which = "frame " + std::to_string(planned.sourceIndex);
        if (!given) {
            Outcome<> made = source_.Frame(planned.sourceIndex, e.size.width, e.size.height, frame);
            if (!made) return Finish(AnimationExportResult::Failure(which + ": " + made.error));
        }
        // The buffer must hold exactly four bytes per pixel at the attempt's size. Widening before
        // the multiplication keeps large sizes from overflowing int.
        if (frame.width != e.size.width || frame.height != e.size.height ||
            frame.rgba.size() != static_cast<size_t>(e.size.width) * static_cast<size_t>(e.size.height) * 4)
            return Finish(AnimationExportResult::Failure(which + " came at " + std::to_string(frame.width) + " x " +
                                                         std::to_string(frame.height) + " instead of " +
                                                         std::to_string(e.size.width) + " x " + std::to_string(e.size.height)));
        frame.delayMs = planned.delayMs;
        Outcome<> added = e.encoder->Add(frame);
        if (!added) return Finish(AnimationExportResult::Failure(added.error));
        ++e.next;
        // Encoding fills 95% of what was left at the attempt's start: from 0.5, half the frames
        // bring it to 0.7375. The remainder is for closing the file.
        SetProgress(e.progressAtStart +
                    (1.0f - e.progressAtStart) * 0.95f * static_cast<float>(e.next) / static_cast<float>(e.plan.size()));
        // Gives up as soon as the cap is passed, which spares encoding the rest. The next call to
        // Step opens the following attempt.
        if (e.encoder->BytesSoFar() > settings_.limits.maxBytes) {
            LogInfo("The animation passed its size cap after " + std::to_string(e.next) + " frames; it is made again smaller");
            e.running = false;
            ++e.attempt;
        }
        return;
    }
    EncodedAnimationResult encoded = e.encoder->Finish();
    e.encoder.reset();
    if (!encoded) return Finish(AnimationExportResult::Failure(encoded.error));
    // Closing the file can add bytes, so the finished size is checked as well.
    if (encoded.bytes.size() > settings_.limits.maxBytes) {
        LogInfo("The animation came to " + std::to_string(encoded.bytes.size()) +
                " bytes, over its cap; it is made again smaller");
        e.running = false;
        ++e.attempt;
        return;
    }
    // Cancel may have come while the encoder was finishing. Stepping again takes the cancelled
    // branch, so no file is written in that case.
    if (cancelled_) return Step(nullptr);
    AnimationExportResult out = AnimationExportResult::Success();
    out.format = settings_.format;
    out.width = e.size.width;
    out.height = e.size.height;
    out.frames = static_cast<int>(e.plan.size());
    // Sums the planned delays, so the final hold is included.
    for (const AnimationFramePlan& p : e.plan) out.durationMs += p.delayMs;
    out.attempts = static_cast<int>(e.attempt) + 1;
    out.bytes = std::move(encoded.bytes);
    if (settings_.writeTo) {
        WriteResult written = Storage::WriteFileAtomic(*settings_.writeTo, out.bytes);
        if (!written)
            return Finish(
                AnimationExportResult::Failure("the animation could not be written: " + written.error, written.errorCode));
    }
    Finish(std::move(out));
}

void AnimationExportJob::RunWorker() {
    const bool rendersItself = source_.FrameThreading() == AnimationFrameSource::Threading::AnyThread;
    CallLogged("The animation export", [&] {
        while (!encode_->done) {
            Encode& e = *encode_;
            // Opening an attempt, closing the file and handling a cancel need no frame, so they go
            // straight to Step. Otherwise a frame from the main thread has to arrive first.
            if (rendersItself || cancelled_ || !e.running || e.next >= e.plan.size()) {
                Step(nullptr);
                continue;
            }
            AnimationFrame frame;
            {
                std::unique_lock lock(handoff_->mutex);
                handoff_->wake.wait(lock, [&] { return cancelled_ || handoff_->sourceError || !handoff_->ready.empty(); });
                // Leaves the block, which releases the lock; the next round sees the flag and lets
                // Step finish as cancelled.
                if (cancelled_) continue;
                // Frames rendered before the source failed are still encoded. Only with the queue
                // empty is the error reported.
                if (handoff_->ready.empty()) {
                    std::string error = *handoff_->sourceError;
                    // Finish locks the same mutex, which is not recursive, so holding it here
                    // would deadlock.
                    lock.unlock();
                    Finish(AnimationExportResult::Failure(error));
                    continue;
                }
                frame = std::move(handoff_->ready.front());
                handoff_->ready.pop_front();
                handoff_->wake.notify_all();  // room for the main thread's next frame
            }
            Step(&frame);
            std::lock_guard lock(handoff_->mutex);
            handoff_->spare.push_back(std::move(frame));
        }
    });
    // Without a result Poll would report nothing for good and Wait would never return, so an
    // encode cut short by an exception still ends as a failure.
    if (!encode_->done) Finish(AnimationExportResult::Failure("the encode stopped on an exception"));
}

void AnimationExportJob::RenderForWorker() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(handoff_->mutex);
    while (!cancelled_ && handoff_->WantsFrame()) {
        // Copied under the lock, because the worker may replace the plan while the frame is being
        // rendered.
        const int generation = handoff_->generation;
        const AnimationFramePlan planned = handoff_->plan[handoff_->rendered];
        const AnimationSize size = handoff_->size;
        AnimationFrame frame;
        if (!handoff_->spare.empty()) {
            frame = std::move(handoff_->spare.back());
            handoff_->spare.pop_back();
        }
        // Rendering runs unlocked so that the worker can go on taking queued frames.
        lock.unlock();
        Outcome<> made = source_.Frame(planned.sourceIndex, size.width, size.height, frame);
        lock.lock();
        // The frame belongs to a plan that no longer exists; it is dropped without counting in
        // `rendered`, and the loop looks at the new plan.
        if (handoff_->generation != generation) continue;  // the worker began another encode meanwhile
        if (made) {
            handoff_->ready.push_back(std::move(frame));
            ++handoff_->rendered;
        } else {
            handoff_->sourceError = "frame " + std::to_string(planned.sourceIndex) + ": " + made.error;
        }
        handoff_->wake.notify_all();
        // Checked after a frame, so a call that finds one wanted renders at least one, however
        // slow it is.
        if (std::chrono::steady_clock::now() - start >= kThreadModeBudget) break;
    }
}

// Gives the result exactly once. An empty return means either that work goes on or that the result
// was already taken. The worker thread starts with the first call.
std::optional<AnimationExportResult> AnimationExportJob::Poll() {
    if (finished_) return std::nullopt;
    if (mode_ == Mode::Thread) {
        if (!started_) {
            started_ = true;
            worker_ = std::thread([this] { RunWorker(); });
        }
        if (source_.FrameThreading() == AnimationFrameSource::Threading::MainThread) RenderForWorker();
    } else {
        // The next step is taken only when one more like the last still fits in the budget.
        const auto start = std::chrono::steady_clock::now();
        const bool stepped = CallLogged("The animation export", [&] {
            for (auto stepStart = start;;) {
                Step(nullptr);
                const auto now = std::chrono::steady_clock::now();
                // The last step's time stands in for the next one's: with 6 ms spent and a last
                // step of 3 ms, another is taken only if the budget exceeds 9 ms. At least one
                // step runs per call.
                if (encode_->done || (now - start) + (now - stepStart) >= kSliceBudget) break;
                stepStart = now;
            }
        });
        if (!stepped && !encode_->done) Finish(AnimationExportResult::Failure("the encode stopped on an exception"));
    }
    std::optional<AnimationExportResult> result;
    {
        std::lock_guard lock(handoff_->mutex);
        if (!handoff_->finished) return std::nullopt;
        result = std::move(handoff_->finished);
        // Moving out of an optional leaves it engaged, so it has to be emptied explicitly.
        handoff_->finished.reset();
    }
    // Joined only after the lock is released: having published the result, the worker may still
    // need the mutex to return its last buffer.
    if (worker_.joinable()) worker_.join();
    finished_ = true;
    return result;
}

// Blocks until the export ends. With a source bound to the main thread it must be called there,
// since the frames are rendered inside Poll.
AnimationExportResult AnimationExportJob::Wait() {
    if (finished_) return AnimationExportResult::Failure("the export's result was already taken");
    const bool rendersHere = mode_ == Mode::Thread && source_.FrameThreading() == AnimationFrameSource::Threading::MainThread;
    for (;;) {
        if (std::optional<AnimationExportResult> result = Poll()) return std::move(*result);
        // No other thread does the work in this mode, so waiting would never end; the loop keeps
        // stepping.
        if (mode_ == Mode::Slices) continue;
        std::unique_lock lock(handoff_->mutex);
        // Waking for a wanted frame as well as for the result is essential: the worker may be
        // waiting for that frame, and both threads would sleep for good.
        handoff_->wake.wait(lock, [&] { return handoff_->finished || (rendersHere && !cancelled_ && handoff_->WantsFrame()); });
    }
}

}  // namespace platform
