// Triangle meshes in an object's local space: vertices, texture coordinates, triangles (three
// indices each), normals, tangents and optional vertex colours, with a unit-quad factory. A mesh
// is plain data; MeshFilter/MeshRenderer draw it and MeshCollider makes it hit-testable. Nothing
// here is uploaded to the GPU: the frame renderer turns meshes into screen triangles every frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/layout.h"
#include "platform/core/types.h"

namespace platform {

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colors;  // empty: white

    void Clear();
    // Per-vertex normals: the normalised sum of the faces' normals around each vertex (a face's
    // normal points to the side from which its corners run clockwise).
    void RecalculateNormals();
    Bounds GetBounds() const;
    // False with the reason when triangles index outside the vertices or the counts disagree.
    bool Validate(std::string& why) const;

    // The unit quad from (-0.5, -0.5) to (0.5, 0.5) in the xy plane: corners bottom-left, top-left,
    // top-right, bottom-right, texture coordinates (0,0), (0,1), (1,1), (1,0), triangles (0,1,2)
    // and (0,2,3), normals towards -z (facing a camera that looks along +z).
    static std::shared_ptr<Mesh> CreateQuad();
};

// Layout fields name built-in meshes: "Quad".
template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static bool Read(const Json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx, std::string& err);
};

}  // namespace platform
