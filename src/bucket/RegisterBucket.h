// Registers the bucket screen's component types with the layout registry (the palette parts it
// shares with the brush and splash screens register apart: RegisterPalettes.h), and fills bucket
// mode's entry of the shell's clear and exit hooks. It creates no objects. Relies on
// platform/core/layout.h and shell/ModeHooks.h.
#pragma once

void RegisterBucketComponents();
