// The base of every component that draws itself under a camera (meshes, polylines, sprites): a
// material and a sorting order. The frame renderer (scenerenderer.h) collects the enabled ones of
// active objects, orders them by sorting order then hierarchy order, and asks each to append its
// triangles, already in screen space, to the frame's draw list. Renderers keep no SDL state.
#pragma once

#include <memory>

#include "platform/render/camera.h"
#include "platform/render/drawlist.h"
#include "platform/render/material.h"
#include "platform/core/scene.h"

namespace platform {

class Renderer : public Component {
public:
    std::shared_ptr<Material> material;
    int sortingOrder = 0;  // higher draws on top

    // Appends this renderer's triangles as seen through `view`.
    virtual void Draw(const CameraView& view, DrawList& list) = 0;

protected:
    // The texture and blend the material asks for (none: untextured, alpha-blended).
    const Texture2D* MainTexture() const { return material ? material->MainTexture() : nullptr; }
    BlendMode Blend() const { return material ? material->blend : BlendMode::Alpha; }
    Color Tint() const { return material ? material->color : Color::White(); }
    // Canvas materials draw their "_MaskTex" over the main texture with the same geometry.
    const Texture2D* OverlayTexture() const;
};

}  // namespace platform
