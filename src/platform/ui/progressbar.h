// A bar that fills with the progress of a long piece of work, with a cancel button beside it, made
// to be dropped into any popup: its template (kTemplate) covers whatever rectangle it is put in.
// Given an animation export job it takes the job over: it polls the job every frame (the job's
// share of the frame's work happens there), shows its progress, cancels it from the button, and
// hands the result to the caller once; destroying the bar cancels a job still running. It knows
// nothing of what the work makes or where the result goes.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/events.h"
#include "platform/core/outcome.h"
#include "platform/core/scene.h"

namespace platform {

class Fields;
class AnimationExportJob;
struct AnimationExported;

class ProgressBar : public Component {
public:
    static constexpr const char* kTemplate = "scenes/Common/ProgressBar";

    Ref<SceneObject> fillRect;      // its right anchor follows the progress
    Ref<SceneObject> cancelButton;  // a Button; pressing it cancels
    EventList onCancel;             // heard when the user cancels

    static void Describe(Fields& f);
    // The template, placed in `parent` (covering it); nothing, with the error logged, when it
    // cannot be loaded.
    static ProgressBar* AddTo(SceneObject* parent);

    ProgressBar();
    ~ProgressBar() override;

    using ExportDone = std::function<void(const Outcome<AnimationExported>&)>;
    // Follows `job` until it ends, then calls `done` with its result (a cancelled job's too). A job
    // followed before is cancelled and dropped.
    void Track(std::unique_ptr<AnimationExportJob> job, ExportDone done);
    bool Tracking() const { return job_ != nullptr; }
    // Shows a fraction 0..1 of work the bar does not follow itself.
    void SetProgress(float fraction);
    float Shown() const { return shown_; }
    // What the cancel button does: cancels the job (its result still arrives) and tells onCancel.
    void Cancel();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AnimationExportJob> job_;
    ExportDone done_;
    float shown_ = -1;
};

}  // namespace platform
