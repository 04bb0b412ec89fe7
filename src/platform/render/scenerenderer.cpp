#include "platform/render/scenerenderer.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "platform/services/ads.h"
#include "platform/render/camera.h"
#include "platform/core/framehooks.h"
#include "platform/render/linerenderer.h"
#include "platform/render/renderer.h"
#include "platform/core/runtime.h"
#include "platform/render/screen.h"

namespace platform {
namespace {

struct Entry {
    Renderer* renderer;
    int sortingOrder;
};

struct Frame {
    DrawList list;
    std::vector<ClearCommand> clears;
    FrameStats stats;
};

Frame& Last() {
    static Frame f;
    return f;
}

// The frame drawn last, kept to compare the next one with while the loop may skip repeats.
struct Drawn {
    bool tracking = false;
    bool valid = false;
    SceneRenderer::RepeatedFrame whenRepeated = SceneRenderer::RepeatedFrame::Draw;
    bool skipped = false;
    DrawList list;
    std::vector<ClearCommand> clears;
};

Drawn& LastDrawn() {
    static Drawn d;
    return d;
}

bool SameBatches(const std::vector<DrawBatch>& a, const std::vector<DrawBatch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].texture != b[i].texture || a[i].blend != b[i].blend || a[i].clip != b[i].clip ||
            a[i].firstIndex != b[i].firstIndex || a[i].indexCount != b[i].indexCount)
            return false;
    return true;
}

bool SameFrame(const DrawList& list, const std::vector<ClearCommand>& clears, const Drawn& d) {
    static_assert(sizeof(DrawVertex) == 20, "vertices are compared byte by byte: no padding");
    const auto& va = list.Vertices();
    const auto& vb = d.list.Vertices();
    if (va.size() != vb.size() || list.Indices() != d.list.Indices() || !SameBatches(list.Batches(), d.list.Batches()))
        return false;
    if (!va.empty() && std::memcmp(va.data(), vb.data(), va.size() * sizeof(DrawVertex)) != 0) return false;
    if (clears.size() != d.clears.size()) return false;
    for (size_t i = 0; i < clears.size(); ++i)
        if (clears[i].beforeBatch != d.clears[i].beforeBatch || clears[i].rect != d.clears[i].rect ||
            clears[i].color != d.clears[i].color)
            return false;
    return true;
}

// A stable insertion sort for the few cameras and layers of a frame: std::stable_sort would take a
// scratch buffer from the heap on every frame.
template <class T, class Less>
void StableSortFew(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i)
        for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
}

// Walks the hierarchy depth-first (the order objects are listed and drawn in), collecting the
// enabled cameras and renderers of active objects.
void Collect(SceneObject* o, std::vector<Camera*>& cameras, std::vector<Entry>& renderers) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) return;
    for (const auto& c : o->Components()) {
        if (!c->Enabled()) continue;
        Component* raw = c.get();
        // Polylines come by the thousand (strokes and their drips): an exact type match is far
        // cheaper than a cast through the hierarchy.
        if (typeid(*raw) == typeid(LineRenderer)) {
            auto* r = static_cast<LineRenderer*>(raw);
            renderers.push_back({r, r->sortingOrder});
        } else if (auto* r = dynamic_cast<Renderer*>(raw)) {
            renderers.push_back({r, r->sortingOrder});
        } else if (auto* cam = dynamic_cast<Camera*>(raw)) cameras.push_back(cam);
    }
    const int n = o->ChildCount();
    for (int i = 0; i < n; ++i) Collect(o->Child(i), cameras, renderers);
}

}  // namespace

