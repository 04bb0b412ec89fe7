/*
 * Moves the right anchor of a fill rectangle with the progress of one export job and passes the
 * job's result on. Track takes the job and the callback, OnUpdate polls the job until a result
 * appears, then lets go of both before calling back. Cancel only asks the job to stop, so a
 * cancelled job's result takes the same path through OnUpdate.
 */
#include "platform/ui/progressbar.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/media/animation.h"
#include "platform/ui/button.h"

namespace platform {

void ProgressBar::Describe(Fields& f) {
    f.Field("fillRect", &ProgressBar::fillRect)
        .Field("cancelButton", &ProgressBar::cancelButton)
        .Field("onCancel", &ProgressBar::onCancel)
        .Method("Cancel", &ProgressBar::Cancel);
}

ProgressBar* ProgressBar::AddTo(SceneObject* parent) {
    SceneObject* made = Instantiate(kTemplate, parent);
    ProgressBar* bar = made ? made->GetComponent<ProgressBar>() : nullptr;
    if (made && !bar) LogError(std::string(kTemplate) + " has no ProgressBar");
    return bar;
}

ProgressBar::ProgressBar() = default;
ProgressBar::~ProgressBar() = default;

void ProgressBar::OnCreate() {
    if (SceneObject* button = cancelButton.Get())
        if (auto* b = button->GetComponent<Button>()) b->onClick.AddListener([this] { Cancel(); });
    SetProgress(0);
}

void ProgressBar::Track(std::unique_ptr<AnimationExportJob> job, ExportDone done) {
    job_ = std::move(job);  // a job followed before goes: its destructor cancels it
    done_ = std::move(done);
    SetProgress(0);
}

void ProgressBar::SetProgress(float fraction) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // shown_ starts at -1, outside the clamped range, so the first call gets past this test and
    // sets the anchor.
    if (fraction == shown_) return;
    shown_ = fraction;
    if (SceneObject* fill = fillRect.Get(); fill && fill->Rect()) fill->Rect()->anchorMax.x = fraction;
}

void ProgressBar::Cancel() {
    if (job_) job_->Cancel();
    onCancel.Invoke();
}

void ProgressBar::OnUpdate() {
    if (!job_) return;
    std::optional<AnimationExportResult> result = job_->Poll();
    // Read after the poll and before the job is dropped, so the frame that ends the job still
    // shows its last progress.
    SetProgress(job_->Progress());
    if (!result) return;
    job_.reset();
    // The callback may destroy this bar or follow another job: it is moved out first.
    ExportDone done = std::move(done_);
    if (done) done(*result);
}

void ProgressBar::OnDestroy() { job_.reset(); }

}  // namespace platform
