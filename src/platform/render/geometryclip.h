// Cuts a batch's triangles to the rectangle they can show in (the viewport and the batch's clip)
// before the backend draws them. SDL's software renderer pays for each triangle's bounding box, and
// for a scaled copy that crosses the window's edge it scales the whole copy into a buffer first, so
// a page zoomed to many times the screen would cost many screens a frame. Triangles inside the
// rectangle are passed on as they are (a frame with nothing to cut is drawn exactly as before);
// those outside are dropped; the rest are cut, their new corners interpolated (position, texture
// coordinates, colour). Uses only the draw list's types.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/drawlist.h"

namespace platform {

struct GeometryClip {
    Rect bounds;      // screen pixels, the draw list's orientation
    float slack = 1;  // triangles reaching less than this past the bounds are left whole
};

// True when some triangle of `indices` reaches past the bounds by more than the slack.
bool NeedsClip(std::span<const DrawVertex> vertices, std::span<const uint32_t> indices, const GeometryClip& clip);

// Appends to `out` the triangles of `indices` (into `vertices`) cut to the clip; corners made by a
// cut are appended to `vertices`. Two triangles that share a diagonal and make an upright
// rectangle with texture coordinates along its sides and one colour are cut as one rectangle, which
// comes out as such a pair again (the backend copies it as a rectangle).
void ClipTriangles(std::vector<DrawVertex>& vertices, std::span<const uint32_t> indices, const GeometryClip& clip,
                   std::vector<uint32_t>& out);

}  // namespace platform
