// The user-interface toolkit in one include: layers (screen-space trees of rectangles, drawn over or
// through a camera), rectangle layout, images, texts, buttons, toggles and toggle groups, sliders,
// scroll views with scrollbars, horizontal layout groups and size fitters, rectangular clips, event
// triggers and the event system that routes pointers to them. Each kind has its own header under
// ui/; this one adds the registration with the layout registry and the frame-loop wiring. Screen
// size and safe area are screen.h's; raw input is input.h's.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/button.h"
#include "platform/ui/cameraclip.h"
#include "platform/ui/contentsizefitter.h"
#include "platform/ui/eventsystem.h"
#include "platform/ui/eventtrigger.h"
#include "platform/ui/horizontallayoutgroup.h"
#include "platform/ui/image.h"
#include "platform/ui/meshbuilder.h"
#include "platform/ui/pointerevents.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/rectmask.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/togglegroup.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {

// UiLayer, Image, Text, Button, Toggle, ToggleGroup, Slider, Scrollbar, ScrollView,
// HorizontalLayoutGroup, ContentSizeFitter, RectMask and EventTrigger, by those names.
void RegisterUiComponents();

// Adds the event system to the pointer-events phase, the layout of every layer to the layout phase,
// and the release of fonts to shutdown (called by App::Init; a second call only forgets the
// pointers of the previous app).
void InstallUi();

}  // namespace platform
