/*
 * Gathers the frame's triangles into one vertex array and one index array, with batches that mark
 * ranges of the indices, and keeps the list of registered layer drawers. Batches follow the order
 * of the Add calls, so callers decide what is drawn over what.
 */
#include "platform/render/drawlist.h"

#include <algorithm>

namespace platform {

void DrawList::Add(const Texture2D* texture, BlendMode blend, std::span<const DrawVertex> vertices,
                   std::span<const uint32_t> indices, const std::optional<Rect>& clip) {
    // Returns before the break flag is touched, so a pending BreakBatch still applies to the next
    // real triangles.
    if (vertices.empty() || indices.empty()) return;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    // Copied whole, then offset in place: frames of polylines add tens of thousands of small
    // meshes, and a push_back per index costs a capacity check each.
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    uint32_t* out = indices_.data() + first;
    // Indices count from the caller's first vertex; with 4 vertices already stored, index 2
    // becomes 6.
    for (size_t i = 0; i < indices.size(); ++i) out[i] += base;
    if (!batches_.empty() && !breakBatch_) {
        // Only the last batch can grow: its index range ends where the new indices start, and
        // joining an earlier one would change the drawing order.
        DrawBatch& last = batches_.back();
        if (last.texture == texture && last.blend == blend && last.clip == clip) {
            last.indexCount += static_cast<uint32_t>(indices.size());
            return;
        }
    }
    breakBatch_ = false;
    batches_.push_back({texture, blend, clip, first, static_cast<uint32_t>(indices.size())});
}

void DrawList::AddQuad(const Texture2D* texture, BlendMode blend, const DrawVertex (&corners)[4],
                       const std::optional<Rect>& clip) {
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    Add(texture, blend, std::span<const DrawVertex>(corners, 4), std::span<const uint32_t>(kQuad, 6), clip);
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    breakBatch_ = false;
}

namespace {
std::vector<LayerDrawer*>& Drawers() {
    static std::vector<LayerDrawer*> d;
    return d;
}
}  // namespace

void RegisterLayerDrawer(LayerDrawer* drawer) {
    auto& d = Drawers();
    if (std::find(d.begin(), d.end(), drawer) == d.end()) d.push_back(drawer);
}

void UnregisterLayerDrawer(LayerDrawer* drawer) {
    auto& d = Drawers();
    // Removing a drawer that is not registered changes nothing.
    d.erase(std::remove(d.begin(), d.end(), drawer), d.end());
}

const std::vector<LayerDrawer*>& LayerDrawers() { return Drawers(); }

}  // namespace platform
