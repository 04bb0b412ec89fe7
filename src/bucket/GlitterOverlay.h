// The twinkle over glitter fills: while the bucket screen shows, each sparkle a glitter fill placed
// grows and fades in turn, drawn as a small star above the page. It is only a picture on screen: the
// saved page holds the glitter as the fill froze it. A sparkle shows only while the canvas still has
// the fill's colour at its centre, so an undo, a refill or a clear puts it out and a redo brings it
// back. It sits on a child of the fill canvas stretched over it; it relies on the canvas' sparkle
// list and pixels, the UI graphic's mesh and the frame clock.
#pragma once

#include <memory>

#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace platform {
class Fields;
}

namespace Tintwork {
class Tintwork;
}

namespace huebloom {

class GlitterOverlay : public platform::Graphic {
public:
    // One twinkle, in seconds.
    static constexpr float kPeriod = 1.6f;

    // The star drawn for a sparkle.
    std::shared_ptr<platform::Sprite> sprite;

    // A picture only: taps go through it to the canvas.
    GlitterOverlay() { raycastTarget = false; }

    static void Describe(platform::Fields& f);

    void OnUpdate() override;
    const platform::Texture2D* MainTexture() const override;
    void BuildMesh(platform::MeshBuilder& mesh) override;

    // The sparkles drawn in the last mesh.
    int ShownSparkles() const { return shown_; }

protected:
    bool MeshInputsChanged() override { return twinkling_; }

private:
    Tintwork::Tintwork* Canvas() const;
    bool twinkling_ = false;
    int shown_ = 0;
};

}  // namespace huebloom
