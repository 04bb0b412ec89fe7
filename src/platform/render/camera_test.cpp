/*
 * Checks the camera's conversions against hand-computed points and against each other, then the
 * choice of the main camera. Each test builds its cameras with MakeCamera on a 1280 x 720 screen,
 * so the expected pixels follow from that size, the viewport and the orthographic size. The
 * expected numbers must be worked out again if the screen size changes.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/render/screen.h"

namespace platform {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // The screen size is static state shared by the tests, so it is set before each one and put
    // back after it.
    void SetUp() override { Screen::SetSize(1280, 720); }
    void TearDown() override { Screen::SetSize(1280, 720); }
    Camera* MakeCamera(Vector3 position, float size, Rect viewport = {0, 0, 1, 1}) {
        SceneObject* o = CreateObject("Camera");
        o->transform.localPosition = position;
        auto* c = o->AddComponent<Camera>();
        c->orthographicSize = size;
        c->rect = viewport;
        return c;
    }
    // Being a member, it is built before SetUp and destroyed after TearDown, so it lasts for the
    // whole test body.
    SceneRuntime runtime;
};

TEST_F(CameraTest, WorldToScreenOfKnownPoints) {
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // Size 5 gives 72 pixels per unit, and the camera at z = -10 sees z = 0 at depth 10. The third
    // row is the bottom-left corner, half a width of 8.89 units away; the last shows that depth 12
    // leaves x and y unscaled.
    const Case cases[] = {
        {{0, 0, 0}, {640, 360, 10}},
        {{0, 5, 0}, {640, 720, 10}},
        {{-5.0f * 1280 / 720, -5, 0}, {0, 0, 10}},
        {{1, 1, 2}, {640 + 72, 360 + 72, 12}},  // 720 px / 10 units
    };
    for (const Case& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << "world " << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << "world " << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << "world " << c.world.x << "," << c.world.y << "," << c.world.z;
    }
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 euler;
        float size;
        Rect viewport;
    };
    const Case cases[] = {
        {"centred", {0, 0, -10}, {0, 0, 0}, 5, {0, 0, 1, 1}},
        {"moved and zoomed", {3, -2, -1}, {0, 0, 0}, 2.5f, {0, 0, 1, 1}},
        {"off-centre viewport", {1, 1, -10}, {0, 0, 0}, 4, {0.25f, 0.1f, 0.5f, 0.6f}},
        {"rolled", {0, 0, -10}, {0, 0, 30}, 5, {0, 0, 1, 1}},
    };
    // Some points lie outside the off-centre viewport, which spans 320..960 by 72..504. They must
    // still round-trip, as the conversions do not clamp.
    const Vector3 screens[] = {{0, 0, 10}, {640, 360, 10}, {1279, 719, 3}, {400, 100, 0.5f}};
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.position, c.size, c.viewport);
        cam->GetTransform().localEulerAngles = c.euler;
        for (const Vector3& s : screens) {
            Vector3 w = cam->ScreenToWorldPoint(s);
            Vector3 back = cam->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2f) << c.name << " screen " << s.x << "," << s.y;
            EXPECT_NEAR(back.y, s.y, 1e-2f) << c.name << " screen " << s.x << "," << s.y;
            EXPECT_NEAR(back.z, s.z, 1e-3f) << c.name << " screen " << s.x << "," << s.y;
            // The ray through the point passes the same world point.
            Ray ray = cam->ScreenPointToRay(s);
            // The ray starts on the near plane, not at the camera, so depth 10 lies 10 - 0.3 = 9.7
            // along it.
            Vector3 onRay = ray.GetPoint(s.z - cam->nearClipPlane);
            EXPECT_NEAR(glm::length(onRay - w), 0.0f, 1e-3f) << c.name << " ray through " << s.x << "," << s.y;
        }
        // Clears away this case's camera before the next case makes its own.
        Destroy(cam->Owner());
        runtime.ProcessDestruction();
    }
}

TEST_F(CameraTest, OffCentreViewportMapsItsCentreToTheCameraPosition) {
    // In pixels the viewport starts at (320, 72) and measures 0.5 * 1280 = 640 by 0.6 * 720 = 432;
    // its centre is therefore (640, 288).
    Camera* cam = MakeCamera({2, 3, -10}, 4, {0.25f, 0.1f, 0.5f, 0.6f});
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->pixelHeight(), 432);
    EXPECT_NEAR(cam->Aspect(), 640.0f / 432.0f, 1e-5f);
    Vector3 centre = cam->WorldToScreenPoint({2, 3, 0});
    EXPECT_NEAR(centre.x, 320 + 320, 1e-3f);
    EXPECT_NEAR(centre.y, 72 + 216, 1e-3f);
    // The viewport's top edge is orthographicSize above the centre.
    EXPECT_NEAR(cam->WorldToScreenPoint({2, 7, 0}).y, 72 + 432, 1e-3f);
    // The viewport's bottom-left corner: half a width of 4 * 640 / 432 = 5.93 units left of x = 2,
    // and 4 units below y = 3.
    Ray ray = cam->ScreenPointToRay({320, 72, 0});
    EXPECT_NEAR(ray.origin.x, 2 - 4 * 640.0f / 432.0f, 1e-4f);
    EXPECT_NEAR(ray.origin.y, -1, 1e-4f);
    EXPECT_NEAR(ray.origin.z, -10 + cam->nearClipPlane, 1e-5f);
    EXPECT_EQ(ray.direction, Vector3(0, 0, 1));
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    Camera* other = MakeCamera({0, 0, -10}, 5);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* main = MakeCamera({0, 0, -10}, 5);
    main->Owner()->tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    // The remaining camera is enabled but untagged, so it is not a fallback.
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    EXPECT_EQ(Camera::AllCameras()[0], other);
}

}  // namespace
}  // namespace platform
