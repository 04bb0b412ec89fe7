// The Splash screen's cached picture: a render target the size of the drawing camera's viewport that
// holds every stroke and drip that can no longer change, drawn once, and is itself drawn (as one
// opaque quad, before every stroke) instead of them. Strokes glow additively, so what is drawn over
// the cached picture adds up to the same pixels as drawing everything every frame. It keeps the
// finished shapes (the strokes' renderers, a few dozen bytes per settled drip) so that the picture
// can be drawn again when the viewport changes. With a material that does not add, a textured one,
// or no renderer to draw into, nothing is cached and every line draws itself as usual.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/linerenderer.h"
#include "platform/render/renderer.h"
#include "platform/render/rendertarget.h"

namespace platform {
class Fields;
}

namespace huebloom {

// A drip at the end of its slide: all the layer needs to draw it again.
struct SettledDrip {
    platform::Vector3 first{0, 0, 0};
    platform::Vector2 tip{0, 0};  // the lower end; its depth is the top's
    float startWidth = 0;
    float endWidth = 0;
    platform::Color color;
    int32_t sortingOrder = 0;
    uint16_t material = 0;  // index into the layer's materials
    uint8_t caps = 0;
};

enum class LayerCaching { On, Off };

class StrokeLayer : public platform::Renderer {
public:
    // The live stroke's segments are drawn into the picture in runs of this many, so that the
    // target is not switched to every frame.
    static constexpr int kStrokeRun = 16;
    // The first segments of a stroke change when it ends (its second vertex moves beside the
    // first), and the newest ones as it grows: neither is cached before the stroke is finished.
    static constexpr int kChangingHead = 3;

    platform::Ref<platform::Camera> drawingCamera;
    LayerCaching caching = LayerCaching::On;

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void Draw(const platform::CameraView& view, platform::DrawList& list) override;

    float PixelsPerUnit() const;
    // Whether a line drawn with this renderer's material may go into the picture.
    bool CanSettle(const platform::LineRenderer* line) const;
    // A drip that will not change again.
    void Settle(const SettledDrip& drip, const std::shared_ptr<platform::Material>& material);
    // The stroke being drawn: its settled middle goes into the picture as it grows.
    void Track(platform::LineRenderer* stroke);
    // A stroke that will not change again (ended or abandoned).
    void Freeze(platform::LineRenderer* stroke);
    // Forgets every stroke and drip; the picture shows the background again.
    void Clear();

    size_t SettledDripCount() const { return drips_.size(); }
    size_t FrozenStrokeCount() const { return frozen_.size(); }
    // Times the whole picture was drawn again (a new viewport).
    int RebuildCount() const { return rebuilds_; }

private:
    struct PendingStroke {
        platform::Ref<platform::LineRenderer> renderer;
        int cachedTo = kChangingHead;
    };
    struct LiveStroke {
        platform::Ref<platform::LineRenderer> renderer;
        int cachedTo = kChangingHead;  // segments [kChangingHead, cachedTo) are in the picture
    };

    bool Active() const;
    bool SameView(const platform::CameraView& a, const platform::CameraView& b) const;
    platform::CameraView TargetView(const platform::CameraView& view) const;
    bool EnsureTarget(const platform::CameraView& view);
    void DrawDrip(const SettledDrip& drip, const platform::CameraView& view, platform::DrawList& list);
    void DrawFrozen(platform::LineRenderer& stroke, const platform::CameraView& view, platform::DrawList& list);
    void DrawLiveRun(platform::LineRenderer& stroke, int from, int to, const platform::CameraView& view,
                     platform::DrawList& list);
    void CacheLiveStroke(const platform::CameraView& view, platform::DrawList& list);
    void DrawEverything(const platform::CameraView& view, platform::DrawList& list);

    std::unique_ptr<platform::RenderTarget> target_;
    platform::CameraView targetView_;
    bool targetFailed_ = false;
    bool needsRebuild_ = false;
    int rebuilds_ = 0;

    std::deque<SettledDrip> drips_;
    std::vector<std::shared_ptr<platform::Material>> materials_;
    std::vector<platform::Ref<platform::LineRenderer>> frozen_;
    LiveStroke live_;
    // What is waiting to go into the picture at the next draw.
    size_t pendingDrips_ = 0;  // the last ones of drips_
    std::vector<PendingStroke> pendingFrozen_;
    platform::LineRenderer scratch_;  // draws settled drips
    platform::DrawList targetList_;
};

}  // namespace huebloom
