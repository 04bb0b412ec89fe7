#include "bucket/GlitterOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bucket/Tintwork.h"
#include "platform/core/layout.h"
#include "platform/core/redraw.h"
#include "platform/core/time.h"

namespace huebloom {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Whether the canvas still shows what the glitter fill left at the sparkle's centre and arm: a
// white page under a white centre is told apart by the arm's tint.
bool StillThere(const Tintwork::Tintwork& canvas, const Tintwork::Sparkle& s) {
    auto shows = [&](int x, int y, platform::Color32 c) {
        if (x < 0 || y < 0 || x >= canvas.texWidth || y >= canvas.texHeight) return false;
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(canvas.texWidth) + static_cast<size_t>(x)) * 4;
        return at + 4 <= canvas.pixels.size() && std::memcmp(&canvas.pixels[at], &c, 4) == 0;
    };
    return shows(s.x, s.y, s.centre) && shows(s.x + s.armDx, s.y + s.armDy, s.arm);
}

}  // namespace

void GlitterOverlay::Describe(platform::Fields& f) { f.Field("sprite", &GlitterOverlay::sprite); }

Tintwork::Tintwork* GlitterOverlay::Canvas() const {
    platform::SceneObject* parent = Owner()->Parent();
    return parent ? parent->GetComponent<Tintwork::Tintwork>() : nullptr;
}

void GlitterOverlay::OnUpdate() {
    const Tintwork::Tintwork* canvas = Canvas();
    // Sparkles an undo or a refill put out need no frames: the screen rests once none is left.
    twinkling_ = canvas && std::any_of(canvas->Sparkles().begin(), canvas->Sparkles().end(),
                                       [&](const Tintwork::Sparkle& s) { return StillThere(*canvas, s); });
    // The twinkle moves every frame, which an idle screen would otherwise not draw.
    if (twinkling_) platform::RequestRedraw();
    else if (shown_ > 0) SetDirty();
}

const platform::Texture2D* GlitterOverlay::MainTexture() const { return sprite ? sprite->texture.get() : nullptr; }

void GlitterOverlay::BuildMesh(platform::MeshBuilder& mesh) {
    shown_ = 0;
    const Tintwork::Tintwork* canvas = Canvas();
    if (!canvas || canvas->texWidth <= 0 || canvas->texHeight <= 0) return;
    const platform::Rect& rect = LayoutRect();
    const float sx = rect.width / static_cast<float>(canvas->texWidth);
    const float sy = rect.height / static_cast<float>(canvas->texHeight);
    const float now = platform::Time::time();
    const platform::Vector2 uv0 = sprite ? sprite->UvMin() : platform::Vector2{0, 0};
    const platform::Vector2 uv1 = sprite ? sprite->UvMax() : platform::Vector2{1, 1};
    for (const Tintwork::Sparkle& s : canvas->Sparkles()) {
        // Each sparkle is lit for about a third of its cycle, the rest of the time it is not drawn.
        const float wave = 0.5f + 0.5f * std::sin(kTwoPi * (now / kPeriod + s.phase));
        const float glow = wave * wave * wave;
        if (glow < 0.08f || !StillThere(*canvas, s)) continue;
        const float half = (static_cast<float>(s.size) * 1.6f + 2.0f) * (0.5f + 0.7f * glow);
        const float cx = rect.x + (static_cast<float>(s.x) + 0.5f) * sx;
        const float cy = rect.y + (static_cast<float>(s.y) + 0.5f) * sy;
        const float hx = half * sx, hy = half * sy;
        const platform::Color32 c{255, 255, 255, static_cast<uint8_t>(255.0f * std::min(1.0f, glow * 1.2f))};
        const platform::UiVertex corners[4] = {{{cx - hx, cy - hy, 0}, c, {uv0.x, uv0.y}},
                                               {{cx - hx, cy + hy, 0}, c, {uv0.x, uv1.y}},
                                               {{cx + hx, cy + hy, 0}, c, {uv1.x, uv1.y}},
                                               {{cx + hx, cy - hy, 0}, c, {uv1.x, uv0.y}}};
        mesh.AddQuad(corners);
        ++shown_;
    }
}

}  // namespace huebloom
