// Turns a sequence of pictures (a replay, step by step) into an animated WebP or GIF that fits the
// limits of a share: a few hundred pixels on the long side, a bounded length with the finished
// picture held at the end, and a cap on the bytes. The frames come from a source that renders each
// one on request; the job plans which of them to show for how long, and encodes off the frame: on a
// worker thread where there are threads (the source still renders on the main thread, a frame or so
// at a time, unless it says it may render anywhere), else in short slices between frames. An
// encode that ends over the byte cap is made again smaller instead of failing. It draws and shows
// nothing; the bytes go back to the caller, or into a file written atomically.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "platform/core/outcome.h"
#include "platform/media/animationencoder.h"

namespace platform {

struct AnimationLimits {
    int longSide = 480;          // the frames' long side at most (a smaller source is not enlarged)
    int maxMs = 15000;           // the whole animation, the last frame's hold included
    size_t maxBytes = 8u << 20;  // the file at most
    int holdLastMs = 2000;       // how long the finished picture stays before the loop starts again
};

// The pictures of an animation, rendered on request. Frames are asked for in increasing index
// order within one encode (an encode made again smaller starts from the first again).
struct AnimationFrameSource {
    virtual ~AnimationFrameSource() = default;
    virtual int FrameCount() const = 0;
    // The size frames have at their own scale; the job asks for them at this size or smaller, with
    // the same shape.
    virtual int NativeWidth() const = 0;
    virtual int NativeHeight() const = 0;
    // How long frame `index` would naturally be shown before the next one.
    virtual int FrameDelayMs(int index) const = 0;
    // Renders frame `index` at width × height into `out` (its delay is the job's to set). A failure
    // ends the export with the message.
    virtual Outcome<> Frame(int index, int width, int height, AnimationFrame& out) = 0;
    // Where Frame may be called: on the main thread only (the job then asks for frames from Poll),
    // or on the job's worker too.
    enum class Threading { MainThread, AnyThread };
    virtual Threading FrameThreading() const { return Threading::MainThread; }
};

// One frame of the animation: which source frame, shown for how long.
struct AnimationFramePlan {
    int sourceIndex = 0;
    int delayMs = 0;
};

/* Which source frames to show for how long. The frames keep their own timing while the whole,
   with the last frame held for holdLastMs, fits in maxMs; a longer sequence has its timeline
   shrunk evenly to fit. Frames that would then be shown for less than minDelayMs are merged into
   the one after them (for a picture being built up, the later frame already holds the earlier
   one's work), so a long sequence is thinned evenly. Times are whole multiples of 10 ms (GIF's
   unit), cumulated before rounding so no drift builds up; the last frame always ends the plan and
   holds for holdLastMs. An empty source gives an empty plan. */
std::vector<AnimationFramePlan> PlanAnimationFrames(std::span<const int> sourceDelaysMs, const AnimationLimits& limits,
                                                    int minDelayMs = 20);

// The frames' size for a source of nativeWidth × nativeHeight: the long side at most `longSide`,
// the shape kept, never enlarged, at least 1 × 1.
struct AnimationSize {
    int width = 0;
    int height = 0;
};
AnimationSize FitAnimationSize(int nativeWidth, int nativeHeight, int longSide);

struct AnimationExported {
    std::vector<uint8_t> bytes;  // the file (also when it was written to a path)
    AnimationFormat format = AnimationFormat::WebP;
    int width = 0;
    int height = 0;
    int frames = 0;      // planned; libwebp shows two identical neighbours as one longer frame
    int durationMs = 0;  // the last frame's hold included
    int attempts = 0;    // encodes made: more than one when the first passed the byte cap
    bool cancelled = false;
};
using AnimationExportResult = Outcome<AnimationExported>;

struct AnimationExportSettings {
    AnimationFormat format = AnimationFormat::WebP;
    AnimationLimits limits;
    AnimationQuality quality;  // the first encode's; later ones step down from it
    // Also written there when given (Storage::WriteFileAtomic: relative paths are under the data
    // folder); nothing is written for a failed or cancelled export.
    std::optional<std::filesystem::path> writeTo;
};

class AnimationExportJob {
public:
    // Where the encode runs: on a worker thread, or in slices from Poll; the build without threads
    // (the browser's) has only the slices.
    enum class Mode { Thread, Slices };
    static constexpr Mode kDefaultMode = HUEBLOOM_THREADS ? Mode::Thread : Mode::Slices;
    // How long one Poll may work on the main thread: rendering frames for the worker, or a slice
    // of the encode itself. At least one step is taken whenever one is due.
    static constexpr std::chrono::microseconds kThreadModeBudget{2000};
    static constexpr std::chrono::microseconds kSliceBudget{3000};

    // The source must outlive the job. Nothing happens before the first Poll.
    AnimationExportJob(AnimationFrameSource& source, AnimationExportSettings settings, Mode mode = kDefaultMode);
    // The same, keeping the source alive as long as the job (a job handed to a progress bar, which
    // may outlive whoever made the source).
    AnimationExportJob(std::shared_ptr<AnimationFrameSource> source, AnimationExportSettings settings, Mode mode = kDefaultMode);
    ~AnimationExportJob();  // cancels and waits for the worker
    AnimationExportJob(const AnimationExportJob&) = delete;
    AnimationExportJob& operator=(const AnimationExportJob&) = delete;

    // Called once a frame on the main thread: does its share of the work, and gives the result
    // once, when the job has ended (done, failed or cancelled). Nothing while it runs, and after the
    // result was taken.
    std::optional<AnimationExportResult> Poll();
    // Runs the job to its end on the calling thread (the main thread: it renders what the worker
    // asks for meanwhile) and gives the result; for quitting with an export under way, and tests.
    AnimationExportResult Wait();
    // 0..1, from any thread; it never goes back, also while an encode is made again smaller.
    float Progress() const { return progress_.load(std::memory_order_relaxed); }
    // Stops the job soon (at most one frame's encode later); Poll then gives a failure marked
    // cancelled, and nothing is written.
    void Cancel();
    bool Finished() const { return finished_; }

    // The encodes the job tries in turn while the file is over the cap: lower quality, then fewer
    // frames, then smaller frames. The first is `quality` at full size.
    struct Attempt {
        AnimationQuality quality;
        int minDelayMs = 20;
        float scale = 1.0f;
    };
    static std::vector<Attempt> Attempts(const AnimationQuality& first);

private:
    struct Encode;
    struct Handoff;
    // One step of the encode on whatever thread runs it: starts an attempt, encodes one frame, or
    // finishes an attempt. `frame` is the frame asked for, or nothing where the step renders itself.
    void Step(AnimationFrame* frame);
    void RunWorker();
    void Finish(AnimationExportResult result);
    // In Thread mode with a main-thread source: renders the frames the worker asked for.
    void RenderForWorker();
    void SetProgress(float value);

    std::shared_ptr<AnimationFrameSource> ownedSource_;
    AnimationFrameSource& source_;
    const AnimationExportSettings settings_;
    const Mode mode_;
    std::unique_ptr<Encode> encode_;
    std::unique_ptr<Handoff> handoff_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
    bool finished_ = false;
    std::thread worker_;
};

}  // namespace platform
