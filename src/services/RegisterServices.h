// Registration of the services' component types (remote configuration, analytics and crash-report
// start-up) with the layout registry, so that the start scene's layout can place them. main.cpp
// calls it once, before the first scene. Relies on platform/core/layout.h.
#pragma once

void RegisterServicesComponents();
