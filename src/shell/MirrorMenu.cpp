/*
 * Builds the mirror toggle and its row of choices in code, and keeps the current mirror setting.
 * OnCreate turns the configured names into kinds, adds the image of the mirror in use and builds
 * the hidden row. Clicks in the row reach Choose or ChangeWays, which update setting_; Changed
 * then redraws the toggle and passes the setting to the listener. Icons are computed texel by
 * texel from distances to lines and dots. The number of ways is kept even while a mirror that does
 * not turn is in use, so a turning one picked later starts with it.
 */
#include "shell/MirrorMenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/AudioManager.h"

namespace huebloom {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct NamedChoice {
    const char* name;
    platform::MirrorKind choice;
};
// Ordered as the enumerators are, starting right after Off: BuildMenu and Changed find a name at
// the enum value minus one, so a new kind must go in the same place in both.
constexpr NamedChoice kChoiceNames[] = {{"vertical", platform::MirrorKind::Vertical},
                                        {"horizontal", platform::MirrorKind::Horizontal},
                                        {"both", platform::MirrorKind::Both},
                                        {"rotational", platform::MirrorKind::Rotational},
                                        {"snowflake", platform::MirrorKind::Snowflake}};

// Only these kinds use the number of ways; the fewer and more buttons and the logged count depend
// on this test.
bool Turns(platform::MirrorKind c) { return c == platform::MirrorKind::Rotational || c == platform::MirrorKind::Snowflake; }

// Distance from p to the nearest point of the segment ab. t is how far along ab the projection
// falls, clamped so that points past an end measure to that end. For a = (0,0), b = (10,0) and p =
// (3,4), t is 0.3 and the distance 4. The 1e-6 floor avoids dividing by zero when a and b
// coincide.
float SegmentDistance(platform::Vector2 p, platform::Vector2 a, platform::Vector2 b) {
    const platform::Vector2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
    return glm::distance(p, a + ab * t);
}

}  // namespace

void MirrorMenu::Describe(platform::Fields& f) {
    f.Field("choices", &MirrorMenu::choices)
        .Field("itemSize", &MirrorMenu::itemSize)
        .Field("gap", &MirrorMenu::gap)
        .Field("openAnchor", &MirrorMenu::openAnchor)
        .Field("openPivot", &MirrorMenu::openPivot)
        .Field("openOffset", &MirrorMenu::openOffset)
        .Field("tint", &MirrorMenu::tint)
        .Method("Toggle", &MirrorMenu::Toggle);
}

/*
 * An icon is drawn by distance: every texel's distance to the nearest mirror line (thin) and to the
 * nearest copy of one dot (a disc) gives its coverage, smoothed over a texel. The dot sits off every
 * line, up and to the right of the centre, and its copies are where the mirror puts it, so the icon
 * shows what a touch will leave.
 */
