// Ray casts against the mesh colliders of active objects: nearest hit first, with the point, the
// distance, the collider and the texture coordinate interpolated inside the triangle hit. Only
// mesh colliders exist; there is no simulation. Colliders are two-sided. Relies on the scene
// runtime for which colliders are active.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/scene.h"

namespace platform {

class MeshCollider;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, -1};    // of the triangle hit, in world space, facing the ray
    float distance = 0;          // from the ray's origin, world units
    Vector2 textureCoord{0, 0};  // the mesh's uv interpolated at the hit
    Vector3 barycentricCoordinate{0, 0, 0};
    int triangleIndex = -1;
    Ref<MeshCollider> collider;
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance on an object whose layer bit is in layerMask.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);
    // Every hit (one per collider, its nearest), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);
};

}  // namespace platform
