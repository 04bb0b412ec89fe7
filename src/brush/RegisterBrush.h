// Registration of the brush screen's component types, its palette's swatch writer, its pick sound
// and its clear operation; called once from main.cpp.
#pragma once

void RegisterBrush();
