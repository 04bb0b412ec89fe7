/*
 * Connects the toolkit to the platform: component types are registered under string names, and
 * event handling, layout and font release are attached to phases of the frame loop. The hooks call
 * static functions, so they hold no layer or app of their own.
 */
#include "platform/ui/ui.h"

#include "platform/core/framehooks.h"
#include "platform/core/layout.h"
#include "platform/ui/fontraster.h"

namespace platform {

void RegisterUiComponents() {
    ComponentRegistry::Register<UiLayer>("UiLayer");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ProgressBar>("ProgressBar");
    ComponentRegistry::Register<Scrollbar>("Scrollbar");
    ComponentRegistry::Register<ScrollView>("ScrollView");
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<CameraClip>("CameraClip");
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
}

void InstallUi() {
    // Placed before the guard so that it runs on repeated calls too.
    EventSystem::Reset();
    // Lasts as long as the process and is not cleared at shutdown; without it a second call would
    // add the hooks again, and events and layout would run twice a frame.
    static bool installed = false;
    if (installed) return;
    installed = true;
    AddFrameHook(FramePhase::PointerEvents, "ui events", [] { EventSystem::Process(); });
    AddFrameHook(FramePhase::Layout, "ui layout", [] { UiLayer::LayoutAll(); });
    AddFrameHook(FramePhase::Shutdown, "ui fonts", [] {
        EventSystem::Reset();
        sdl::CloseFonts();
    });
}

}  // namespace platform
