/*
 * Checks the material kinds, their texture slots, loading from packed files and parsing from JSON.
 * Two tests walk tables of cases, and a failed check prints the kind's name or the JSON text to
 * show which row broke. The slot and parsing tests hold a LogCapture while they provoke refusals,
 * and the slot test also counts the errors logged.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace platform {
namespace {

TEST(MaterialTest, PropertiesFollowTheKind) {
    struct Case {
        MaterialKind kind;
        bool mask;
        BlendMode blend;
    };
    // One row per MaterialKind, with the blend that a new Material takes from its kind. A new kind
    // needs a row here, since nothing else in the loop would notice that it is missing.
    const Case cases[] = {
        {MaterialKind::UnlitTextured, false, BlendMode::Opaque}, {MaterialKind::Sprite, false, BlendMode::Alpha},
        {MaterialKind::CanvasWithAlpha, true, BlendMode::Alpha}, {MaterialKind::CanvasDefault, true, BlendMode::Opaque},
        {MaterialKind::Line, false, BlendMode::Alpha},
    };
    for (const Case& c : cases) {
        Material m(c.kind);
        const char* k = Material::KindName(c.kind);
        EXPECT_TRUE(m.HasProperty("_MainTex")) << k;
        EXPECT_TRUE(m.HasProperty("_Color")) << k;
        EXPECT_EQ(m.HasProperty("_MaskTex"), c.mask) << k;
        EXPECT_FALSE(m.HasProperty("_BumpMap")) << k;
        EXPECT_EQ(m.blend, c.blend) << k;
        // Round trip: the name that KindName gives must parse back to the same kind, so the two
        // tables cannot drift apart for these kinds.
        EXPECT_EQ(Material::ParseKind(k), c.kind) << k;
    }
}

TEST(MaterialTest, TextureSlots) {
    LogCapture log;
    auto tex = std::make_shared<Texture2D>(2, 2);
    Material canvas(MaterialKind::CanvasWithAlpha, "CanvasWithAlpha");
    EXPECT_TRUE(canvas.SetTexture("_MaskTex", tex));
    EXPECT_EQ(canvas.GetTexture("_MaskTex"), tex);
    EXPECT_EQ(canvas.MainTexture(), nullptr);
    Material sprite(MaterialKind::Sprite, "s");
    // The Sprite kind has no mask slot, so the texture is refused and nothing is stored.
    EXPECT_FALSE(sprite.SetTexture("_MaskTex", tex));
    EXPECT_EQ(sprite.GetTexture("_MaskTex"), nullptr);
    // Counted after all the calls above, so the one error belongs to the refused SetTexture;
    // reading an empty slot must log nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // A copy shares the textures but not later changes.
    Material copy = canvas;
    copy.SetMainTexture(tex);
    EXPECT_EQ(canvas.MainTexture(), nullptr);
    EXPECT_EQ(copy.GetTexture("_MaskTex"), tex);
}

TEST(MaterialTest, PackedMaterialsLoadOnce) {
    auto line = Material::Load("Materials/LineMaterial");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->kind, MaterialKind::Line);
    EXPECT_EQ(line->name, "LineMaterial");
    // Comparing raw pointers proves that both calls give the same instance, not just equal
    // materials.
    EXPECT_EQ(line.get(), Material::Load("Materials/LineMaterial").get());
    for (const char* path :
         {"Materials/SpriteDefault", "Materials/UnlitTexture", "Materials/CanvasWithAlpha", "Materials/CanvasDefault"})
        EXPECT_TRUE(Material::Load(path)) << path;
}

TEST(MaterialTest, BrokenDescriptionsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text is valid JSON, even the array, so ParseJson accepts it and the refusal has to come
    // from FromJson. The reasons are fragments searched for inside the error, so the wording
    // around them may change.
    const Case cases[] = {
        {R"({"kind": "Glass"})", "unknown material kind 'Glass'"},
        {R"({"kind": "Sprite", "textures": {"_MaskTex": "x.png"}})", "has no property '_MaskTex'"},
        {R"({"blend": "Multiply"})", "unknown blend 'Multiply'"},
        {R"({"color": "#GG0000"})", "color:"},
        {R"([1, 2])", "a material is a JSON object"},
        {R"({"kind": "CanvasDefault", "textures": {"_MainTex": "no/such.png"}})", "could not be loaded"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        auto json = ParseJson(c.json);
        ASSERT_TRUE(json) << c.json;
        std::string error;
        EXPECT_FALSE(Material::FromJson(*json.value, "m", error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
    }
    // UnlitTextured is opaque by default, so Additive here shows that the description's blend
    // overrides the kind's.
    auto ok = ParseJson(R"({"kind": "UnlitTextured", "color": "#FF000080", "blend": "Additive"})");
    std::string error;
    auto m = Material::FromJson(*ok.value, "m", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->blend, BlendMode::Additive);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m->color.a, 128 / 255.0f, 1e-6f);
}

}  // namespace
}  // namespace platform
