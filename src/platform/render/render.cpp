/*
 * Registers the concrete render components under their string names; the abstract Renderer base is
 * not among them, as it cannot be instantiated.
 */
#include "platform/render/render.h"

namespace platform {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
}

}  // namespace platform
