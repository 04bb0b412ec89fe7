/*
 * Fills in and checks the plain arrays of a mesh, and builds the one built-in mesh, the quad.
 * Triangles refer to vertices by index, and the per-vertex arrays run parallel to the vertices.
 * Normals are computed only on request, so they must be recalculated after the vertices or
 * triangles change. Layout loading reaches the quad factory through the field reader at the end.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace platform {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    triangles.clear();
    normals.clear();
    tangents.clear();
    colors.clear();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0, 0, 0));
    const size_t n = vertices.size();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n || static_cast<size_t>(c) >= n)
            continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces pull a shared vertex's normal further their way.
        Vector3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& v : normals) {
        float len = glm::length(v);
        // A vertex that no valid triangle uses, or whose faces cancel out, has a zero sum; it gets
        // -z instead of a division by zero.
        v = len > 0 ? v / len : Vector3(0, 0, -1);
    }
}

Bounds Mesh::GetBounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    // Starting from a real vertex keeps the origin out of the box: x values 2 and 5 give 2..5, not
    // 0..5. An empty mesh returns the zero box above.
    b.min = b.max = vertices[0];
    for (const auto& v : vertices) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

bool Mesh::Validate(std::string& why) const {
    if (triangles.size() % 3 != 0) {
        why = "the triangle list has " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
        return false;
    }
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            why = "triangle index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) + " vertices";
            return false;
        }
    // Empty means the mesh has no texture coordinates, which is allowed; a partly filled array is
    // not.
    if (!uv.empty() && uv.size() != vertices.size()) {
        why = "uv count " + std::to_string(uv.size()) + " differs from vertex count " + std::to_string(vertices.size());
        return false;
    }
    if (!colors.empty() && colors.size() != vertices.size()) {
        why = "colour count differs from vertex count";
        return false;
    }
    return true;
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    // Needs the vertices and triangles set above.
    m->RecalculateNormals();
    // The tangent follows u along +x. The cross product of normal and tangent is (0, -1, 0), and w
    // = -1 turns it to +y, the way v grows.
    m->tangents.assign(4, Vector4(1, 0, 0, -1));
    return m;
}

bool FieldTraits<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& out, LoadContext&, std::string& err) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string() && j.get<std::string>() == "Quad") {
        // A new mesh for every field read, so editing one object's quad leaves the others alone.
        out = Mesh::CreateQuad();
        return true;
    }
    err = "expected a built-in mesh name (Quad) or null";
    return false;
}

}  // namespace platform
