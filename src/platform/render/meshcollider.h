// Makes an object's mesh hit-testable by Physics::Raycast. The mesh is `sharedMesh`, or the
// object's MeshFilter mesh when none is set; it is read in place at every ray cast (meshes here
// are a few quads), transformed by the object's world matrix.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/physics.h"
#include "platform/core/scene.h"

namespace platform {

class MeshCollider : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;

    static void Describe(Fields& f);

    const Mesh* EffectiveMesh() const;
    // The nearest hit of this collider alone (layer and activity not checked).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    // Enabled colliders, in the order they were enabled.
    static const std::vector<MeshCollider*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;
    ~MeshCollider() override;
};

}  // namespace platform
