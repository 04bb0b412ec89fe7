// The vertex builder a user-interface graphic fills when its geometry must be rebuilt: vertices in
// the element's local space (origin at its pivot, canvas units, y up) with a colour and texture
// coordinates, and triangles as index triples. It does not transform or draw anything; the UI layer
// turns the built mesh into screen-space triangles of the frame's draw list.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/types.h"

namespace platform {

struct UiVertex {
    Vector3 position{0, 0, 0};
    Color32 color{255, 255, 255, 255};
    Vector2 uv{0, 0};
};

class MeshBuilder {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    // Returns the new vertex's index.
    int AddVertex(const UiVertex& v) {
        vertices_.push_back(v);
        return static_cast<int>(vertices_.size()) - 1;
    }
    int AddVertex(Vector3 position, Color32 color, Vector2 uv = {0, 0}) { return AddVertex(UiVertex{position, color, uv}); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(static_cast<uint32_t>(a));
        indices_.push_back(static_cast<uint32_t>(b));
        indices_.push_back(static_cast<uint32_t>(c));
    }
    // Four corners in the order bottom-left, top-left, top-right, bottom-right: two triangles.
    // They share the top-left to bottom-right diagonal, with the second triangle holding both of
    // its ends: SDL's software renderer recognises that pair as an upright rectangle and copies it
    // as one (many times faster than filling two triangles), provided the colours are uniform.
    void AddQuad(const UiVertex (&corners)[4]) {
        int o = VertexCount();
        for (const UiVertex& v : corners) vertices_.push_back(v);
        AddTriangle(o, o + 1, o + 3);
        AddTriangle(o + 1, o + 2, o + 3);
    }

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    std::vector<UiVertex>& Vertices() { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace platform
