#include "platform/ui/uilayer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/layout.h"
#include "platform/render/screen.h"
#include "platform/ui/contentsizefitter.h"
#include "platform/ui/horizontallayoutgroup.h"
#include "platform/ui/rectmask.h"
#include "platform/ui/uilayout.h"

namespace platform {
namespace {

// Plain pointers in the order the layers were enabled. The list owns nothing, so a layer has to
// remove itself before it goes away.
std::vector<UiLayer*>& EnabledList() {
    static std::vector<UiLayer*> layers;
    return layers;
}

Rect Bounds(const std::array<Vector2, 4>& p) {
    float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give zero width or height and never a negative one: x 0 to 10 with
// 20 to 30 gives x 20, width 0. Draw skips elements with such a clip.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Edges that merely touch do not count: 0 to 10 and 10 to 20 do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// SDL's software renderer looks at consecutive triangles that share two vertex indices and, after a
// weak test, copies them as one upright rectangle. That is much faster for real rectangles, and
// wrong for anything else (a radial fill's fan, a frame's trapezoids). So a mesh is handed over
// indexed only when it is made of upright quads as MeshBuilder::AddQuad lays them out (with the
// texture the right way up); any other mesh gets three vertices of its own per triangle.
bool IsUprightQuads(const std::vector<DrawVertex>& v, const std::vector<uint32_t>& idx) {
    if (idx.size() % 6 != 0) return false;
    for (size_t i = 0; i < idx.size(); i += 6) {
        const uint32_t o = idx[i];
        if (idx[i + 1] != o + 1 || idx[i + 2] != o + 3 || idx[i + 3] != o + 1 || idx[i + 4] != o + 2 || idx[i + 5] != o + 3)
            return false;
        if (o + 3 >= v.size()) return false;
        const DrawVertex &bl = v[o], &tl = v[o + 1], &tr = v[o + 2], &br = v[o + 3];
        if (bl.position.x != tl.position.x || tr.position.x != br.position.x || tl.position.y != tr.position.y ||
            bl.position.y != br.position.y)
            return false;
        if (!(tr.position.x > bl.position.x && tr.position.y > bl.position.y)) return false;
        if (bl.uv.x != tl.uv.x || tr.uv.x != br.uv.x || tl.uv.y != tr.uv.y || bl.uv.y != br.uv.y) return false;
        if (!(tr.uv.x >= bl.uv.x && tr.uv.y >= bl.uv.y)) return false;
    }
    return true;
}

Color32 Multiply(Color32 c, const Color& tint) {
    auto ch = [](uint8_t v, float t) { return Color32::ToByte(v / 255.0f * t); };
    return {ch(c.r, tint.r), ch(c.g, tint.g), ch(c.b, tint.b), ch(c.a, tint.a)};
}

}  // namespace

void UiLayer::Describe(Fields& f) {
    f.Enum("renderMode", &UiLayer::renderMode, {{"Overlay", UiRenderMode::Overlay}, {"Camera", UiRenderMode::Camera}})
        .Field("planeDistance", &UiLayer::planeDistance)
        .Field("sortingOrder", &UiLayer::sortingOrder)
        .Enum("scaleMode", &UiLayer::scaleMode,
              {{"ConstantPixelSize", UiScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", UiScaleMode::ScaleWithScreenSize}})
        .Field("scaleFactor", &UiLayer::scaleFactor)
        .Field("referenceResolution", &UiLayer::referenceResolution)
        .Field("matchWidthOrHeight", &UiLayer::matchWidthOrHeight)
        .Field("pointerInput", &UiLayer::pointerInput);
    DescribeCamera(f);
}

void UiLayer::OnCreate() {
    if (!Owner()->Rect()) Owner()->AddRect();
}

void UiLayer::OnEnable() {
    auto& e = EnabledList();
    // A layer must be listed once only, or it would be laid out twice a frame.
    if (std::find(e.begin(), e.end(), this) == e.end()) e.push_back(this);
    RegisterLayerDrawer(this);
    registered_ = true;
}

void UiLayer::OnDisable() {
    auto& e = EnabledList();
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    if (registered_) UnregisterLayerDrawer(this);
    // The flag keeps the destructor from unregistering a second time.
    registered_ = false;
    elements_.clear();
}

UiLayer::~UiLayer() {
    // A layer destroyed without OnDisable (a runtime torn down abruptly) must not stay registered.
    auto& e = EnabledList();
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    if (registered_) UnregisterLayerDrawer(this);
}

// Blends the width and height ratios as logarithms, so doubling one and halving the other cancel
// out. For a reference of 1280 by 720 and a screen of 2560 by 720 the logs are 1 and 0: match 0
// gives 2, match 1 gives 1, and 0.5 gives about 1.41. If the screen or the reference has no size,
// scaleFactor is used as it stands.
float UiLayer::EffectiveScaleFactor() const {
    float s = scaleFactor;
    if (scaleMode == UiScaleMode::ScaleWithScreenSize) {
        const Vector2 px = PixelSize();
        if (referenceResolution.x > 0 && referenceResolution.y > 0 && px.x > 0 && px.y > 0) {
            const float logWidth = std::log2(px.x / referenceResolution.x);
            const float logHeight = std::log2(px.y / referenceResolution.y);
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            s = std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
        }
    }
    // Zero, negative, infinite and not-a-number all become 1, because DriveRoot divides by the
    // result.
    return (s > 0 && std::isfinite(s)) ? s : 1.0f;
}

bool UiLayer::IsRootLayer() const {
    for (const SceneObject* p = Owner() ? Owner()->Parent() : nullptr; p; p = p->Parent())
        if (const UiLayer* l = p->GetComponent<UiLayer>(); l && l->Enabled()) return false;
    return true;
}

// Sizes the root in canvas units and returns its rectangle around a centred pivot. With 2560 by
// 1440 pixels at scale 2 the size is 1280 by 720 and the rectangle starts at -640, -360. The
// root's anchors, pivot and size are overwritten at each layout, so values set elsewhere do not
// last.
Rect UiLayer::DriveRoot() {
    SceneObject* root = Owner();
    UiRect& r = root->Rect() ? *root->Rect() : root->AddRect();
    const float s = EffectiveScaleFactor();
    const Vector2 px = PixelSize();
    const Vector2 size = px / s;
    r.anchorMin = r.anchorMax = Vector2(0, 0);
    r.pivot = Vector2(0.5f, 0.5f);
    r.sizeDelta = size;
    PlaceRoot(s, px);
    // Read after PlaceRoot, so the rectangle records the position the transform has at that point.
    r.anchoredPosition = Vector2(root->transform.localPosition);
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

void UiLayer::LayoutTree() {
    // Cleared before the root check, so a layer that has become nested keeps no old elements to
    // draw.
    elements_.clear();
    if (!IsRootLayer()) return;
    const Rect rootRect = DriveRoot();
    // Depth-first in child order: the order elements are drawn in, later ones on top.
    struct Walker {
        UiLayer& layer;
        // The clip is passed by value: a mask narrows it for its own descendants and leaves its
        // siblings alone.
        void Walk(SceneObject* o, const Rect& rect, const glm::mat4& world, std::optional<Rect> clip) {
            const auto local = UiLayout::Corners(rect);
            std::array<Vector2, 4> onScreen;
            for (int i = 0; i < 4; ++i) onScreen[i] = layer.WorldToScreen(Vector3(world * glm::vec4(local[i], 1)));
            // Graphics are recorded before the mask below is applied, so an object's own graphics
            // are clipped by the masks above it and not by its own.
            for (const auto& c : o->Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->IsActiveAndEnabled()) layer.elements_.push_back({g, world, rect, onScreen, clip});
            }
            if (auto* mask = o->GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
                const Rect b = mask->screenRect ? *mask->screenRect : Bounds(onScreen);
                // Nested masks can only narrow the clip.
                clip = clip ? Intersect(*clip, b) : b;
            }
            // Arranged before the loop places the children, so that the placing uses what the
            // group has just set.
            if (auto* group = o->GetComponent<HorizontalLayoutGroup>(); group && group->IsActiveAndEnabled())
                group->Arrange(rect);
            for (int i = 0; i < o->ChildCount(); ++i) {
                SceneObject* child = o->Child(i);
                // Skips the whole subtree, not just this object.
                if (!child->ActiveSelf() || child->IsDestroying()) continue;
                // The fitter runs before Place, which works from the child's size, and LocalMatrix
                // is read only after both.
                if (auto* fit = child->GetComponent<ContentSizeFitter>(); fit && fit->IsActiveAndEnabled()) fit->Fit(rect);
                const Rect cr = UiLayout::Place(child, rect);
                Walk(child, cr, world * child->transform.LocalMatrix(), clip);
            }
        }
    };
    Walker{*this}.Walk(Owner(), rootRect, RootWorld(), std::nullopt);
}

void UiLayer::Draw(DrawList& list) {
    if (!IsRootLayer() || !IsActiveAndEnabled()) return;
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (const Element& e : elements_) {
        Graphic* g = e.graphic.Get();
        if (!g || !g->IsActiveAndEnabled()) continue;
        if (e.clip && (e.clip->width <= 0 || e.clip->height <= 0)) continue;
        const MeshBuilder& mesh = g->UpdateMesh(e.rect);
        const auto& verts = mesh.Vertices();
        if (verts.empty() || mesh.Indices().empty()) continue;
        const Color tint = g->material ? g->Tint() * g->material->color : g->Tint();
        if (tint.a <= 0) continue;
        const BlendMode blend = g->material ? g->material->blend : BlendMode::Alpha;
        const bool tinted = !(tint == Color::White());
        scratch_.resize(verts.size());
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool anyAlpha = false;
        for (size_t i = 0; i < verts.size(); ++i) {
            const UiVertex& v = verts[i];
            const Vector2 p = WorldToScreen(Vector3(e.world * glm::vec4(v.position, 1)));
            scratch_[i] = {p, tinted ? Multiply(v.color, tint) : v.color, v.uv};
            anyAlpha = anyAlpha || scratch_[i].color.a != 0;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // A clear colour on every corner (a touch area such as the splash screen's whole drawing
        // area) leaves every pixel as it was when blended or added, yet the software renderer still
        // blends each of them: a full-screen one cost more than the rest of the frame.
        if (!anyAlpha && (blend == BlendMode::Alpha || blend == BlendMode::Additive)) continue;
        // Nothing of it can show: off the screen or outside its clip. (A mesh may reach beyond its
        // rectangle, so its own vertices decide.)
        const Rect meshBounds{x0, y0, x1 - x0, y1 - y0};
        if (!Overlaps(meshBounds, e.clip ? *e.clip : screen)) continue;
        const auto& indices = mesh.Indices();
        if (IsUprightQuads(scratch_, indices)) {
            list.Add(g->MainTexture(), blend, scratch_, indices, e.clip);
            continue;
        }
        unshared_.clear();
        unsharedIndices_.clear();
        for (uint32_t i : indices) {
            if (i >= scratch_.size()) continue;
            unsharedIndices_.push_back(static_cast<uint32_t>(unshared_.size()));
            unshared_.push_back(scratch_[i]);
        }
        unsharedIndices_.resize(unsharedIndices_.size() / 3 * 3);
        list.Add(g->MainTexture(), blend, unshared_, unsharedIndices_, e.clip);
    }
}

// Carries the screen ray into the object's own space and meets it with the plane z = 0, where its
// rectangle lies. The point may be outside that rectangle, so the caller has to test it.
std::optional<Vector2> UiLayer::ScreenToLocal(const SceneObject* object, Vector2 screen) const {
    if (!object) return std::nullopt;
    Vector3 origin, direction;
    ScreenRay(screen, origin, direction);
    // An object scaled to nothing on an axis covers no area: no point of the screen is on it.
    const glm::mat4 world = object->transform.WorldMatrix();
    if (std::abs(glm::determinant(world)) < 1e-12f) return std::nullopt;
    const glm::mat4 inv = glm::inverse(world);
    const Vector3 o(inv * glm::vec4(origin, 1));
    // A direction takes w = 0, so the object's position does not shift it.
    const Vector3 d(inv * glm::vec4(direction, 0));
    // The ray runs along the plane and has no single meeting point.
    if (std::abs(d.z) < 1e-9f) return std::nullopt;
    const float t = -o.z / d.z;
    return Vector2(o + d * t);
}

std::vector<UiLayer*> UiLayer::RootLayers() {
    std::vector<UiLayer*> out;
    for (UiLayer* l : EnabledList())
        if (l->IsRootLayer()) out.push_back(l);
    return out;
}

const std::vector<UiLayer*>& UiLayer::EnabledLayers() { return EnabledList(); }

// Keeps climbing after the first match, so the outermost active layer wins: for an object in a
// layer nested in another, it is the outer one, whose elements_ holds the object's graphics. The
// object itself is looked at too, and null gives null.
UiLayer* UiLayer::Of(const SceneObject* object) {
    UiLayer* found = nullptr;
    for (const SceneObject* o = object; o; o = o->Parent())
        if (UiLayer* l = o->GetComponent<UiLayer>(); l && l->IsActiveAndEnabled()) found = l;
    return found;
}

void UiLayer::LayoutAll() {
    // Kept between frames so that laying out allocates nothing; a copy, as layout may enable layers.
    static std::vector<UiLayer*> roots;
    roots.clear();
    for (UiLayer* l : EnabledList())
        if (l->IsRootLayer()) roots.push_back(l);
    // A layer enabled during this loop waits for the next call.
    for (UiLayer* l : roots) l->LayoutTree();
    UiLayout::ForgetDestroyed();
}

}  // namespace platform
