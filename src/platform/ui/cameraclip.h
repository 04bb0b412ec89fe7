// Keeps the scissor of the camera on its object on the screen rectangle of a UI object (`area`),
// so that world-space drawing (a zoomed canvas of meshes, sprites or lines) stays inside that area
// and never spreads under the buttons around it, the way a RectMask keeps UI elements inside it.
// It follows the area every frame (layouts and window resizes) and lifts the scissor when
// disabled. Relies on camera.h, the UI layer's screen mapping and uilayout.h.
#pragma once

#include "platform/core/scene.h"

namespace platform {

class Fields;

class CameraClip : public Component {
public:
    Ref<SceneObject> area;

    static void Describe(Fields& f);

    void OnEnable() override { Apply(); }
    void OnLateUpdate() override { Apply(); }
    void OnDisable() override;

    // Sets the camera's scissor to the area's screen bounds now; lifts it without an area.
    void Apply();
};

}  // namespace platform
