/*
 * Turns a mesh into screen-space vertices and indices and appends them to the draw list. Each mesh
 * vertex goes through the object's world matrix and then the camera view, and takes its colour
 * from the mesh and the material. The material's overlay, if it has one, is added as a second
 * layer with the same geometry.
 */
#include "platform/render/meshrenderer.h"

#include <vector>

#include "platform/render/meshfilter.h"

namespace platform {

void MeshRenderer::Describe(Fields& f) {
    f.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("sortingOrder", &MeshRenderer::sortingOrder);
}

// The renderer's own mesh wins over the MeshFilter's. Null means there is nothing to draw, and
// Draw then returns early.
const Mesh* MeshRenderer::EffectiveMesh() const {
    if (mesh) return mesh.get();
    if (auto* f = GetComponent<MeshFilter>()) return f->mesh.get();
    return nullptr;
}

void MeshRenderer::Draw(const CameraView& view, DrawList& list) {
    const Mesh* m = EffectiveMesh();
    if (!m || m->vertices.empty() || m->triangles.size() < 3) return;
    const size_t n = m->vertices.size();
    const glm::mat4 world = GetTransform().WorldMatrix();
    const Color tint = Tint();
    // An array whose length differs from the vertex count is ignored as a whole: 3 uvs for 4
    // vertices put all of them at (0, 0).
    const bool hasUv = m->uv.size() == n, hasColors = m->colors.size() == n;

    // The buffers are shared by all mesh renderers and keep their capacity between calls. Every
    // Draw overwrites them, so it must not run on two threads at once.
    static std::vector<DrawVertex> verts;
    static std::vector<uint32_t> indices;
    verts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 w = Vector3(world * glm::vec4(m->vertices[i], 1));
        Color c = hasColors ? m->colors[i] * tint : tint;
        verts[i] = {view.ToScreen(w), Color32::From(c), hasUv ? m->uv[i] : Vector2(0, 0)};
    }
    indices.clear();
    // Leftover indices are ignored: 7 indices make two triangles.
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        int a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
        // A broken triangle is skipped, not drawn from stray memory.
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n || static_cast<size_t>(c) >= n)
            continue;
        indices.insert(indices.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
    }
    list.Add(MainTexture(), Blend(), verts, indices, view.clip);
    // Added after the main layer so that it lies on top, and alpha-blended even when the material
    // itself is opaque.
    if (const Texture2D* overlay = OverlayTexture()) list.Add(overlay, BlendMode::Alpha, verts, indices, view.clip);
}

}  // namespace platform
