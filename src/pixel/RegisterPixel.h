// Registers the pixel mode's component types with the layout registry and fills the mode's entry
// of the shell's mode hooks (clear and save the open painting). Called once from main.cpp.
#pragma once

void RegisterPixelComponents();
