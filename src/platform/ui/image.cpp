#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/ui/uilayout.h"

namespace platform {
namespace {

// Canvas units per texel: a sprite of 100 texels per unit shows one texel per canvas unit.
float UnitsPerTexel(const Sprite& s) { return s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f; }

}  // namespace

void Image::Describe(Fields& f) {
    f.Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("material", &Image::material)
        .Enum("imageType", &Image::type,
              {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}})
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("coverAspect", &Image::coverAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Enum("fillMethod", &Image::fillMethod,
              {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}})
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Method("SetNativeSize", &Image::SetNativeSize)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float f) {
    fillAmount = std::clamp(f, 0.0f, 1.0f);
    SetDirty();
}

void Image::SetNativeSize() {
    UiRect* r = Owner() ? Owner()->Rect() : nullptr;
    if (!r || !sprite) return;
    const Vector2 size = PreferredSize();
    r->anchorMax = r->anchorMin;
    r->sizeDelta = size;
}

const Texture2D* Image::MainTexture() const {
    if (sprite && sprite->texture) return sprite->texture.get();
    return material ? material->MainTexture() : nullptr;
}

Vector2 Image::PreferredSize() const {
    if (sprite) return Vector2(sprite->rect.width, sprite->rect.height) * UnitsPerTexel(*sprite);
    if (const Texture2D* t = MainTexture()) return {static_cast<float>(t->width()), static_cast<float>(t->height())};
    return {0, 0};
}

Image::Inputs Image::CurrentInputs() const {
    Inputs in;
    in.sprite = sprite.get();
    if (sprite) in.spriteRect = sprite->rect;
    in.texture = MainTexture();
    in.type = type;
    in.preserveAspect = preserveAspect;
    in.coverAspect = coverAspect;
    in.fillCenter = fillCenter;
    in.fillClockwise = fillClockwise;
    in.fillMethod = fillMethod;
    in.fillOrigin = fillOrigin;
    in.fillAmount = fillAmount;
    return in;
}

bool Image::MeshInputsChanged() {
    Inputs now = CurrentInputs();
    if (now == built_) return false;
    built_ = now;
    return true;
}

