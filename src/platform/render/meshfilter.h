// Holds the mesh of an object, for the object's MeshRenderer and MeshCollider to share. Plain data.
#pragma once

#include <memory>

#include "platform/render/mesh.h"
#include "platform/core/scene.h"

namespace platform {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    static void Describe(Fields& f) { f.Field("mesh", &MeshFilter::mesh); }
};

}  // namespace platform
