/*
 * Filters the enabled colliders by state and layer, gathers each one's nearest hit and sorts them
 * by distance.
 */
#include "platform/render/physics.h"

#include <algorithm>

#include "platform/render/meshcollider.h"

namespace platform {

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(glm::length(ray.direction) > 0)) return hits;
    for (MeshCollider* c : MeshCollider::Enabled()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroying()) continue;
        int layer = c->Owner()->layer;
        // The range check comes first because shifting a 32-bit value by 32 or more is undefined.
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
        if (auto h = c->Raycast(ray, maxDistance)) hits.push_back(*h);
    }
    // Being stable, it leaves equal distances in enabling order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

}  // namespace platform