// The part of the rectangle the picture covers: all of it, or the largest part with the sprite's
// aspect ratio, placed by the rectangle's pivot.
Rect Image::DrawnRect() const {
    Rect r = LayoutRect();
    if (!preserveAspect || coverAspect || type == ImageType::Sliced) return r;
    const Vector2 size = PreferredSize();
    if (size.x <= 0 || size.y <= 0 || r.width == 0 || r.height == 0) return r;
    const UiRect* ur = Owner() ? Owner()->Rect() : nullptr;
    const Vector2 pivot = ur ? ur->pivot : Vector2(0.5f);
    const float spriteRatio = size.x / size.y;
    const float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::BuildMesh(MeshBuilder& mesh) {
    built_ = CurrentInputs();
    const Color32 c = Color32::From(color);
    Vector2 uv0(0, 0), uv1(1, 1);
    if (sprite) {
        uv0 = sprite->UvMin();
        uv1 = sprite->UvMax();
    }
    const Rect r = DrawnRect();
    switch (type) {
        case ImageType::Simple:
            if (coverAspect) CropToCover(r, uv0, uv1);
            BuildSimple(mesh, r, uv0, uv1, c);
            break;
        case ImageType::Sliced:
            if (sprite && sprite->HasBorder()) BuildSliced(mesh, r, uv0, uv1, c);
            else BuildSimple(mesh, r, uv0, uv1, c);
            break;
        case ImageType::Filled: BuildFilled(mesh, r, uv0, uv1, c); break;
    }
}

void Image::CropToCover(const Rect& r, Vector2& uv0, Vector2& uv1) const {
    const Vector2 size = PreferredSize();
    if (size.x <= 0 || size.y <= 0 || r.width == 0 || r.height == 0) return;
    const UiRect* ur = Owner() ? Owner()->Rect() : nullptr;
    const Vector2 pivot = ur ? ur->pivot : Vector2(0.5f);
    const float spriteRatio = size.x / size.y;
    const float rectRatio = std::abs(r.width / r.height);
    // The part of the sprite kept, as a fraction of each side; the rest is cut on both sides in the
    // proportion of the pivot.
    Vector2 kept(1, 1);
    if (spriteRatio > rectRatio) kept.x = rectRatio / spriteRatio;
    else kept.y = spriteRatio / rectRatio;
    const Vector2 span = uv1 - uv0;
    const Vector2 cut = span * (Vector2(1, 1) - kept);
    uv0 += cut * pivot;
    uv1 = uv0 + span * kept;
}

void Image::BuildSimple(MeshBuilder& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color32 c) const {
    const UiVertex q[4] = {{{r.x, r.y, 0}, c, {uv0.x, uv0.y}},
                           {{r.x, r.y + r.height, 0}, c, {uv0.x, uv1.y}},
                           {{r.x + r.width, r.y + r.height, 0}, c, {uv1.x, uv1.y}},
                           {{r.x + r.width, r.y, 0}, c, {uv1.x, uv0.y}}};
    mesh.AddQuad(q);
}

// Nine parts: the corners keep the border's size, the edges stretch one way, the middle both.
void Image::BuildSliced(MeshBuilder& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color32 c) const {
    const Vector4 b = sprite->border;  // left, bottom, right, top, in texels
    const float k = UnitsPerTexel(*sprite);
    float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
    // Borders wider than the rectangle shrink together.
    if (left + right > std::abs(r.width) && left + right > 0) {
        const float s = std::abs(r.width) / (left + right);
        left *= s, right *= s;
    }
    if (bottom + top > std::abs(r.height) && bottom + top > 0) {
        const float s = std::abs(r.height) / (bottom + top);
        bottom *= s, top *= s;
    }
    const float tw = static_cast<float>(sprite->texture ? sprite->texture->width() : 1);
    const float th = static_cast<float>(sprite->texture ? sprite->texture->height() : 1);
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    const float us[4] = {uv0.x, uv0.x + b.x / tw, uv1.x - b.z / tw, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + b.y / th, uv1.y - b.w / th, uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
            const UiVertex q[4] = {{{xs[i], ys[j], 0}, c, {us[i], vs[j]}},
                                   {{xs[i], ys[j + 1], 0}, c, {us[i], vs[j + 1]}},
                                   {{xs[i + 1], ys[j + 1], 0}, c, {us[i + 1], vs[j + 1]}},
                                   {{xs[i + 1], ys[j], 0}, c, {us[i + 1], vs[j]}}};
            mesh.AddQuad(q);
        }
}

// Filled images work in the unit square of the picture (s, t in 0..1), mapped linearly onto both
// the rectangle and the texture coordinates. Linear fills cut the square along one axis. The radial
// fill sweeps a ray around the centre, starting at the origin side's midpoint, and keeps the part of
// the square the ray has passed: a fan of triangles from the centre through the start point, every
// corner passed, and the end point, where start and end lie on the square's boundary.
void Image::BuildFilled(MeshBuilder& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color32 c) const {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    auto vertex = [&](Vector2 st) {
        return UiVertex{{r.x + r.width * st.x, r.y + r.height * st.y, 0}, c, uv0 + (uv1 - uv0) * st};
    };
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vector2 lo(0, 0), hi(1, 1);
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        if (fillOrigin == 1) lo[axis] = 1 - f;
        else hi[axis] = f;
        const UiVertex q[4] = {vertex(lo), vertex({lo.x, hi.y}), vertex(hi), vertex({hi.x, lo.y})};
        mesh.AddQuad(q);
        return;
    }
    // Radial360.
    constexpr float kPi = 3.14159265358979f;
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * f;
    auto boundary = [&](float degrees) {
        const float a = degrees * kPi / 180.0f;
        const Vector2 d(std::cos(a), std::sin(a));
        const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return Vector2(0.5f) + d * t;
    };
    std::vector<Vector2> ring;
    ring.push_back(boundary(start));
    // Corners at 45, 135, 225 and 315 degrees, visited in the sweep's direction.
    std::vector<std::pair<float, Vector2>> corners;
    static constexpr float kCorner[4] = {45, 135, 225, 315};
    static const Vector2 kCornerPos[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        float rel = (kCorner[i] - start) * dir;
        rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
        if (rel > 0 && rel < sweep) corners.emplace_back(rel, kCornerPos[i]);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rel, p] : corners) ring.push_back(p);
    ring.push_back(boundary(start + dir * sweep));

    const int centre = mesh.AddVertex(vertex({0.5f, 0.5f}));
    int prev = mesh.AddVertex(vertex(ring[0]));
    for (size_t i = 1; i < ring.size(); ++i) {
        const int cur = mesh.AddVertex(vertex(ring[i]));
        mesh.AddTriangle(centre, prev, cur);
        prev = cur;
    }
}

}  // namespace platform
