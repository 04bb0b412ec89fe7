/*
 * Sends colours from the picker, the swatches and the eyedropper through Choose, which sets them
 * on the current ColorTarget, remembers the last one in chosen_ and refreshes the preview. OnStart
 * binds the template's parts and fills both swatch rows; BuildRows makes the rows afresh when the
 * user's own list changes. The eyedropper is a mode held in picking_: StartEyedropper swaps the
 * panel for the hint, and a successful pick or the Cancel button returns through StopEyedropper.
 * The recent list is told of a colour in OnDisable, not in Choose.
 */
#include "shell/ColorPickerPopUp.h"

#include <string>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/hsvpicker.h"
#include "platform/ui/image.h"
#include "shell/AudioManager.h"
#include "shell/ColorTarget.h"
#include "shell/OwnColors.h"

namespace huebloom {

using platform::Color;
using platform::Color32;

namespace {

constexpr const char* kSwatchSprite = "sprites/ui/swatch.png";
constexpr const char* kRemoveSprite = "sprites/ui/remove_colour.png";

// Passes null through, so the result of Part can be handed in unchecked.
platform::Button* ButtonAt(platform::SceneObject* object) { return object ? object->GetComponent<platform::Button>() : nullptr; }

}  // namespace

void ColorPickerPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Method("StartEyedropper", &ColorPickerPopUp::StartEyedropper)
        .Method("StopEyedropper", &ColorPickerPopUp::StopEyedropper)
        .Method("AddCurrentToMine", &ColorPickerPopUp::AddCurrentToMine);
}

// The path is relative to the popup's own object. A missing part is logged and returned as null,
// and callers then leave out the step that needs it.
platform::SceneObject* ColorPickerPopUp::Part(const char* path) const {
    platform::SceneObject* part = Owner()->FindChild(path);
    if (!part) platform::LogError("ColorPickerPopUp: its template has no '" + std::string(path) + "'");
    return part;
}

void ColorPickerPopUp::OnStart() {
    // Read here as well as in StartEyedropper, so StopEyedropper has the template's alpha to
    // restore even if no eyedropper was started; the field's initial 0 would leave the backdrop
    // invisible.
    if (auto* backdrop = GetComponent<platform::Graphic>()) backdropAlpha_ = backdrop->GetColor().a;
    auto bind = [this](const char* path, void (ColorPickerPopUp::*action)()) {
        if (platform::Button* button = ButtonAt(Part(path)))
            BindButton(platform::Ref<platform::Button>(button), [this, action] { (this->*action)(); });
    };
    bind("Panel/Button_Eyedropper", &ColorPickerPopUp::StartEyedropper);
    bind("Panel/Button_AddColour", &ColorPickerPopUp::AddCurrentToMine);
    bind("PickHint/Button_Cancel", &ColorPickerPopUp::StopEyedropper);
    if (platform::Button* close = ButtonAt(Part("Panel/Button_Close")))
        BindCloseButton(platform::Ref<platform::Button>(close), BannerRule::PaintingOnly);
    platform::SceneObject* pickerPart = Part("Panel/Picker");
    if (auto* picker = pickerPart ? pickerPart->GetComponent<platform::HsvPicker>() : nullptr) {
        // The picker takes the screen's colour before the listener below is attached, so this
        // first setting cannot reach Choose and be counted as the user's choice.
        if (const ColorTargetEntry* target = ColorTarget::Current()) picker->SetColor(target->current());
        platform::Ref<platform::HsvPicker> ref(picker);
        platform::Ref<ColorPickerPopUp> self(this);
        // Passes true for fromPicker, because the value comes from the picker and need not be
        // written back to it.
        picker->onValueChanged.AddListener([self, ref] {
            if (self && ref) self->Choose(ref->Value(), true);
        });
    }
    if (!ColorTarget::Current()) platform::LogWarning("ColorPickerPopUp: this screen takes no colour");
    BuildRows();
    ShowCurrent();
}

void ColorPickerPopUp::OnDisable() {
    // The colour the user went away with counts as used, once, however many the finger passed on
    // the square.
    if (chosen_) OwnColors::NoteUsed(Color32::From(*chosen_));
    // Emptied so that another disable without a new choice does not note the same colour again.
    chosen_.reset();
    PopUp::OnDisable();
}