std::vector<uint8_t> MirrorMenu::DrawIcon(const platform::MirrorMode& s, int size) {
    const float half = static_cast<float>(size) * 0.5f;
    // All sizes scale with the icon. At 128 texels half is 64, reach about 55, the line's half
    // width about 2.9 and the dot's radius about 8.3. The floor of 1 keeps lines visible in very
    // small icons.
    const float reach = half * 0.86f, lineHalfWidth = std::max(1.f, half * 0.045f), dotRadius = half * 0.13f;
    std::vector<std::pair<platform::Vector2, platform::Vector2>> lines;
    std::vector<platform::Vector2> dots;
    const platform::Vector2 dot{reach * 0.55f, reach * 0.3f};
    // A count outside the allowed range is drawn as the nearest allowed one.
    const int ways = std::clamp(s.ways, platform::MirrorMode::kMinWays, platform::MirrorMode::kMaxWays);
    auto turned = [](platform::Vector2 v, float a) {
        return platform::Vector2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
    };
    switch (s.kind) {
        case platform::MirrorKind::Off: dots = {dot}; break;
        case platform::MirrorKind::Vertical:
            lines = {{{0, -reach}, {0, reach}}};
            dots = {dot, {-dot.x, dot.y}};
            break;
        case platform::MirrorKind::Horizontal:
            lines = {{{-reach, 0}, {reach, 0}}};
            dots = {dot, {dot.x, -dot.y}};
            break;
        case platform::MirrorKind::Both:
            lines = {{{0, -reach}, {0, reach}}, {{-reach, 0}, {reach, 0}}};
            dots = {dot, {-dot.x, dot.y}, {dot.x, -dot.y}, -dot};
            break;
        case platform::MirrorKind::Rotational:
        case platform::MirrorKind::Snowflake: {
            const platform::Vector2 spoke{0, reach};
            // The dot starts a quarter of a sector off its spoke: with 6 ways the spokes are 60
            // degrees apart and the dot is 15 degrees to the side. The snowflake adds the
            // reflected dot 15 degrees to the other side, so its 12 dots lie evenly, 30 degrees
            // apart.
            const platform::Vector2 one = turned({0, reach * 0.62f}, -kPi / static_cast<float>(ways) * 0.5f);
            for (int i = 0; i < ways; ++i) {
                const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(ways);
                lines.push_back({{0, 0}, turned(spoke, a)});
                dots.push_back(turned(one, a));
                if (s.kind == platform::MirrorKind::Snowflake) dots.push_back(turned({-one.x, one.y}, a));
            }
            break;
        }
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the icon's centre to the texel's centre. At 128 texels the coordinates
            // run from -63.5 to 63.5, so the two halves mirror exactly.
            const platform::Vector2 p{static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half};
            float coverage = 0;
            // The extra half texel centres the soft edge on the shape's border: a texel exactly on
            // the border gets 0.5, one half a texel further in gets 1 and one half a texel further
            // out gets 0. Taking the maximum joins overlapping shapes without adding up their
            // coverage.
            for (const auto& [a, b] : lines) coverage = std::max(coverage, lineHalfWidth + 0.5f - SegmentDistance(p, a, b));
            for (const platform::Vector2& d : dots) coverage = std::max(coverage, dotRadius + 0.5f - glm::distance(p, d));
            const auto alpha = static_cast<uint8_t>(std::clamp(coverage, 0.f, 1.f) * 255.f);
            uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // Every texel is white and only alpha carries the shape, so the image's tint gives the
            // icon its colour.
            out[0] = out[1] = out[2] = 255;
            out[3] = alpha;
        }
    }
    return rgba;
}

std::shared_ptr<platform::Sprite> MirrorMenu::Icon(const platform::MirrorMode& setting) const {
    auto texture = std::make_shared<platform::Texture2D>(kIconSize, kIconSize);
    texture->name = "MirrorIcon";
    texture->filterMode = platform::FilterMode::Bilinear;
    texture->LoadRawTextureData(DrawIcon(setting, kIconSize));
    texture->Apply();
    return platform::Sprite::Create(texture);
}

std::shared_ptr<platform::Sprite> MirrorMenu::StepIcon(int delta) const {
    // A minus, or a plus: the bars of the "both" icon without its dots.
    std::vector<uint8_t> rgba(static_cast<size_t>(kIconSize) * kIconSize * 4, 0);
    const float half = kIconSize * 0.5f, reach = half * 0.6f, bar = half * 0.09f;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const platform::Vector2 p{static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half};
            // Drawn as in DrawIcon, but with a shorter reach (38.4 at 128 texels) and thicker bars
            // (half width 5.76). The horizontal bar is the minus; a positive delta adds the
            // vertical one to make a plus.
            float coverage = bar + 0.5f - SegmentDistance(p, {-reach, 0}, {reach, 0});
            if (delta > 0) coverage = std::max(coverage, bar + 0.5f - SegmentDistance(p, {0, -reach}, {0, reach}));
            uint8_t* out = &rgba[(static_cast<size_t>(y) * kIconSize + static_cast<size_t>(x)) * 4];
            out[0] = out[1] = out[2] = 255;
            out[3] = static_cast<uint8_t>(std::clamp(coverage, 0.f, 1.f) * 255.f);
        }
    }
    auto texture = std::make_shared<platform::Texture2D>(kIconSize, kIconSize);
    texture->name = "MirrorStep";
    texture->filterMode = platform::FilterMode::Bilinear;
    texture->LoadRawTextureData(rgba);
    texture->Apply();
    return platform::Sprite::Create(texture);
}

