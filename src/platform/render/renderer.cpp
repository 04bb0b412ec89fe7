/*
 * Finds the material's optional second texture, giving null without a material or that property.
 */
#include "platform/render/renderer.h"

namespace platform {

const Texture2D* Renderer::OverlayTexture() const {
    if (!material || !material->HasProperty(Material::kMaskTex)) return nullptr;
    return material->GetTexture(Material::kMaskTex).get();
}

}  // namespace platform
