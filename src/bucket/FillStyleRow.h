// The bucket screen's fill-style buttons beside the palette: solid (chosen at start), linear,
// radial, shaped, texture and glitter. Choosing one sets how the canvas' next taps fill; tapping the
// texture button again while it is chosen moves on to the next pattern, which its picture shows.
// Each button is a child named "Style_<style>" whose child "Selected" shows while it is chosen. It
// does not paint (FillStyles does); it relies on the fill canvas and the UI buttons and images.
#pragma once

#include <string>

#include "bucket/Tintwork.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class FillStyleRow : public platform::Component {
public:
    // The fill canvas; found by the name "PaintCanvas" when not set.
    platform::Ref<Tintwork::Tintwork> paintEngine;

    static void Describe(platform::Fields& f);

    void OnStart() override;

    // "solid", "linear", "radial", "shaped", "texture" or "glitter" (bound to the buttons' clicks).
    void Choose(std::string style);
    // The style the canvas fills with now.
    Tintwork::FillStyle Chosen() const;

private:
    Tintwork::Tintwork* Canvas();
    void ShowChosen(const std::string& button);
    void ShowPattern();

    std::string chosenButton_ = "solid";
    size_t pattern_ = 0;
};

}  // namespace huebloom
