// Registers the palette parts that the brush and splash screens share with the bucket screen (the
// brush and stroke palette loaders, the palette button's animation and its dot of the colour in
// use) with the layout registry, apart from the bucket screen's own components, so that a screen
// built on them needs nothing else of bucket mode. Relies on platform/core/layout.h.
#pragma once

void RegisterPaletteComponents();
