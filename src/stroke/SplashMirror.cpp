/*
 * Turns the chosen mirror mode into matrices for the extra strokes. The listener set in OnStart
 * stores the mode in the manager, which passes it to Copies when a stroke begins, so a change in
 * mid-stroke affects only the next one.
 */
#include "stroke/SplashMirror.h"

#include <cmath>
#include <numbers>

#include "platform/core/layout.h"
#include "stroke/StrokePaintManager.h"

namespace huebloom {

void SplashMirror::Describe(platform::Fields&) {}

void SplashMirror::OnStart() {
    MirrorMenu* menu = GetComponent<MirrorMenu>();
    if (!menu) return;
    menu->SetListener([](const platform::MirrorMode& mode) {
        if (StrokePaintManager* manager = StrokePaintManager::Instance.Get()) manager->mirror = mode;
    });
}

std::vector<glm::mat2> SplashMirror::Copies(const platform::MirrorMode& mirror) {
    // glm's matrices are column-major: mat2(a, b, c, d) has columns (a, b) and (c, d).
    const glm::mat2 acrossX(-1, 0, 0, 1), acrossY(1, 0, 0, -1);
    switch (mirror.kind) {
        case platform::MirrorKind::Off: return {};
        case platform::MirrorKind::Vertical: return {acrossX};
        case platform::MirrorKind::Horizontal: return {acrossY};
        case platform::MirrorKind::Both: return {acrossX, acrossY, acrossX * acrossY};
        case platform::MirrorKind::Rotational:
        case platform::MirrorKind::Snowflake: {
            std::vector<glm::mat2> out;
            const int ways = mirror.Ways();
            // Starts at 1 because turn 0 is the stroke itself: 4 ways give turns of 90, 180 and
            // 270 degrees.
            for (int i = 1; i < ways; ++i) {
                const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(ways);
                out.emplace_back(std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
            }
            // The snowflake adds each turned copy's mirror image (and the stroke's own).
            if (mirror.kind == platform::MirrorKind::Snowflake) {
                // The count is taken first because the loop below appends to the list it reads.
                // For 4 ways, 3 turns grow to 3 + 1 + 3 = 7 copies.
                const size_t turned = out.size();
                out.push_back(acrossX);
                for (size_t i = 0; i < turned; ++i) out.push_back(out[i] * acrossX);
            }
            return out;
        }
    }
    return {};
}

}  // namespace huebloom
