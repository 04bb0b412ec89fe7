/*
 * Keeps a process-wide list of the enabled mesh colliders and intersects a ray with one collider's
 * triangles. Colliders enter the list in OnEnable and leave it in OnDisable or on destruction, and
 * Enabled hands out that list. Raycast takes the effective mesh, moves each triangle into world
 * space and keeps the nearest hit.
 */
#include "platform/render/meshcollider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/meshfilter.h"

namespace platform {
namespace {

std::vector<MeshCollider*>& Registry() {
    static std::vector<MeshCollider*> r;
    return r;
}

// Does nothing when the collider is not listed, so OnDisable and the destructor may both call it.
void Unregister(MeshCollider* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

}  // namespace

void MeshCollider::Describe(Fields& f) { f.Field("sharedMesh", &MeshCollider::sharedMesh); }

void MeshCollider::OnEnable() {
    auto& r = Registry();
    // The search keeps a collider from being listed twice. One that is disabled and enabled again
    // goes to the end.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void MeshCollider::OnDisable() { Unregister(this); }
// The list holds raw pointers, so a destroyed collider must not stay in it.
MeshCollider::~MeshCollider() { Unregister(this); }

// This is the live list, not a copy: enabling or disabling a collider while looping over it
// invalidates the iterators.
const std::vector<MeshCollider*>& MeshCollider::Enabled() { return Registry(); }

const Mesh* MeshCollider::EffectiveMesh() const {
    if (sharedMesh) return sharedMesh.get();
    if (auto* f = GetComponent<MeshFilter>()) return f->mesh.get();
    return nullptr;
}

std::optional<RaycastHit> MeshCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Mesh* mesh = EffectiveMesh();
    if (!mesh || !Owner()) return std::nullopt;
    const glm::mat4 world = GetTransform().WorldMatrix();
    const auto& verts = mesh->vertices;
    const auto& tris = mesh->triangles;
    const Vector3 dir = glm::normalize(ray.direction);
    std::optional<RaycastHit> best;
    // Möller–Trumbore in world space: the distance along the unit direction is then the world
    // distance, whatever the object's scale.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(std::max({ia, ib, ic})) >= verts.size()) continue;
        Vector3 a = Vector3(world * glm::vec4(verts[ia], 1));
        Vector3 b = Vector3(world * glm::vec4(verts[ib], 1));
        Vector3 c = Vector3(world * glm::vec4(verts[ic], 1));
        Vector3 e1 = b - a, e2 = c - a;
        Vector3 p = glm::cross(dir, e2);
        float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-12f) continue;  // parallel or degenerate: two-sided test
        float inv = 1.0f / det;
        Vector3 s = ray.origin - a;
        // u is the weight of corner b and v that of corner c, leaving 1 - u - v for a. A point
        // halfway from a to c has u = 0 and v = 0.5, so its weights are 0.5, 0 and 0.5.
        float u = glm::dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        Vector3 q = glm::cross(s, e1);
        float v = glm::dot(dir, q) * inv;
        if (v < 0 || u + v > 1) continue;
        float d = glm::dot(e2, q) * inv;
        // Drops hits behind the origin or too far away. On equal distances the earlier triangle
        // stays.
        if (d < 0 || d > maxDistance || (best && d >= best->distance)) continue;
        RaycastHit h;
        h.distance = d;
        h.point = ray.origin + dir * d;
        h.barycentricCoordinate = {1 - u - v, u, v};
        h.triangleIndex = static_cast<int>(t / 3);
        // A triangle without area has a zero det and was skipped above, so there is a length to
        // divide by.
        Vector3 n = glm::normalize(glm::cross(e1, e2));
        h.normal = glm::dot(n, dir) > 0 ? -n : n;
        // Without one uv per vertex the coordinate stays (0, 0).
        if (mesh->uv.size() == verts.size()) h.textureCoord = mesh->uv[ia] * (1 - u - v) + mesh->uv[ib] * u + mesh->uv[ic] * v;
        h.collider = const_cast<MeshCollider*>(this);
        best = h;
    }
    return best;
}

}  // namespace platform
