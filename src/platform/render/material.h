// How a renderer's triangles are coloured: a kind (which fixes the texture slots it has and how it
// blends), a main texture, a colour and named texture slots such as "_MaskTex". Packed materials
// are JSON files under resources/Materials/ ("Materials/LineMaterial"); there are no shaders, only
// these kinds, drawn by the frame renderer. Relies on texture.h and, for layout fields, layout.h.
//
// Kinds and their properties:
//   UnlitTextured    _MainTex, _Color; opaque
//   Sprite           _MainTex, _Color; alpha-blended (the default sprite material)
//   CanvasWithAlpha  _MainTex, _MaskTex, _Color; alpha-blended; _MaskTex is drawn over _MainTex
//   CanvasDefault    _MainTex, _MaskTex, _Color; opaque; _MaskTex is drawn (blended) over _MainTex
//   Line             _MainTex, _Color; alpha-blended (polylines)
// A material file: {"kind": "Sprite", "color": "#FFFFFFFF", "blend": "Alpha",
//                   "textures": {"_MainTex": "sprites/ui/back.png"}}  (every member optional).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/drawlist.h"
#include "platform/core/layout.h"
#include "platform/render/texture.h"

namespace platform {

enum class MaterialKind { UnlitTextured, Sprite, CanvasWithAlpha, CanvasDefault, Line };

class Material {
public:
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kMaskTex = "_MaskTex";
    static constexpr const char* kColor = "_Color";

    explicit Material(MaterialKind kind = MaterialKind::Sprite, std::string name = {});
    // A copy shares the textures, as a material made from another one does.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;
    MaterialKind kind;
    Color color = Color::White();
    BlendMode blend;  // from the kind unless the file or the code says otherwise

    // Does this kind have the property ("_MainTex", "_MaskTex", "_Color")?
    bool HasProperty(std::string_view property) const;

    Texture2D* MainTexture() const { return mainTexture_.get(); }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(kMainTex, std::move(texture)); }
    // False, with an error logged, when the kind has no such texture property.
    bool SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;

    // The packed material at this resource path; the same instance for every caller (changing it
    // changes it everywhere, as for a shared asset). Nothing, with an error logged, when missing or
    // broken.
    static std::shared_ptr<Material> Load(std::string_view resourcePath);
    static std::shared_ptr<Material> FromJson(const Json& description, std::string name, std::string& error);
    // The material that sprites get when none is given.
    static std::shared_ptr<Material> DefaultSprite();
    static void ClearLoadCache();

    static BlendMode DefaultBlend(MaterialKind kind);
    static const char* KindName(MaterialKind kind);
    static std::optional<MaterialKind> ParseKind(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    std::shared_ptr<Texture2D> mainTexture_;  // textures_["_MainTex"], read for every draw
};

// Layout fields name materials by resource path ("Materials/LineMaterial") or null.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static bool Read(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx, std::string& err);
};

// Layout fields name textures by resource path ("pages/bucket/bucket_cat.png") or null.
template <>
struct FieldTraits<std::shared_ptr<Texture2D>> {
    static bool Read(const Json& j, std::shared_ptr<Texture2D>& out, LoadContext& ctx, std::string& err);
};

}  // namespace platform
