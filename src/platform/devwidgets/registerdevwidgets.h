// Registration of the widgets scene's development components with the layout registry. Only builds
// with the developer scenes (HUEBLOOM_DEV_SCENES) link this folder; the app's screens use none of it.
#pragma once

namespace platform {

void RegisterDevWidgets();

}  // namespace platform
