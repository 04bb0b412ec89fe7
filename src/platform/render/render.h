// Everything the app draws with, in one include: textures, sprites, render targets, materials,
// meshes and their renderers and colliders, ray casts, orthographic cameras, polylines, and the
// frame renderer that turns them into SDL draw calls. Each kind has its own header; this one adds
// only the registration of the render components with the layout registry.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/drawlist.h"
#include "platform/render/linerenderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/meshcollider.h"
#include "platform/render/meshfilter.h"
#include "platform/render/meshrenderer.h"
#include "platform/render/physics.h"
#include "platform/render/renderer.h"
#include "platform/render/rendertarget.h"
#include "platform/render/scenerenderer.h"
#include "platform/render/sprite.h"
#include "platform/render/spriterenderer.h"
#include "platform/render/texture.h"

namespace platform {

// Camera, MeshFilter, MeshRenderer, MeshCollider, LineRenderer and SpriteRenderer, by those names.
void RegisterRenderComponents();

}  // namespace platform