void MirrorMenu::OnCreate() {
    offered_.clear();
    for (const std::string& name : choices) {
        auto it =
            std::find_if(std::begin(kChoiceNames), std::end(kChoiceNames), [&](const NamedChoice& c) { return name == c.name; });
        // An unknown name costs only its own item; the remaining choices are still offered in the
        // configured order.
        if (it == std::end(kChoiceNames)) {
            platform::LogError("Mirror menu on '" + Owner()->name + "': no mirror called '" + name + "'; it is left out");
            continue;
        }
        offered_.push_back(it->choice);
    }
    // The toggle shows the mirror in use on top of its own background.
    platform::SceneObject* shownObject = platform::CreateObject("MirrorShown", Owner());
    platform::UiRect& rect = shownObject->AddRect();
    // Anchors from 0.15 to 0.85 with no extra size make the icon 70% of the toggle, so it follows
    // the toggle's size.
    rect.anchorMin = {0.15f, 0.15f};
    rect.anchorMax = {0.85f, 0.85f};
    rect.sizeDelta = {0, 0};
    shown_ = shownObject->AddComponent<platform::Image>();
    // The icon takes no hits itself, so a tap on it belongs to the toggle beneath.
    shown_->raycastTarget = false;
    shown_->SetColor(tint);
    shown_->SetSprite(Icon(setting_));
    if (auto* button = Owner()->GetComponent<platform::Button>()) button->onClick.AddListener([this] { Toggle(); });
    BuildMenu();
}

// Makes one button of the row, with x measured from the row's left edge. The click sound plays
// before the given action. BuildMenu relies on the icon being the item's first child.
platform::SceneObject* MirrorMenu::AddItem(platform::SceneObject* parent, const std::string& name, float x,
                                           std::shared_ptr<platform::Sprite> icon, std::function<void()> onClick) {
    platform::SceneObject* item = platform::CreateObject(name, parent);
    platform::UiRect& rect = item->AddRect();
    rect.anchorMin = rect.anchorMax = {0, 0.5f};
    rect.anchoredPosition = {x, 0};
    rect.sizeDelta = {itemSize, itemSize};
    auto* back = item->AddComponent<platform::Image>();
    back->SetColor(platform::Color::White());
    // Borrows the toggle's own background sprite so that the items match it; if the owner has no
    // image, the item's sprite is left unset.
    if (auto* own = Owner()->GetComponent<platform::Image>()) back->SetSprite(own->sprite);
    auto* button = item->AddComponent<platform::Button>();
    button->onClick.AddListener([onClick = std::move(onClick)] {
        PlayBrushClickIfSoundOn();
        onClick();
    });
    platform::SceneObject* iconObject = platform::CreateObject("Icon", item);
    platform::UiRect& iconRect = iconObject->AddRect();
    iconRect.anchorMin = {0.15f, 0.15f};
    iconRect.anchorMax = {0.85f, 0.85f};
    iconRect.sizeDelta = {0, 0};
    auto* image = iconObject->AddComponent<platform::Image>();
    image->raycastTarget = false;
    image->SetColor(tint);
    image->SetSprite(std::move(icon));
    return item;
}

