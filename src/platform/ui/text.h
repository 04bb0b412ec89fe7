// A user-interface text: a UTF-8 string in the bundled font (Comfortaa, regular, bold or light, or
// a font file by resource path) at a size in canvas units, in the element's colour, aligned inside
// its rectangle and either wrapped to the rectangle's width or left to overflow it. The text is
// rasterised into a texture of its own at the layer's pixel scale, and again only when the string,
// the size, the font, the alignment or (when wrapping) the width changes; colour changes only
// recolour it. SDL_ttf does the rasterising (ui/fontraster.h).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/render/texture.h"
#include "platform/ui/textanchor.h"

namespace platform {

class Fields;

enum class HorizontalWrap { Wrap, Overflow };

class Text : public Graphic {
public:
    // Longer strings are cut to this many bytes before rasterising.
    static constexpr size_t kMaxLength = 16384;

    std::string text;
    int fontSize = 14;
    std::string font = "Regular";  // Regular, Bold, Light, or a resource path such as "fonts/X.ttf"
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;

    static void Describe(Fields& f);

    void SetText(std::string value) {
        text = std::move(value);
        SetDirty();
    }

    const Texture2D* MainTexture() const override { return texture_.get(); }
    void BuildMesh(MeshBuilder& mesh) override;
    Vector2 PreferredSize() const override;

    // How many times the text was rasterised (tests check that unchanged text is not).
    int RenderCount() const { return renderCount_; }
    // The font file a font name resolves to (bundled, then the system's copy); empty if none.
    static std::string ResolveFont(const std::string& name);

protected:
    bool MeshInputsChanged() override;

private:
    struct Rendered {
        std::string text;
        int fontSize = 0;
        std::string font;
        TextAnchor alignment = TextAnchor::UpperLeft;
        int wrapWidth = 0;
        float scale = 0;
        friend bool operator==(const Rendered&, const Rendered&) = default;
    };
    Rendered Wanted() const;
    float PixelScale() const;
    void Render(const Rendered& want);

    std::unique_ptr<Texture2D> texture_;
    Rendered rendered_;
    bool hasRendered_ = false;
    int renderCount_ = 0;
    std::string lastError_;
};

}  // namespace platform
