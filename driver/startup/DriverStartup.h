// DriverStartup: what the start-up service does once the idle task is
// installed, and what shutdown undoes.
#pragma once

#include <string>

#include "TempFilesFolder.h"  // start-up empties it

class DrawEventDispatcher;
class DriverDrawHandler;

// Steps after the idle task: the draw handler, the globals, the own module
// code, the "TempFiles" clean-up, the preferences (loaded and written
// back), then start-up is marked finished. `dispatcher` is the host's
// draw-event dispatcher, null when the host has none: the handler is then
// created but not registered.
void DriverStartup(DrawEventDispatcher* dispatcher = nullptr);
void DriverShutdown();

// The handler held while the plug-in is loaded, and whether it went to a
// dispatcher (not when start-up had none).
DriverDrawHandler* HeldDrawHandler();
bool DrawHandlerRegistered();
