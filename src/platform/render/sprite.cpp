/*
 * Makes sprites from resource paths and from layout JSON. A path goes through a cache, so repeated
 * loads share one sprite, and settings from a file beside the picture are applied before it is
 * stored. A JSON object instead gives a new, uncached sprite on each read. Both routes use the
 * same option reader.
 */
#include "platform/render/sprite.h"

#include <map>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {
namespace {

// The transparent comparator lets a string_view be looked up without building a string first.
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
    return cache;
}

// Reads the optional members shared by sprite files and layout descriptions.
bool ReadSpriteOptions(const Json& d, Sprite& s, std::string& err) {
    LoadContext ctx("sprite " + s.name);
    if (d.contains("rect")) {
        Vector4 r;
        if (!FieldTraits<Vector4>::Read(d["rect"], r, ctx, err)) {
            err = "rect: " + err;
            return false;
        }
        s.rect = {r.x, r.y, r.z, r.w};
    }
    if (d.contains("pivot") && !FieldTraits<Vector2>::Read(d["pivot"], s.pivot, ctx, err)) {
        err = "pivot: " + err;
        return false;
    }
    if (d.contains("border") && !FieldTraits<Vector4>::Read(d["border"], s.border, ctx, err)) {
        err = "border: " + err;
        return false;
    }
    if (auto ppu = JsonNumber(d, "pixelsPerUnit")) {
        if (*ppu <= 0) {
            err = "pixelsPerUnit must be above 0";
            return false;
        }
        s.pixelsPerUnit = static_cast<float>(*ppu);
    }
    // The filter belongs to the texture, so it changes for every sprite sharing that texture
    // object. It is read last: no later member can fail once the texture has been altered.
    if (auto f = JsonString(d, "filter"); f && s.texture) {
        if (*f == "Point") s.texture->filterMode = FilterMode::Point;
        else if (*f == "Bilinear") s.texture->filterMode = FilterMode::Bilinear;
        else {
            err = "filter: expected Point or Bilinear";
            return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::optional<Rect> rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = texture->name;
    s->rect = rect.value_or(Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
    // Moved only after the name and size have been read from it.
    s->texture = std::move(texture);
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->border = border;
    return s;
}

// With a 64-texel-wide texture, a rect at x = 16 of width 32 runs from u = 0.25 to 0.75.
Vector2 Sprite::UvMin() const {
    if (!texture) return {0, 0};
    return {rect.x / static_cast<float>(texture->width()), rect.y / static_cast<float>(texture->height())};
}

Vector2 Sprite::UvMax() const {
    if (!texture) return {1, 1};
    return {(rect.x + rect.width) / static_cast<float>(texture->width()),
            (rect.y + rect.height) / static_cast<float>(texture->height())};
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::string path(resourcePath);
    // The path as given wins; extensions are tried only when it names no resource.
    if (!Resources::Find(path)) {
        for (const char* ext : {".png", ".jpg"})
            if (Resources::Find(path + ext)) {
                path += ext;
                break;
            }
    }
    auto texture = Texture2D::Load(path);
    if (!texture) {
        LogError("Sprite could not be loaded: " + std::string(resourcePath));
        // Failures are not cached, so a later call tries again.
        return nullptr;
    }
    auto sprite = Create(texture);
    if (std::string sidecar = path + ".json"; Resources::Find(sidecar)) {
        if (auto j = Resources::LoadJson(sidecar)) {
            std::string err;
            // Options go into a copy, so a broken settings file leaves the sprite with its
            // defaults.
            Sprite copy = *sprite;
            if (ReadSpriteOptions(*j, copy, err)) *sprite = copy;
            else LogError("Sprite settings '" + sidecar + "' are broken (ignored): " + err);
        }
    }
    // The key is the path as asked for: "a" and "a.png" become two entries, each with its own
    // sprite.
    cache.emplace(std::string(resourcePath), sprite);
    return sprite;
}

// Sprites still held elsewhere stay alive; later loads make new ones.
void Sprite::ClearLoadCache() { Cache().clear(); }

bool FieldTraits<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& out, LoadContext&, std::string& err) {
    if (j.is_null()) {
        // Null is valid and means no sprite.
        out.reset();
        return true;
    }
    if (j.is_string()) {
        // A failed load also clears `out`, whereas the object form below assigns it only on
        // success.
        out = Sprite::Load(j.get<std::string>());
        if (!out) err = "sprite '" + j.get<std::string>() + "' could not be loaded";
        return out != nullptr;
    }
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string()) {
        err = "expected a sprite path or {\"texture\": path, \"rect\": [x, y, w, h], ...}";
        return false;
    }
    auto tex = Texture2D::Load(j["texture"].get<std::string>());
    if (!tex) {
        err = "texture '" + j["texture"].get<std::string>() + "' could not be loaded";
        return false;
    }
    auto s = Sprite::Create(tex);
    if (!ReadSpriteOptions(j, *s, err)) return false;
    out = s;
    return true;
}

}  // namespace platform
