// Polylines: a list of points (world space, or the object's local space), a width and a colour
// that run from their start values to their end values along the line's length, and optional
// round end caps. The line is turned into triangles only when something about it changed, and
// drawn in short pieces, because the software renderer's cost follows each triangle's bounding box
// (a long diagonal quad costs its whole bounding square). Widths are world units, whatever the
// object's scale. The line faces cameras that look along z: its width is laid out in the xy plane.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/renderer.h"

namespace platform {

// Which round end caps a run of segments is drawn with.
enum class LineCaps { None, Start, End, Both };

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    int numCapVertices = 0;  // vertices on the arc of each round end cap (0: flat ends), at most 90

    static void Describe(Fields& f);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; a negative count is taken as 0.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 is ignored with a warning.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> points);
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(const Color& start, const Color& end) {
        startColor = start;
        endColor = end;
    }

    // The line's triangles in world space, for its current state. The body comes first: two
    // vertices per point (left of the direction of travel, then right) and two triangles per
    // segment; then, with caps, each end adds a centre and numCapVertices arc vertices fanned from
    // the end's first side vertex into numCapVertices + 1 triangles, the first of them empty (start
    // cap first). Fewer than two points give nothing.
    struct Vertex {
        Vector3 position;
        Color32 color;
        Vector2 uv;
    };
    struct Tessellation {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        int sections = 0;      // body cross-sections (= points)
        bool opaque = false;   // every vertex has alpha 255
        int capTriangles = 0;  // per cap (0: no caps)
        Vector3 boundsCenter{0, 0, 0};
        float boundsRadius = 0;
    };
    const Tessellation& Tessellate();
    // How often the triangles were rebuilt (they are rebuilt only after a change).
    int64_t TessellationCount() const { return builds_; }

    // Diagonal body segments longer than this on screen (or than the line is wide, if wider) are
    // drawn in pieces of about that length; the more axis-aligned a segment, the longer its pieces
    // (an axis-aligned one is never split). 0 turns splitting off (for renderers without the cost).
    static void SetPieceLength(float pixels);
    static float PieceLength();

    void Draw(const CameraView& view, DrawList& list) override;
    // Appends segments [first, last) (segment i joins points i and i + 1) with the caps asked for,
    // each exactly as Draw draws it: a line drawn in runs at different times (into a cached layer)
    // covers the same pixels as the line drawn whole.
    void DrawSegments(const CameraView& view, DrawList& list, int first, int last, LineCaps caps);
    // Segments that Draw leaves out because they are kept elsewhere (a cached layer): `count`
    // segments from `first`. A count of 0 draws the whole line.
    void SetHiddenSegments(int first, int count);
    int HiddenFirst() const { return hiddenFirst_; }
    int HiddenCount() const { return hiddenCount_; }

private:
    bool InputsChanged();
    void Rebuild();

    // What every frame reads comes first and together (thousands of lines are checked per frame,
    // so the cache lines each one touches count); the world matrix, read only by lines in local
    // space, and the long-line spill come last.
    Tessellation tess_;
    // The inputs the current tessellation was built from.
    bool built_ = false;
    bool builtWorldSpace_ = true;
    int builtCaps_ = -1;
    float builtStartWidth_ = 0, builtEndWidth_ = 0;
    Color builtStartColor_, builtEndColor_, builtTint_;
    // The points, compared with `positions` every frame: short lines (most of them) keep theirs
    // inside the object, so the check reads no extra memory block per line.
    static constexpr size_t kInlinePoints = 4;
    size_t builtCount_ = 0;
    std::array<Vector3, kInlinePoints> builtInline_{};
    // The point and cap counts the triangles in tess_.indices were made for.
    size_t indexPoints_ = 0;
    int indexCaps_ = -1;
    int64_t builds_ = 0;
    int hiddenFirst_ = 0, hiddenCount_ = 0;
    std::vector<Vector3> builtPositions_;  // when there are more than kInlinePoints
    glm::mat4 builtWorld_{1.0f};
};

}  // namespace platform
