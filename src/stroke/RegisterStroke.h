// Registers every component type of the Splash screen with the layout registry and fills the Splash
// entry of the shell's clear hook, through which the clear confirmation reaches the stroke manager.
// It creates no objects. Relies on platform/core/layout.h and shell/ModeHooks.h.
#pragma once

void RegisterStroke();
