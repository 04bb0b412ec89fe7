/*
 * Casts rays along the z axis at unit quads scaled and placed in a scene, and checks the distance,
 * texture coordinate, normal and collider reported. Googletest builds a new fixture for each test,
 * so each one starts with the single Canvas quad made in SetUp. Rays start at z = -10, so a quad
 * at z is hit at distance z + 10.
 */
#include "platform/render/physics.h"

#include <gtest/gtest.h>

#include "platform/render/meshcollider.h"
#include "platform/render/meshfilter.h"
#include "platform/core/runtime.h"

namespace platform {
namespace {

// A 4 x 2 quad at z = 0 on layer 8, cast at from z = -10 along +z.
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override { quad = MakeQuad("Canvas", {0, 0, 0}, {4, 2, 1}); }
    // The collider gets no sharedMesh, so these tests also cover the fallback to the MeshFilter's
    // mesh.
    SceneObject* MakeQuad(const std::string& name, Vector3 position, Vector3 scale, int layer = 8) {
        SceneObject* o = CreateObject(name);
        o->layer = layer;
        o->transform.localPosition = position;
        o->transform.localScale = scale;
        o->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad();
        o->AddComponent<MeshCollider>();
        return o;
    }
    static Ray At(float x, float y) { return {{x, y, -10}, {0, 0, 1}}; }

    SceneRuntime runtime;
    SceneObject* quad = nullptr;
};

TEST_F(RaycastTest, TextureCoordinateAcrossTheQuad) {
    struct Case {
        const char* where;
        Vector2 point;
        Vector2 uv;
    };
    const float e = 1.999f;  // just inside the corners
    // On a 4 x 2 quad centred on the origin, u = x / 4 + 0.5 and v = y / 2 + 0.5. The off-centre
    // point (1, -0.5) therefore gives (0.75, 0.25), and x = 1.999 gives 0.99975, within the
    // tolerance of 1.
    const Case cases[] = {
        {"bottom-left", {-e, -0.9995f}, {0, 0}}, {"top-left", {-e, 0.9995f}, {0, 1}}, {"top-right", {e, 0.9995f}, {1, 1}},
        {"bottom-right", {e, -0.9995f}, {1, 0}}, {"centre", {0, 0}, {0.5f, 0.5f}},    {"off-centre", {1, -0.5f}, {0.75f, 0.25f}},
    };
    for (const Case& c : cases) {
        auto hit = Physics::Raycast(At(c.point.x, c.point.y));
        ASSERT_TRUE(hit) << c.where;
        EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-3f) << c.where;
        EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-3f) << c.where;
        EXPECT_NEAR(hit->distance, 10.0f, 1e-4f) << c.where;
        EXPECT_NEAR(hit->point.z, 0.0f, 1e-5f) << c.where;
        EXPECT_EQ(hit->collider.Get(), quad->GetComponent<MeshCollider>()) << c.where;
    }
}

TEST_F(RaycastTest, MissesOutsideTheQuadBeyondTheDistanceAndOffTheMask) {
    // The quad ends at x = 2.
    EXPECT_FALSE(Physics::Raycast(At(2.1f, 0))) << "beside the quad";
    EXPECT_FALSE(Physics::Raycast(At(0, 0), 9.5f)) << "max distance short of the quad";
    EXPECT_FALSE(Physics::Raycast(At(0, 0), Physics::kInfinity, 1u << 9)) << "layer 8 not in the mask";
    // 256 is 1 << 8, the bit of the layer that MakeQuad uses by default.
    EXPECT_TRUE(Physics::Raycast(At(0, 0), 15000, 256)) << "mask 256 is layer 8";
    EXPECT_FALSE(Physics::Raycast({{0, 0, -10}, {0, 0, -1}})) << "pointing away";
}

TEST_F(RaycastTest, NearerOfTwoHitsComesFirst) {
    // One unit closer to the ray's start than the Canvas quad, and only 1 x 1, so the ray at 0.25
    // passes through both.
    SceneObject* front = MakeQuad("Front", {0, 0, -1}, {1, 1, 1});
    auto hit = Physics::Raycast(At(0.25f, 0.25f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), front->GetComponent<MeshCollider>());
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    // 0.25 + 0.5 on the unit-wide front quad; the Canvas quad behind it would give 0.25 / 4 + 0.5
    // = 0.5625.
    EXPECT_NEAR(hit->textureCoord.x, 0.75f, 1e-4f);

    auto all = Physics::RaycastAll(At(0.25f, 0.25f));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider.Get(), quad->GetComponent<MeshCollider>());

    // An inactive object and a disabled collider are not hit.
    front->SetActive(false);
    hit = Physics::Raycast(At(0.25f, 0.25f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), quad->GetComponent<MeshCollider>());
    // With the front object inactive, the Canvas collider was the last one left to hit.
    quad->GetComponent<MeshCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(At(0.25f, 0.25f)));
}

TEST_F(RaycastTest, RotatedQuadReportsWorldDistance) {
    // Turned half round about y, the quad shows its back to the ray and its u runs the other way.
    quad->transform.localEulerAngles = {0, 180, 0};
    // At z = 5 the distance from z = -10 is 15.
    quad->transform.localPosition = {0, 0, 5};
    auto hit = Physics::Raycast(At(1, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 15.0f, 1e-4f);
    // World x = 1 is local x = -0.25 after the half turn and the scale of 4, so u is 0.25 instead
    // of 0.75.
    EXPECT_NEAR(hit->textureCoord.x, 0.25f, 1e-4f);
    // The turn points the quad's own normal towards +z, along the ray, so Raycast has to flip it.
    EXPECT_LT(hit->normal.z, 0.0f) << "the normal faces the ray";
}

}  // namespace
}  // namespace platform
