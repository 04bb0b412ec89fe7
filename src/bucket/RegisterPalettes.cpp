/*
 * Ties the class of each shared palette part to its name in the layout registry, including the
 * part that scrolls a strip to its chosen colour. It needs no object of any screen to exist when
 * it runs.
 */
#include "bucket/RegisterPalettes.h"

#include "bucket/BrushColorLoader.h"
#include "bucket/ColorButtonAnimation.h"
#include "bucket/CurrentColorSwatch.h"
#include "bucket/ScrollToChosen.h"
#include "bucket/StrokeColorLoader.h"
#include "platform/core/layout.h"

void RegisterPaletteComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<huebloom::BrushColorLoader>("BrushColorLoader");
    ComponentRegistry::Register<huebloom::StrokeColorLoader>("StrokeColorLoader");
    ComponentRegistry::Register<huebloom::ColorButtonAnimation>("ColorButtonAnimation");
    ComponentRegistry::Register<huebloom::CurrentColorSwatch>("CurrentColorSwatch");
    // Every palette strip opens scrolled to its chosen colour.
    ComponentRegistry::Register<huebloom::ScrollToChosen>("ScrollToChosen");
}