// Without a target nothing is set or remembered, so chosen_ holds only colours that were handed to
// a screen. The given alpha is dropped: (0.2, 0.5, 0.8, 0) is set as (0.2, 0.5, 0.8, 1).
void ColorPickerPopUp::Choose(const Color& color, bool fromPicker) {
    const ColorTargetEntry* target = ColorTarget::Current();
    if (!target) return;
    // Painting is opaque: what the square gives, a swatch or the page may carry no alpha.
    const Color opaque{color.r, color.g, color.b, 1};
    target->set(opaque);
    chosen_ = opaque;
    // For a swatch or an eyedropper colour the picker is moved to match; when the picker is the
    // source, part stays null and this is skipped.
    if (platform::SceneObject* part = fromPicker ? nullptr : Part("Panel/Picker"))
        if (auto* picker = part->GetComponent<platform::HsvPicker>()) picker->SetColor(opaque);
    ShowCurrent();
}

// Asks the target for its colour instead of using chosen_, so the preview shows what the screen
// reports, also before the user has chosen anything.
void ColorPickerPopUp::ShowCurrent() {
    const ColorTargetEntry* target = ColorTarget::Current();
    if (!target) return;
    if (platform::SceneObject* preview = Part("Panel/Preview"))
        if (auto* image = preview->GetComponent<platform::Image>()) image->SetColor(target->current());
}

// Builds one tappable colour and returns it so that BuildRows can hang the remove button on it.
// The click captures the colour by value, so it does not depend on the list the colour was read
// from.
platform::SceneObject* ColorPickerPopUp::AddSwatch(platform::SceneObject* row, Color32 color, platform::Vector2 at, float size) {
    platform::SceneObject* swatch = platform::CreateObject("Swatch_" + platform::FormatHtmlColorRGB(color.ToColor()), row);
    platform::UiRect& rect = swatch->AddRect();
    // Both anchors and the pivot are the top left corner, so "at" is the offset of the swatch's
    // top left corner from the row's, and sizeDelta is its full size.
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = at;
    rect.sizeDelta = {size, size};
    auto* image = swatch->AddComponent<platform::Image>();
    image->SetSprite(platform::Sprite::Load(kSwatchSprite));
    image->SetColor(color.ToColor());
    auto* button = swatch->AddComponent<platform::Button>();
    platform::Ref<ColorPickerPopUp> self(this);
    button->onClick.AddListener([self, color] {
        if (!self) return;
        PlayBrushClickIfSoundOn();
        self->Choose(color.ToColor());
    });
    return swatch;
}

// Empties and refills both rows from OwnColors, then sets whether the + can be used. If either
// container is missing, neither row is touched.
void ColorPickerPopUp::BuildRows() {
    platform::SceneObject* recent = Part("Panel/Recent");
    platform::SceneObject* mine = Part("Panel/Mine");
    if (!recent || !mine) return;
    for (platform::SceneObject* row : {recent, mine})
        for (platform::SceneObject* child : row->Children()) platform::Destroy(child);
    float x = 0;
    for (const Color32& c : OwnColors::Recent()) {
        // The step includes the gap: 108 - 4 gives a swatch of 104 with 4 left before the next.
        AddSwatch(recent, c, {x, 0}, kRecentStep - 4);
        x += kRecentStep;
    }
    int i = 0;
    for (const Color32& c : OwnColors::Mine()) {
        // Six to a line, filled from the left; y is negative because lines go down from the top.
        // Entry 7 has 7 % 6 = 1 and 7 / 6 = 1, so it lands at (124, -124), the second place of the
        // second line.
        const platform::Vector2 at{static_cast<float>(i % kMinePerRow) * kMineStep,
                                   -static_cast<float>(i / kMinePerRow) * kMineStep};
        platform::SceneObject* swatch = AddSwatch(mine, c, at, kMineStep - 12);
        // The small x in the swatch's corner: big enough to hit, small enough not to be hit by
        // a tap meant for the colour.
        platform::SceneObject* remove = platform::CreateObject("Remove", swatch);
        platform::UiRect& rect = remove->AddRect();
        // Anchored to the swatch's top right corner and drawn in from it by 6 each way. As a child
        // of the swatch it goes when the row is emptied.
        rect.anchorMin = rect.anchorMax = {1, 1};
        rect.anchoredPosition = {-6, -6};
        rect.sizeDelta = {48, 48};
        remove->AddComponent<platform::Image>()->SetSprite(platform::Sprite::Load(kRemoveSprite));
        platform::Ref<ColorPickerPopUp> self(this);
        remove->AddComponent<platform::Button>()->onClick.AddListener([self, c] {
            if (self) self->RemoveFromMine(c);
        });
        // After the loop i is the number of own colours, which the check below compares with the
        // capacity.
        ++i;
    }
    if (platform::SceneObject* add = Part("Panel/Button_AddColour")) {
        // Full: the + has nowhere to put another colour.
        if (auto* button = add->GetComponent<platform::Button>())
            button->interactable = i < static_cast<int>(OwnColors::kMineCount);
    }
}

