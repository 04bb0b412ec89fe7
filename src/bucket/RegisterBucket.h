// Registers every component type of bucket mode (and the palette loaders the brush and splash screens
// use) with the layout registry, and fills bucket mode's entry of the shell's clear and exit hooks.
// It creates no objects. Relies on platform/core/layout.h and shell/ModeHooks.h.
#pragma once

void RegisterBucketComponents();
