// The frame's list of textured triangles in screen space, the one thing the SDL backend draws.
// Cameras, renderers and UI layers append to it; consecutive triangles that share a texture, a blend
// mode and a clip rectangle form one batch, and one batch costs one SDL_RenderGeometry call.
// Positions are screen pixels with the origin at the bottom-left (see screen.h); the backend flips.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/types.h"

namespace platform {

class Texture2D;
class Camera;

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };

struct DrawVertex {
    Vector2 position;  // screen pixels, origin bottom-left
    Color32 color;
    Vector2 uv;  // texture coordinates, (0,0) = bottom-left of the texture
};

struct DrawBatch {
    const Texture2D* texture = nullptr;  // null: untextured (white)
    BlendMode blend = BlendMode::Alpha;
    std::optional<Rect> clip;  // screen pixels, origin bottom-left
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList {
public:
    // Appends triangles; `indices` index into `vertices` (three per triangle).
    void Add(const Texture2D* texture, BlendMode blend, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices,
             const std::optional<Rect>& clip = std::nullopt);
    // A quad from four corners in the order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Texture2D* texture, BlendMode blend, const DrawVertex (&corners)[4],
                 const std::optional<Rect>& clip = std::nullopt);
    void Clear();
    // Ends the current batch: the next triangles start a new one even if they could have joined it
    // (the renderer clears a camera's viewport between batches).
    void BreakBatch() { breakBatch_ = true; }

    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    size_t TriangleCount() const { return indices_.size() / 3; }

private:
    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    bool breakBatch_ = false;
};

// Something drawn in screen space after (or through) the cameras: UI layers register themselves
// while they are enabled. Overlay drawers (TargetCamera() null) are drawn after every camera, by
// sorting order; the others right after their camera's own renderers.
class LayerDrawer {
public:
    virtual ~LayerDrawer() = default;
    virtual int SortingOrder() const = 0;
    virtual const Camera* TargetCamera() const { return nullptr; }
    virtual void Draw(DrawList& list) = 0;
};

void RegisterLayerDrawer(LayerDrawer* drawer);
void UnregisterLayerDrawer(LayerDrawer* drawer);
const std::vector<LayerDrawer*>& LayerDrawers();

}  // namespace platform