void ColorPickerPopUp::AddCurrentToMine() {
    const ColorTargetEntry* target = ColorTarget::Current();
    if (!target) return;
    PlayClickIfSoundOn();
    // Takes the colour from the screen, not from chosen_, so one that was current before the popup
    // opened can be added too. The rows are rebuilt only when AddMine reports success.
    if (OwnColors::AddMine(Color32::From(target->current()))) BuildRows();
}

void ColorPickerPopUp::RemoveFromMine(Color32 color) {
    PlayClickIfSoundOn();
    OwnColors::RemoveMine(color);
    // Rebuilding closes the gap in the grid and works out again whether the + is usable.
    BuildRows();
}

// Enters picking mode. StopEyedropper undoes each change made here, so a change added to one
// belongs in the other.
void ColorPickerPopUp::StartEyedropper() {
    PlayClickIfSoundOn();
    picking_ = true;
    if (platform::SceneObject* panel = Part("Panel")) panel->SetActive(false);
    if (platform::SceneObject* hint = Part("PickHint")) hint->SetActive(true);
    // The picture must be seen as it is to pick from it; the backdrop stays to catch the tap.
    if (auto* backdrop = GetComponent<platform::Graphic>()) {
        Color c = backdrop->GetColor();
        // The alpha must be saved before it is zeroed, since StopEyedropper restores it from this
        // field.
        backdropAlpha_ = c.a;
        c.a = 0;
        backdrop->SetColor(c);
    }
    // Button_Close is hidden along with the panel, so the back key is given to the hint's Cancel
    // button until StopEyedropper gives it back.
    if (platform::Button* hintButton = ButtonAt(Part("PickHint/Button_Cancel")))
        AnswerBackKeyWith(platform::Ref<platform::Button>(hintButton));
}

void ColorPickerPopUp::StopEyedropper() {
    picking_ = false;
    if (platform::SceneObject* panel = Part("Panel")) panel->SetActive(true);
    if (platform::SceneObject* hint = Part("PickHint")) hint->SetActive(false);
    if (auto* backdrop = GetComponent<platform::Graphic>()) {
        Color c = backdrop->GetColor();
        c.a = backdropAlpha_;
        backdrop->SetColor(c);
    }
    if (platform::Button* close = ButtonAt(Part("Panel/Button_Close"))) AnswerBackKeyWith(platform::Ref<platform::Button>(close));
}

// Clicks count only while picking_ is set. Having no target gives the same empty result as a point
// off the page, so in both cases the eyedropper stays on.
void ColorPickerPopUp::OnPointerClick(platform::PointerEventData& e) {
    if (!picking_) return;
    const ColorTargetEntry* target = ColorTarget::Current();
    const std::optional<Color> picked = target ? target->pickAt(e.position) : std::nullopt;
    // A tap beside the picture picks nothing and keeps waiting.
    if (!picked) return;
    PlayBrushClickIfSoundOn();
    // The panel is brought back before the colour is applied, so Choose updates the picker and
    // preview with the panel showing again.
    StopEyedropper();
    Choose(*picked);
}

}  // namespace huebloom
