// The base of every visible user-interface element (images, texts, custom meshes): a colour and a
// flag that says its geometry must be rebuilt. Drawing and layout are ui.h's; tweens need only this.
#pragma once

#include "platform/scene.h"

namespace platform {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    virtual void SetColor(const Color& c) {
        color = c;
        SetDirty();
    }
    void SetDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

private:
    bool dirty_ = true;
};

}  // namespace platform
