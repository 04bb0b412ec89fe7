// Registers every component type of the app shell with the layout registry, so scene layouts and
// popup templates can name them. It creates nothing. Relies on platform/core/layout.h.
#pragma once

void RegisterShellComponents();
