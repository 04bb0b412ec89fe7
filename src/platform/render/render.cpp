#include "platform/render/render.h"

#include "platform/devwidgets/QuadPainter.h"

namespace platform {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<QuadPainter>("QuadPainter");  // the widgets scene's ray-cast check
}

}  // namespace platform
