// The base of every visible user-interface element (images, texts, custom meshes): a colour, whether
// pointers hit it, and the mesh it draws. A subclass describes its geometry in BuildMesh; the UI layer
// asks for it again only when the element is marked dirty, its rectangle changed size, its colour
// changed or the subclass reports a change of its own. Drawing and layout are ui.h's; tweens need
// only the colour and the dirty flag.
#pragma once

#include <memory>

#include "platform/render/material.h"
#include "platform/core/scene.h"
#include "platform/core/tween.h"
#include "platform/ui/meshbuilder.h"

namespace platform {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Optional: its colour multiplies the element's when drawn, its blend mode is used, and its main
    // texture is what the mesh samples unless a subclass says otherwise.
    std::shared_ptr<Material> material;

    Color GetColor() const { return color; }
    virtual void SetColor(const Color& c) {
        color = c;
        SetDirty();
    }
    void SetDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

    // The texture the mesh's coordinates sample; null draws it untextured (white times the colours).
    virtual const Texture2D* MainTexture() const { return material ? material->MainTexture() : nullptr; }

    // Fills `mesh` (already cleared) with this element's triangles in its local space: origin at the
    // pivot, canvas units, y up. LayoutRect() is the rectangle to fill. The default is one quad over
    // the rectangle in the element's colour.
    virtual void BuildMesh(MeshBuilder& mesh);

    // The size a layout group or fitter should give this element when it controls its size (an
    // image's sprite size, a text's rendered size). Zero: no preference.
    virtual Vector2 PreferredSize() const { return {0, 0}; }

    // The element's rectangle in its local space as the last layout placed it.
    const Rect& LayoutRect() const { return layoutRect_; }

    // A colour multiplied over the element when it is drawn, outside its mesh: the feedback of
    // buttons and toggles, so it neither fights tweens of `color` nor forces a rebuild.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    // Engine (UI layer): brings the cached mesh up to date for `rect` and returns it.
    const MeshBuilder& UpdateMesh(const Rect& rect);
    int MeshBuildCount() const { return buildCount_; }

protected:
    // Subclasses whose fields may be written directly (not through a setter) report here whether
    // anything their mesh depends on changed since the last build; checked once per drawn frame.
    virtual bool MeshInputsChanged() { return false; }

private:
    bool dirty_ = true;
    Color tint_ = Color::White();
    Rect layoutRect_{};
    Color builtColor_{};
    bool built_ = false;
    int buildCount_ = 0;
    MeshBuilder mesh_;
};

// Colour and alpha tweens of a graphic (see core/tween.h for the runner and its easing).
TweenHandle TweenColor(Graphic* graphic, Color to, float duration);
TweenHandle TweenAlpha(Graphic* graphic, float to, float duration);

}  // namespace platform
