/*
 * Checks two layers of sprite loading. The first tests call Sprite::Load and Sprite::Create
 * directly and look at the rectangle, the shared texture and the UV corners. The last one feeds a
 * JSON layout through BuildObject and reads the fields back from the components it made.
 * LogCapture is opened just before the calls that are meant to fail, so its messages come from
 * those calls.
 */
#include "platform/render/sprite.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/core/runtime.h"

namespace platform {
namespace {

TEST(SpriteTest, LoadedByPathWithOrWithoutExtensionAndShared) {
    auto a = Sprite::Load("pages/bucket/bucket_owl_icon.png");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->texture);
    // The rectangle is in texels and covers the whole picture when only a path is given. The extra
    // parentheses keep the commas inside the braces from being read as macro arguments.
    EXPECT_EQ(a->rect, (Rect{0, 0, static_cast<float>(a->texture->width()), static_cast<float>(a->texture->height())}));
    EXPECT_EQ(a->texture->name, "bucket_owl_icon");
    EXPECT_EQ(a.get(), Sprite::Load("pages/bucket/bucket_owl_icon.png").get());
    auto b = Sprite::Load("pages/bucket/bucket_owl_icon");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->texture, a->texture) << "one texture behind both paths";
    LogCapture log;
    EXPECT_FALSE(Sprite::Load("sprites/none/such"));
    EXPECT_TRUE(log.Contains("sprites/none/such"));
}

TEST(SpriteTest, UvOfAPart) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto s = Sprite::Create(tex, Rect{50, 25, 100, 50});
    // The part spans x 50 to 150 of 200 and y 25 to 75 of 100, so both axes run from 0.25 to 0.75.
    EXPECT_EQ(s->UvMin(), Vector2(0.25f, 0.25f));
    EXPECT_EQ(s->UvMax(), Vector2(0.75f, 0.75f));
}

// Layouts name render assets by path; a bad one is reported with the field, and the rest loads.
TEST(RenderLayoutFieldsTest, ComponentsReadTheirAssetsFromALayout) {
    SceneRuntime runtime;
    RegisterRenderComponents();
    auto json = ParseJson(R"({"name": "Quad", "layer": 8, "components": [
        {"type": "MeshFilter", "mesh": "Quad"},
        {"type": "MeshRenderer", "material": "Materials/UnlitTexture", "sortingOrder": 3},
        {"type": "MeshCollider"},
        {"type": "Camera", "orthographicSize": 2.5, "rect": [0, 0.5, 1, 0.5], "clearFlags": "Depth"},
        {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 1, 0]], "numCapVertices": 8,
         "material": "Materials/LineMaterial", "startColor": "#FF0000"},
        {"type": "SpriteRenderer", "sprite": {"texture": "pages/bucket/bucket_owl_icon.png", "rect": [0, 0, 8, 8],
         "pixelsPerUnit": 16}, "material": "Materials/NoSuchMaterial"}
    ]})");
    ASSERT_TRUE(json);
    LogCapture log;
    LoadContext ctx("test layout");
    auto o = BuildObject(*json.value, ctx);
    ASSERT_TRUE(o);
    auto* filter = o->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    EXPECT_EQ(filter->mesh->vertices.size(), 4u);
    auto* renderer = o->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->material);
    EXPECT_EQ(renderer->material->kind, MaterialKind::UnlitTextured);
    EXPECT_EQ(renderer->sortingOrder, 3);
    auto* cam = o->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->rect, (Rect{0, 0.5f, 1, 0.5f}));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    auto* line = o->GetComponent<LineRenderer>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->positionCount(), 2);
    // The layout gives only six hex digits, so the alpha is expected to be 1.
    EXPECT_EQ(line->startColor, Color(1, 0, 0, 1));
    auto* sprite = o->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->sprite);
    EXPECT_EQ(sprite->sprite->rect, (Rect{0, 0, 8, 8}));
    EXPECT_EQ(sprite->sprite->pixelsPerUnit, 16);
    EXPECT_EQ(sprite->material, nullptr);
    // The unknown material must leave a null pointer, an error count and its name in the log,
    // while the sprite of the same component still loads.
    EXPECT_GE(ctx.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("NoSuchMaterial"));
}

}  // namespace
}  // namespace platform
