// The mirror toggle of a painting screen: a round button showing the mirror in use that opens a
// small row of choices (off, then the ways the screen offers: mirrored left-right, top-bottom, both,
// turned round, snowflake) and, for the turning ones, fewer and more ways. Choosing closes the row
// and tells the screen through its listener; the screen does the mirroring. The icons are drawn
// here, so the menu needs no picture files. Relies on the UI image and button and the brush canvas'
// MirrorMode, which every screen shares.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/brushcanvas/mirrormode.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
class Image;
class Sprite;
}  // namespace platform

namespace huebloom {

class MirrorMenu : public platform::Component {
public:
    static constexpr int kIconSize = 128;
    static constexpr const char* kMenuName = "platform::MirrorKinds";

    // The choices offered after "off", by name: vertical, horizontal, both, rotational, snowflake.
    std::vector<std::string> choices{"vertical", "horizontal", "both"};
    float itemSize = 130;
    float gap = 14;
    // Where the row opens: the point of the button (0..1 each way) that the row's own point `openPivot`
    // sits on, `openOffset` units away. Beside the button on the right unless the layout says otherwise.
    platform::Vector2 openAnchor{1, 0.5f};
    platform::Vector2 openPivot{0, 0.5f};
    platform::Vector2 openOffset{14, 0};
    platform::Color tint{0.35f, 0.3f, 0.55f, 1};

    static void Describe(platform::Fields& f);
    void OnCreate() override;

    // Opens or closes the row of choices (the toggle's click).
    void Toggle();
    bool IsOpen() const;
    void Choose(platform::MirrorKind choice);
    void ChangeWays(int delta);
    const platform::MirrorMode& Setting() const { return setting_; }
    void SetListener(std::function<void(const platform::MirrorMode&)> listener) { listener_ = std::move(listener); }

    // The icon of a setting: its mirror lines and the copies of one dot (white on transparent).
    static std::vector<uint8_t> DrawIcon(const platform::MirrorMode& setting, int size);

private:
    void BuildMenu();
    platform::SceneObject* AddItem(platform::SceneObject* parent, const std::string& name, float x,
                                   std::shared_ptr<platform::Sprite> icon, std::function<void()> onClick);
    std::shared_ptr<platform::Sprite> Icon(const platform::MirrorMode& setting) const;
    std::shared_ptr<platform::Sprite> StepIcon(int delta) const;
    void Changed();
    platform::Routine CloseAfterThisFrame();

    platform::MirrorMode setting_;
    std::vector<platform::MirrorKind> offered_;
    std::function<void(const platform::MirrorMode&)> listener_;
    platform::Ref<platform::SceneObject> menu_;
    platform::Ref<platform::Image> shown_;
    std::vector<std::pair<platform::MirrorKind, platform::Ref<platform::Image>>> turning_;
};

}  // namespace huebloom
