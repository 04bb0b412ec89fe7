/*
 * Turns JSON descriptions into materials and shares them by resource path. A field read from JSON
 * goes to Load, which answers from the cache or parses the file with FromJson and stores the
 * result. FromJson reports problems through its error string and leaves logging to the caller. A
 * material's kind decides its default blend and which properties it accepts.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {
namespace {

// Built on first use, so it is ready even if called during static initialisation. std::less<>
// allows lookup by string_view without making a string. The cache holds a reference, so a loaded
// material lives at least until ClearLoadCache.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
    return cache;
}

bool IsCanvas(MaterialKind k) { return k == MaterialKind::CanvasWithAlpha || k == MaterialKind::CanvasDefault; }

// Matching is exact, including case. An empty result lets FromJson quote the bad text in its
// error.
std::optional<BlendMode> ParseBlend(std::string_view s) {
    if (s == "Opaque") return BlendMode::Opaque;
    if (s == "Alpha") return BlendMode::Alpha;
    if (s == "Additive") return BlendMode::Additive;
    if (s == "Premultiplied") return BlendMode::Premultiplied;
    return std::nullopt;
}

}  // namespace

// The blend comes from the parameter kind_, not the member, so it does not depend on the order in
// which the members are declared.
Material::Material(MaterialKind kind_, std::string name_) : name(std::move(name_)), kind(kind_), blend(DefaultBlend(kind_)) {}

BlendMode Material::DefaultBlend(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::UnlitTextured:
        case MaterialKind::CanvasDefault: return BlendMode::Opaque;
        default: return BlendMode::Alpha;
    }
}

// These strings are also the spellings accepted in material files, because ParseKind compares
// against them; changing one breaks files that use it.
const char* Material::KindName(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::UnlitTextured: return "UnlitTextured";
        case MaterialKind::Sprite: return "Sprite";
        case MaterialKind::CanvasWithAlpha: return "CanvasWithAlpha";
        case MaterialKind::CanvasDefault: return "CanvasDefault";
        case MaterialKind::Line: return "Line";
    }
    return "?";
}

// A new kind must be added to this list as well as to KindName, otherwise files cannot select it.
std::optional<MaterialKind> Material::ParseKind(std::string_view name) {
    for (MaterialKind k : {MaterialKind::UnlitTextured, MaterialKind::Sprite, MaterialKind::CanvasWithAlpha,
                           MaterialKind::CanvasDefault, MaterialKind::Line})
        if (name == KindName(k)) return k;
    return std::nullopt;
}

bool Material::HasProperty(std::string_view property) const {
    if (property == kMainTex || property == kColor) return true;
    if (property == kMaskTex) return IsCanvas(kind);
    return false;
}

bool Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
    // The colour counts as a property but holds no texture, so it is refused separately.
    if (property == kColor || !HasProperty(property)) {
        LogError("Material '" + name + "' (" + KindName(kind) + ") has no texture property '" + std::string(property) + "'");
        return false;
    }
    // The main texture is kept both here and in the map. This copy must come before the moves
    // below, which leave `texture` empty.
    if (property == kMainTex) mainTexture_ = texture;
    auto it = textures_.find(property);
    if (it == textures_.end()) textures_.emplace(std::string(property), std::move(texture));
    else it->second = std::move(texture);
    return true;
}

// Null means either that the property was never set or that it was set to null.
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

// On failure returns null with `error` set, and the half-filled material is dropped. A missing
// "kind" means Sprite, and a missing "blend" leaves the kind's default from the constructor.
std::shared_ptr<Material> Material::FromJson(const Json& d, std::string name, std::string& error) {
    if (!d.is_object()) {
        error = "a material is a JSON object";
        return nullptr;
    }
    MaterialKind kind = MaterialKind::Sprite;
    if (auto k = JsonString(d, "kind")) {
        auto parsed = ParseKind(*k);
        if (!parsed) {
            error = "unknown material kind '" + *k + "'";
            return nullptr;
        }
        kind = *parsed;
    }
    auto m = std::make_shared<Material>(kind, std::move(name));
    if (d.contains("color")) {
        LoadContext ctx("material " + m->name);
        std::string e;
        if (!FieldTraits<Color>::Read(d["color"], m->color, ctx, e)) {
            error = "color: " + e;
            return nullptr;
        }
    }
    if (auto b = JsonString(d, "blend")) {
        auto parsed = ParseBlend(*b);
        if (!parsed) {
            error = "unknown blend '" + *b + "' (Opaque, Alpha, Additive or Premultiplied)";
            return nullptr;
        }
        m->blend = *parsed;
    }
    if (d.contains("textures")) {
        // Looking up a key in a const object cannot insert it, so the contains check above is
        // required.
        const Json& t = d["textures"];
        if (!t.is_object()) {
            error = "textures: expected an object of property names to texture paths";
            return nullptr;
        }
        for (const auto& [prop, path] : t.items()) {
            // Checked here before SetTexture, so a wrong name fails the whole material with an
            // error instead of only being logged.
            if (!m->HasProperty(prop) || prop == kColor) {
                error = "textures: kind " + std::string(KindName(kind)) + " has no property '" + prop + "'";
                return nullptr;
            }
            // A null path is accepted and leaves the property unset.
            if (path.is_null()) continue;
            if (!path.is_string()) {
                error = "textures." + prop + ": expected a texture path";
                return nullptr;
            }
            auto tex = Texture2D::Load(path.get<std::string>());
            if (!tex) {
                error = "textures." + prop + ": texture '" + path.get<std::string>() + "' could not be loaded";
                return nullptr;
            }
            m->SetTexture(prop, tex);
        }
    }
    return m;
}

// Failures are not cached, so the next call for the path tries again.
std::shared_ptr<Material> Material::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    auto json = Resources::LoadJson(resourcePath);
    if (!json) return nullptr;  // LoadJson logged why
    std::string name(resourcePath);
    // Only the last part becomes the name: "a/b/glow" gives "glow". The cache key stays the full
    // path, so equal names in different folders do not collide.
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    std::string error;
    auto m = FromJson(*json, name, error);
    if (!m) {
        LogError("Material '" + std::string(resourcePath) + "' is broken: " + error);
        return nullptr;
    }
    cache.emplace(std::string(resourcePath), m);
    return m;
}

// One instance shared by its callers, so a change to it shows everywhere. It is outside the cache
// and survives ClearLoadCache.
std::shared_ptr<Material> Material::DefaultSprite() {
    static std::shared_ptr<Material> m = std::make_shared<Material>(MaterialKind::Sprite, "Sprites-Default");
    return m;
}

// Materials still held elsewhere stay alive; a later Load of the same path makes a second,
// separate object.
void Material::ClearLoadCache() { Cache().clear(); }

// JSON null clears the reference and counts as success. A value of the wrong type leaves `out` as
// it was, but a failed load has already set it to null.
bool FieldTraits<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& out, LoadContext&, std::string& err) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        err = "expected a material path";
        return false;
    }
    out = Material::Load(j.get<std::string>());
    if (!out) {
        err = "material '" + j.get<std::string>() + "' could not be loaded";
        return false;
    }
    return true;
}

// Follows the same rules as the material reader above, with null clearing the texture.
bool FieldTraits<std::shared_ptr<Texture2D>>::Read(const Json& j, std::shared_ptr<Texture2D>& out, LoadContext&,
                                                   std::string& err) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        err = "expected a texture path";
        return false;
    }
    out = Texture2D::Load(j.get<std::string>());
    if (!out) {
        err = "texture '" + j.get<std::string>() + "' could not be loaded";
        return false;
    }
    return true;
}

}  // namespace platform
