// Everything the app draws with, in one include: textures, sprites, render targets, materials,
// meshes and their renderers and colliders, ray casts, orthographic cameras, polylines, and the
// frame renderer that turns them into SDL draw calls. Each kind has its own header; this one adds
// only the registration of the render components with the layout registry.
#pragma once

#include "platform/camera.h"
#include "platform/drawlist.h"
#include "platform/linerenderer.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/meshcollider.h"
#include "platform/meshfilter.h"
#include "platform/meshrenderer.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/rendertarget.h"
#include "platform/scenerenderer.h"
#include "platform/sprite.h"
#include "platform/spriterenderer.h"
#include "platform/texture.h"

namespace platform {

// Camera, MeshFilter, MeshRenderer, MeshCollider, LineRenderer and SpriteRenderer, by those names.
void RegisterRenderComponents();

}  // namespace platform
