#include "brush/RegisterBrush.h"

#include "brush/BrushPanGesture.h"
#include "brush/BrushScreenController.h"
#include "brush/CamControllGesture.h"
#include "brush/RectToCanvasPosition.h"
#include "bucket/BrushColorLoader.h"
#include "platform/brushcanvas/brushcolortoggle.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "shell/AudioManager.h"
#include "shell/ModeHooks.h"

void RegisterBrush() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<huebloom::BrushPanGesture>("BrushPanGesture");
    ComponentRegistry::Register<huebloom::CamControllGesture>("CamControllGesture");
    ComponentRegistry::Register<huebloom::RectToCanvasPosition>("RectToCanvasPosition");
    ComponentRegistry::Register<huebloom::BrushScreenController>("BrushScreenController");

    huebloom::BrushColorLoader::SetSwatchColorWriter([](platform::SceneObject& entry, const platform::Color& color) {
        auto* swatch = entry.GetComponent<platform::BrushColorToggle>();
        if (!swatch) return false;
        swatch->color = color;
        return true;
    });
    platform::BrushColorToggle::SetPickSound([] { huebloom::PlayBrushClickIfSoundOn(); });
    huebloom::ModeHooks::Register(huebloom::PaintType::Brush, {[] {
                                      if (platform::BrushPageCanvas* canvas = platform::BrushPageCanvas::Instance.Get()) canvas->ClearCanvas();
                                      else platform::LogWarning("There is no brush page to clear");
                                  },
                                  {}});
}