void MirrorMenu::BuildMenu() {
    platform::SceneObject* menu = platform::CreateObject(kMenuName, Owner());
    platform::UiRect& rect = menu->AddRect();
    // Counts the off item, the offered kinds and, when one of them turns, the two step buttons.
    // The default three choices give 4 items, so the width is 4 * 130 + 3 * 14 = 562.
    const float count =
        static_cast<float>(offered_.size() + 1) + (std::any_of(offered_.begin(), offered_.end(), Turns) ? 2.f : 0.f);
    const float width = count * itemSize + (count - 1) * gap;
    rect.anchorMin = rect.anchorMax = openAnchor;
    rect.pivot = openPivot;
    rect.anchoredPosition = openOffset;
    rect.sizeDelta = {width, itemSize};
    menu_ = menu;
    // Positions start half an item in and advance by one item plus a gap: 65, 209, 353 and 497 for
    // the default row, the last being half an item short of its 562 width.
    float x = itemSize * 0.5f;
    auto next = [&] {
        const float at = x;
        x += itemSize + gap;
        return at;
    };
    AddItem(menu, "Mirror_off", next(), Icon({}), [this] { Choose(platform::MirrorKind::Off); });
    turning_.clear();
    for (platform::MirrorKind c : offered_) {
        const std::string name = kChoiceNames[static_cast<int>(c) - 1].name;
        platform::SceneObject* item = AddItem(menu, "Mirror_" + name, next(), Icon({c, setting_.ways}), [this, c] { Choose(c); });
        // Keeps the icon's image so that ChangeWays can redraw it when the count changes.
        if (Turns(c)) turning_.emplace_back(c, item->Children().front()->GetComponent<platform::Image>());
    }
    if (!turning_.empty()) {
        AddItem(menu, "Mirror_fewer", next(), StepIcon(-1), [this] { ChangeWays(-1); });
        AddItem(menu, "Mirror_more", next(), StepIcon(+1), [this] { ChangeWays(+1); });
    }
    // Hidden only once it is filled; the first Toggle shows it.
    menu->SetActive(false);
}

void MirrorMenu::Toggle() {
    if (platform::SceneObject* menu = menu_.Get()) menu->SetActive(!menu->ActiveSelf());
}

bool MirrorMenu::IsOpen() const {
    const platform::SceneObject* menu = menu_.Get();
    return menu && menu->ActiveSelf();
}

// The setting changes and the listener hears of it at once, while only the closing waits a frame.
// Choosing the kind already in use notifies the listener again.
void MirrorMenu::Choose(platform::MirrorKind choice) {
    setting_.kind = choice;
    StartRoutine(CloseAfterThisFrame());
    Changed();
}

// The screens' painting asks at the end of a tap whether a control was under it, after the click
// has run: the row stays until then, so the tap that chose is not also painted.
platform::Routine MirrorMenu::CloseAfterThisFrame() {
    co_await platform::NextFrame{};
    // Looked up again after the wait, since the row may have gone in the meantime.
    if (platform::SceneObject* menu = menu_.Get()) menu->SetActive(false);
}

void MirrorMenu::ChangeWays(int delta) {
    const int ways = std::clamp(setting_.ways + delta, platform::MirrorMode::kMinWays, platform::MirrorMode::kMaxWays);
    // At either end of the range the clamped count equals the old one, so nothing is redrawn or
    // reported.
    if (ways == setting_.ways) return;
    setting_.ways = ways;
    // Every turning choice shows the new count, whether or not it is the one in use.
    for (auto& [choice, image] : turning_) {
        if (platform::Image* i = image.Get()) i->SetSprite(Icon({choice, ways}));
    }
    // A turning mirror in use takes the new count at once; the row stays open for more steps.
    if (Turns(setting_.kind)) Changed();
}

void MirrorMenu::Changed() {
    if (platform::Image* shown = shown_.Get()) shown->SetSprite(Icon(setting_));
    // Off has no entry in the name table, so it is handled before the index, which would otherwise
    // be -1.
    platform::LogInfo(
        "Mirror: " +
        std::string(setting_.kind == platform::MirrorKind::Off ? "off" : kChoiceNames[static_cast<int>(setting_.kind) - 1].name) +
        (Turns(setting_.kind) ? " " + std::to_string(setting_.ways) + " ways" : std::string()));
    // Called last, when setting_ and the toggle's icon already agree; with no listener set the
    // change is only shown and logged.
    if (listener_) listener_(setting_);
}

}  // namespace huebloom
