/*
 * Keeps one mesh per element and rebuilds it in UpdateMesh only when an input differs from the
 * last build. The tweens write through SetColor, which here marks the element dirty, so their
 * steps reach the mesh at the next UpdateMesh.
 */
#include "platform/ui/graphic.h"

#include "platform/core/runtime.h"

namespace platform {

void Graphic::BuildMesh(MeshBuilder& mesh) {
    const Rect& r = layoutRect_;
    const Color32 c = Color32::From(color);
    const UiVertex corners[4] = {
        {{r.x, r.y, 0}, c, {0, 0}},
        {{r.x, r.y + r.height, 0}, c, {0, 1}},
        {{r.x + r.width, r.y + r.height, 0}, c, {1, 1}},
        {{r.x + r.width, r.y, 0}, c, {1, 0}},
    };
    mesh.AddQuad(corners);
}

const MeshBuilder& Graphic::UpdateMesh(const Rect& rect) {
    // Compared before layoutRect_ is overwritten; a moved origin counts as well as a new size,
    // since the vertices hold both.
    const bool rectChanged = !(rect == layoutRect_);
    layoutRect_ = rect;
    // Runs every time (after the new rectangle is known): it also refreshes the subclass's record
    // of its inputs.
    const bool inputsChanged = MeshInputsChanged();
    // color is public, so a direct write leaves dirty_ unset; comparing with builtColor_ catches
    // it.
    if (!built_ || dirty_ || inputsChanged || rectChanged || !(color == builtColor_)) {
        builtColor_ = color;
        mesh_.Clear();
        SafeCall(this, "BuildMesh", [&] { BuildMesh(mesh_); });
        built_ = true;
        dirty_ = false;
        ++buildCount_;
    }
    return mesh_;
}

TweenHandle TweenColor(Graphic* graphic, Color to, float duration) {
    if (!graphic) return {};
    Color from = graphic->GetColor();
    return SceneRuntime::Current().Tweens().Add(graphic, duration,
                                                [graphic, from, to](float k) { graphic->SetColor(Color::Lerp(from, to, k)); });
}

TweenHandle TweenAlpha(Graphic* graphic, float to, float duration) {
    if (!graphic) return {};
    float from = graphic->GetColor().a;
    return SceneRuntime::Current().Tweens().Add(graphic, duration, [graphic, from, to](float k) {
        // Read afresh each step, so red, green and blue set elsewhere meanwhile survive; from 1 to
        // 0.2, k = 0.5 gives alpha 0.6.
        Color c = graphic->GetColor();
        c.a = from + (to - from) * k;
        graphic->SetColor(c);
    });
}

}  // namespace platform
