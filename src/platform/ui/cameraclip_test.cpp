#include "platform/ui/cameraclip.h"

#include "platform/render/render.h"
#include "platform/render/scenerenderer.h"
#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

class CameraClipTest : public uitest::UiTest {};

// A quad far larger than the screen, seen by a camera whose clip follows a UI rectangle: its
// triangles carry that rectangle as their clip (the backend cuts them to it), the rectangle follows
// the layout, pointers outside it are outside the camera's sight, and disabling the clip lifts it.
TEST_F(CameraClipTest, TheCameraDrawsOnlyInsideTheAreaAndFollowsIt) {
    SceneObject* camObject = CreateObject("Main Camera");
    camObject->transform.localPosition = {0, 0, -10};
    auto* camera = camObject->AddComponent<Camera>();
    SceneObject* quad = CreateObject("Zoomed");
    quad->transform.localScale = {100, 100, 1};
    auto* renderer = quad->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::CreateQuad();
    renderer->material = std::make_shared<Material>(MaterialKind::UnlitTextured);
    SceneObject* area = Box("Area", canvas, 200, 100, 1000, 600);
    auto* clip = camObject->AddComponent<CameraClip>();
    clip->area = area;
    Step();

    auto quadClip = [] {
        DrawList list;
        std::vector<ClearCommand> clears;
        SceneRenderer::BuildFrame(list, clears);
        for (const DrawBatch& b : list.Batches())
            if (b.indexCount == 6) return b.clip;
        return std::optional<Rect>{};
    };
    ASSERT_TRUE(quadClip());
    EXPECT_EQ(*quadClip(), (Rect{200, 100, 800, 500}));
    EXPECT_TRUE(camera->SeesScreenPoint({600, 300}));
    EXPECT_FALSE(camera->SeesScreenPoint({100, 300}));

    area->Rect()->anchoredPosition = {300, 50};
    Step();
    EXPECT_EQ(*quadClip(), (Rect{300, 50, 800, 500})) << "the clip follows the area";

    clip->SetEnabled(false);
    Step();
    EXPECT_FALSE(quadClip()) << "a full-screen camera without its clip draws unclipped";
    EXPECT_TRUE(camera->SeesScreenPoint({100, 300}));
}

}  // namespace
}  // namespace platform
