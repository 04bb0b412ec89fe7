// The paper of the pixel gallery's cards: a quad of its colour behind every child of its object, so
// that a picture shown with its aspect kept sits on a white card like the bucket gallery's pages.
// It sits on the icons' container (a parent draws before its children) and follows their layout.
// Relies on ui/graphic.h and ui/uilayout.h.
#pragma once

#include <vector>

#include "platform/core/types.h"
#include "platform/ui/graphic.h"

namespace platform {
class Fields;
}

namespace huebloom {

class GalleryCardBackdrop : public platform::Graphic {
public:
    static void Describe(platform::Fields& f);

    void BuildMesh(platform::MeshBuilder& mesh) override;

protected:
    bool MeshInputsChanged() override;

private:
    std::vector<platform::Rect> ChildRects() const;
    std::vector<platform::Rect> built_;
};

}  // namespace huebloom