FrameStats SceneRenderer::BuildFrame(DrawList& list, std::vector<ClearCommand>& clears) {
    list.Clear();
    clears.clear();
    FrameStats stats;

    static std::vector<Camera*> cameras;
    static std::vector<Entry> renderers;
    cameras.clear();
    renderers.clear();
    if (SceneRuntime* rt = SceneRuntime::TryCurrent())
        for (SceneObject* root : rt->Roots()) Collect(root, cameras, renderers);

    StableSortFew(cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Collected in hierarchy order, so a stable sort by sorting order gives both keys; scenes are
    // usually sorted already (strokes get rising orders), which costs one pass.
    auto bySortingOrder = [](const Entry& a, const Entry& b) { return a.sortingOrder < b.sortingOrder; };
    if (!std::is_sorted(renderers.begin(), renderers.end(), bySortingOrder))
        std::stable_sort(renderers.begin(), renderers.end(), bySortingOrder);

    static std::vector<LayerDrawer*> drawers;
    drawers.assign(LayerDrawers().begin(), LayerDrawers().end());
    StableSortFew(drawers, [](const LayerDrawer* a, const LayerDrawer* b) { return a->SortingOrder() < b->SortingOrder(); });

    for (Camera* cam : cameras) {
        ++stats.cameras;
        CameraView view = cam->View();
        if (view.pixelRect.width <= 0 || view.pixelRect.height <= 0) continue;
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            // Nothing drawn before the clear may merge with what follows it.
            list.BreakBatch();
            Color bg = cam->backgroundColor;
            bg.a = 1;
            clears.push_back({list.Batches().size(), view.pixelRect, Color32::From(bg)});
        }
        for (const Entry& e : renderers) {
            int layer = e.renderer->Owner()->layer;
            if (layer < 0 || layer > 31 || !(cam->cullingMask & (1u << layer))) continue;
            ++stats.renderers;
            e.renderer->Draw(view, list);
        }
        for (LayerDrawer* d : drawers)
            if (d->TargetCamera() == cam) d->Draw(list);
    }
    for (LayerDrawer* d : drawers)
        if (!d->TargetCamera()) d->Draw(list);
    DrawHouseBanner(list);

    stats.batches = list.Batches().size();
    stats.triangles = list.TriangleCount();
    stats.vertices = list.Vertices().size();
    stats.clears = clears.size();
    return stats;
}

// The development ad backend's placeholder: a plain strip over everything at the bottom of the
// screen, so the painting screens' re-layout around a banner can be seen without an ad network.
void SceneRenderer::DrawHouseBanner(DrawList& list) {
    if (!Ads::HouseBannerVisible()) return;
    const Rect r = Ads::HouseBanner(Screen::width(), Screen::height());
    // Ads gives y growing downwards; the draw list's origin is the bottom-left.
    const float bottom = static_cast<float>(Screen::height()) - (r.y + r.height);
    auto strip = [&](float y0, float y1, Color32 c) {
        const DrawVertex q[4] = {
            {{r.x, y0}, c, {0, 0}}, {{r.x, y1}, c, {0, 1}}, {{r.x + r.width, y1}, c, {1, 1}}, {{r.x + r.width, y0}, c, {1, 0}}};
        list.AddQuad(nullptr, BlendMode::Opaque, q);
    };
    strip(bottom, bottom + r.height, Color32{233, 228, 245, 255});
    strip(bottom + r.height - 3, bottom + r.height, Color32{184, 174, 214, 255});
}

const DrawList& SceneRenderer::LastFrame() { return Last().list; }
const FrameStats& SceneRenderer::LastFrameStats() { return Last().stats; }

void SceneRenderer::PlanFrame(RepeatedFrame whenRepeated) {
    Drawn& d = LastDrawn();
    d.tracking = true;
    d.whenRepeated = whenRepeated;
}

bool SceneRenderer::LastFrameSkipped() { return LastDrawn().skipped; }

void SceneRenderer::DrawFrameNow() {
    Frame& f = Last();
    f.stats = BuildFrame(f.list, f.clears);
    Drawn& drawn = LastDrawn();
    drawn.skipped =
        drawn.tracking && drawn.valid && drawn.whenRepeated == RepeatedFrame::Skip && SameFrame(f.list, f.clears, drawn);
    drawn.whenRepeated = RepeatedFrame::Draw;  // asked for again each frame
    if (drawn.skipped) return;
    if (drawn.tracking) {
        drawn.list = f.list;
        drawn.clears = f.clears;
        drawn.valid = true;
    }
    sdl::DrawFrame(f.list, f.clears);
    sdl::ServeScreenshotRequests();
}

void InstallRenderer() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    AddFrameHook(FramePhase::Draw, "render", [] { SceneRenderer::DrawFrameNow(); });
    AddFrameHook(FramePhase::Shutdown, "render", [] {
        sdl::FailScreenshotRequests();
        sdl::ReleaseAllTextures();
        // The last frame's list points at textures that may go away with the scene.
        Last().list.Clear();
        Last().clears.clear();
        LastDrawn() = Drawn{};
    });
}

}  // namespace platform
