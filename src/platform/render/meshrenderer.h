// Draws a mesh with a material under every camera that sees its layer. The mesh is `mesh`, or the
// object's MeshFilter mesh when none is set. Vertex colours (white when the mesh has none) are
// multiplied by the material's colour; canvas materials add their "_MaskTex" layer on top.
#pragma once

#include <memory>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    static void Describe(Fields& f);

    const Mesh* EffectiveMesh() const;
    void Draw(const CameraView& view, DrawList& list) override;
};

}  // namespace platform
