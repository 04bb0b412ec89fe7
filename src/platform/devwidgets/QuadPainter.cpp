#include "platform/devwidgets/QuadPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/render/meshcollider.h"
#include "platform/render/meshrenderer.h"
#include "platform/render/physics.h"

namespace platform {
namespace {

constexpr int kMaxBrushRadius = 64;

}  // namespace

void QuadPainter::Describe(Fields& f) {
    f.Field("camera", &QuadPainter::camera)
        .Field("texture", &QuadPainter::texture)
        .Field("checkerSize", &QuadPainter::checkerSize)
        .Field("checkerCell", &QuadPainter::checkerCell)
        .Field("checkerColorA", &QuadPainter::checkerColorA)
        .Field("checkerColorB", &QuadPainter::checkerColorB)
        .Field("paintColor", &QuadPainter::paintColor)
        .Field("brushRadius", &QuadPainter::brushRadius);
}

Texel QuadPainter::TexelAt(Vector2 uv, int width, int height) {
    // floor(u × width) puts u = 1 one past the last texel, and NaN nowhere: both are pulled back in.
    auto axis = [](float t, int size) {
        if (!(t > 0)) return 0;
        return std::min(size - 1, static_cast<int>(std::floor(t * static_cast<float>(size))));
    };
    return {axis(uv.x, std::max(1, width)), axis(uv.y, std::max(1, height))};
}

void QuadPainter::PrepareCanvas() {
    if (texture) {
        // Loaded textures are shared by every user of the path: paint on a copy.
        canvas_ = texture->Clone();
    } else {
        const int size = std::clamp(checkerSize, 1, Texture2D::kMaxSize);
        const int cell = std::max(1, checkerCell);
        canvas_ = std::make_shared<Texture2D>(size, size);
        const Color32 a = Color32::From(checkerColorA), b = Color32::From(checkerColorB);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) canvas_->SetPixel32(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    }
    canvas_->name = "QuadPainter canvas";
    // Texels stay crisp squares, so a painted one reads as one.
    canvas_->filterMode = FilterMode::Point;
    canvas_->Apply();

    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        LogWarning("QuadPainter on '" + Owner()->Path() + "': no MeshRenderer to show the painted texture");
        return;
    }
    // Packed materials are shared as well: this quad gets its own copy holding the canvas.
    auto material = renderer->material ? std::make_shared<Material>(*renderer->material)
                                       : std::make_shared<Material>(MaterialKind::UnlitTextured, "QuadPainter");
    if (!material->HasProperty(Material::kMainTex))
        material = std::make_shared<Material>(MaterialKind::UnlitTextured, "QuadPainter");
    material->SetMainTexture(canvas_);
    renderer->material = std::move(material);
}

void QuadPainter::OnStart() {
    PrepareCanvas();
    if (!GetComponent<MeshCollider>())
        LogWarning("QuadPainter on '" + Owner()->Path() + "': no MeshCollider, taps will not find the quad");
}

std::optional<Texel> QuadPainter::PaintAt(Vector2 screenPoint) {
    if (!canvas_) return std::nullopt;
    Camera* cam = camera ? camera.Get() : Camera::Main();
    auto* collider = GetComponent<MeshCollider>();
    if (!cam || !collider) return std::nullopt;
    const Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    const auto hit = Physics::Raycast(ray, cam->farClipPlane);
    // Something nearer (another collider) takes the tap: that is not this quad's texel.
    if (!hit || hit->collider.Get() != collider) return std::nullopt;

    const Texel t = TexelAt(hit->textureCoord, canvas_->width(), canvas_->height());
    const int r = std::clamp(brushRadius, 0, kMaxBrushRadius);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) canvas_->SetPixel(t.x + dx, t.y + dy, paintColor);  // off-edge writes are ignored
    canvas_->Apply();
    ++paints_;
    LogInfo("QuadPainter '" + Owner()->name + "': painted texel " + std::to_string(t.x) + "," + std::to_string(t.y));
    return t;
}

void QuadPainter::OnUpdate() {
    bool touchEnded = false;
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase != TouchPhase::Ended) continue;
        touchEnded = true;
        PaintAt(touch.position);
    }
    // A mouse release is a pointer release too, unless it stands for a touch already handled.
    if (!touchEnded && Input::GetMouseButtonUp(MouseButton::Left)) PaintAt(Input::MousePosition());
}

}  // namespace platform
