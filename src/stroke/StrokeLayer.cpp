/*
 * Keeps finished strokes and drips in an off-screen picture and draws that picture as one quad.
 * Settle and Freeze only queue shapes; Draw later adds the queue to the target, extends the cached
 * part of the live stroke, and then emits the quad. Because the blending is additive, each segment
 * must be drawn exactly once, either in the picture or by its own renderer, and cachedTo, the
 * hidden segments and the pending queues keep that account. The shapes are also kept after
 * drawing, so EnsureTarget can redraw the whole picture.
 */
#include "stroke/StrokeLayer.h"

#include <climits>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/log.h"

namespace huebloom {

using platform::CameraView;
using platform::DrawList;
using platform::LineRenderer;

static_assert(sizeof(SettledDrip) <= 56, "a settled drip must stay a few dozen bytes");

void StrokeLayer::Describe(platform::Fields& f) {
    f.Field("drawingCamera", &StrokeLayer::drawingCamera)
        .Enum("caching", &StrokeLayer::caching, {{"On", LayerCaching::On}, {"Off", LayerCaching::Off}});
}

// Drawn before every stroke: the picture is what the strokes add to.
void StrokeLayer::OnCreate() { sortingOrder = INT_MIN; }

// Nothing resets targetFailed_, not even Clear, so one failure turns caching off for the rest of
// this layer's life.
bool StrokeLayer::Active() const { return caching == LayerCaching::On && !targetFailed_ && drawingCamera; }

float StrokeLayer::PixelsPerUnit() const {
    const platform::Camera* cam = drawingCamera.Get();
    return cam ? cam->View().pixelsPerUnit : 1.0f;
}

bool StrokeLayer::CanSettle(const LineRenderer* line) const {
    if (!Active() || !line || !line->material || !line->useWorldSpace) return false;
    const platform::Material& m = *line->material;
    // Only lines that add to what is below them may be drawn into the picture out of their turn.
    return m.blend == platform::BlendMode::Additive && !m.MainTexture() && line->startColor == line->endColor;
}

void StrokeLayer::Settle(const SettledDrip& drip, const std::shared_ptr<platform::Material>& material) {
    SettledDrip d = drip;
    // Drips with the same material object share one entry, so each stores just a two-byte index.
    // The index passed in by the caller is overwritten, and entries must keep their places until
    // Clear empties both lists.
    size_t index = 0;
    while (index < materials_.size() && materials_[index] != material) ++index;
    if (index == materials_.size()) materials_.push_back(material);
    d.material = static_cast<uint16_t>(index);
    drips_.push_back(d);
    ++pendingDrips_;
}

void StrokeLayer::Track(LineRenderer* stroke) { live_ = {stroke, kChangingHead}; }

void StrokeLayer::Freeze(LineRenderer* stroke) {
    const bool wasLive = live_.renderer.Get() == stroke;
    // Carries over how much of the live stroke is already in the picture, so that Draw adds only
    // the missing ends. It must be read before live_ is reset.
    const int cachedTo = wasLive ? live_.cachedTo : kChangingHead;
    if (wasLive) live_ = {};
    if (!stroke) return;
    if (!CanSettle(stroke)) {
        // This stroke goes on drawing itself, so any segments hidden while it was live must show
        // again.
        stroke->SetHiddenSegments(0, 0);
        return;
    }
    frozen_.push_back(stroke);
    pendingFrozen_.push_back({stroke, cachedTo});
    stroke->SetEnabled(false);
}

void StrokeLayer::Clear() {
    drips_.clear();
    materials_.clear();
    frozen_.clear();
    pendingFrozen_.clear();
    // Must be zeroed along with drips_: Draw starts at the size minus this count, which would wrap
    // around on an empty list.
    pendingDrips_ = 0;
    live_ = {};
    needsRebuild_ = true;
}

bool StrokeLayer::SameView(const CameraView& a, const CameraView& b) const {
    // The clip is not compared, since TargetView drops it: a new clip alone does not change the
    // picture.
    return a.pixelRect == b.pixelRect && a.pixelsPerUnit == b.pixelsPerUnit && a.position == b.position && a.right == b.right &&
           a.up == b.up;
}

// The target holds the viewport at its own origin; the backend lays out targets as it lays out the
// window (top row first), so the lines get the same SDL coordinates in the target as on the screen
// and cover exactly the same pixels.
CameraView StrokeLayer::TargetView(const CameraView& view) const {
    CameraView v = view;
    v.pixelRect.x = 0;
    v.pixelRect.y = 0;
    v.clip.reset();
    return v;
}

bool StrokeLayer::EnsureTarget(const CameraView& view) {
    const int w = static_cast<int>(std::lround(view.pixelRect.width)), h = static_cast<int>(std::lround(view.pixelRect.height));
    const bool sized = target_ && target_->width() == w && target_->height() == h;
    if (sized && !needsRebuild_ && SameView(view, targetView_)) return true;
    if (!sized) target_ = std::make_unique<platform::RenderTarget>(w, h);
    platform::Color background = drawingCamera->backgroundColor;
    background.a = 1;
    if (!target_->Clear(background)) {
        platform::LogWarning("The stroke picture cannot be cached; every stroke is drawn every frame");
        target_.reset();
        return false;
    }
    // Stores the view as it is on screen, not the one moved to the origin, because the next
    // frame's view is compared with it.
    targetView_ = view;
    targetList_.Clear();
    DrawEverything(TargetView(view), targetList_);
    // DrawEverything has just drawn the waiting shapes too; left in the queues, they would be
    // added a second time and come out too bright.
    pendingDrips_ = 0;
    pendingFrozen_.clear();
    if (!targetList_.Batches().empty() && !target_->Draw(targetList_)) return false;
    ++rebuilds_;
    needsRebuild_ = false;
    return true;
}

void StrokeLayer::DrawDrip(const SettledDrip& d, const CameraView& view, DrawList& list) {
    scratch_.positions = {d.first, {d.tip.x, d.tip.y, d.first.z}};
    scratch_.SetWidth(d.startWidth, d.endWidth);
    scratch_.SetColors(d.color, d.color);
    scratch_.numCapVertices = d.caps;
    scratch_.material = materials_[d.material];
    scratch_.Draw(view, list);
}

void StrokeLayer::DrawFrozen(LineRenderer& stroke, const CameraView& view, DrawList& list) {
    stroke.DrawSegments(view, list, 0, stroke.positionCount() - 1, platform::LineCaps::Both);
}

void StrokeLayer::DrawLiveRun(LineRenderer& stroke, int from, int to, const CameraView& view, DrawList& list) {
    if (to > from) stroke.DrawSegments(view, list, from, to, platform::LineCaps::None);
}

void StrokeLayer::CacheLiveStroke(const CameraView& view, DrawList& list) {
    LineRenderer* r = live_.renderer.Get();
    // A stroke whose two end widths differ is not cached while it grows; it goes in whole once
    // frozen.
    if (!r || !r->Enabled() || !CanSettle(r) || r->startWidth != r->endWidth) return;
    // Segment i joins points i and i + 1 and its corners lean on points i - 1 and i + 2: segments
    // before n - 2 have every point they depend on.
    const int settled = r->positionCount() - 2;
    // With cachedTo at 3, the first run waits for 21 points: settled is then 19, and the 16
    // segments 3 to 18 are drawn. The next run waits for 37 points.
    if (settled - live_.cachedTo < kStrokeRun) return;
    DrawLiveRun(*r, live_.cachedTo, settled, view, list);
    live_.cachedTo = settled;
    // The renderer skips exactly the run now in the picture and still draws the head and the
    // growing tail itself.
    r->SetHiddenSegments(kChangingHead, live_.cachedTo - kChangingHead);
}

void StrokeLayer::DrawEverything(const CameraView& view, DrawList& list) {
    for (const auto& ref : frozen_)
        if (LineRenderer* r = ref.Get()) DrawFrozen(*r, view, list);
    // Only the cached run is drawn here, as the live renderer still shows the rest.
    if (LineRenderer* r = live_.renderer.Get()) DrawLiveRun(*r, kChangingHead, live_.cachedTo, view, list);
    for (const SettledDrip& d : drips_) DrawDrip(d, view, list);
}

void StrokeLayer::Draw(const CameraView& view, DrawList& list) {
    platform::Camera* cam = drawingCamera.Get();
    if (caching == LayerCaching::Off || !cam) return;
    // Other cameras get nothing from this layer, as the picture fits only the drawing camera's
    // view.
    if (!SameView(view, cam->View())) return;
    if (targetFailed_ || !EnsureTarget(view)) {
        if (!targetFailed_) {
            targetFailed_ = true;
            // On the first failure the live stroke takes back its hidden segments. Resetting
            // cachedTo makes its run empty, so DrawEverything does not draw it again. Strokes and
            // drips already handed over have no other way to show, so they are drawn here every
            // frame from now on.
            if (LineRenderer* r = live_.renderer.Get()) r->SetHiddenSegments(0, 0);
            live_.cachedTo = kChangingHead;
        }
        DrawEverything(view, list);
        return;
    }

    // What became final since the last frame goes into the picture, in one pass over the target.
    const CameraView tv = TargetView(view);
    targetList_.Clear();
    // The waiting drips are the last ones: with 100 drips and 4 pending, this draws 96 to 99.
    for (size_t i = drips_.size() - pendingDrips_; i < drips_.size(); ++i) DrawDrip(drips_[i], tv, targetList_);
    for (const PendingStroke& p : pendingFrozen_) {
        LineRenderer* r = p.renderer.Get();
        if (!r) continue;
        // The middle is already in the picture, so only the two ends are added, each with its own
        // cap. For 30 points and cachedTo 19, these are segments 0 to 2 and 19 to 28.
        if (p.cachedTo > kChangingHead) {
            r->DrawSegments(tv, targetList_, 0, kChangingHead, platform::LineCaps::Start);
            r->DrawSegments(tv, targetList_, p.cachedTo, r->positionCount() - 1, platform::LineCaps::End);
        } else {
            DrawFrozen(*r, tv, targetList_);
        }
        r->SetHiddenSegments(0, 0);
    }
    pendingDrips_ = 0;
    pendingFrozen_.clear();
    // Runs after any rebuild, which drew the live stroke only up to the old cachedTo, and before
    // the list is drawn, so the new run joins the same pass.
    CacheLiveStroke(tv, targetList_);
    if (!targetList_.Batches().empty()) target_->Draw(targetList_);

    const platform::Texture2D* picture = target_->AsTexture();
    if (!picture) return;
    const platform::Rect& r = view.pixelRect;
    const platform::Color32 white{255, 255, 255, 255};
    const platform::DrawVertex corners[4] = {{{r.x, r.y}, white, {0, 0}},
                                             {{r.x, r.y + r.height}, white, {0, 1}},
                                             {{r.x + r.width, r.y + r.height}, white, {1, 1}},
                                             {{r.x + r.width, r.y}, white, {1, 0}}};
    // Opaque works because the target was cleared to the camera's background at full alpha, so the
    // quad brings the background with it. The clip left out of the target view is applied here.
    list.AddQuad(picture, platform::BlendMode::Opaque, corners, view.clip);
}

}  // namespace huebloom
