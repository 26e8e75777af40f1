// DriverStartup: what the start-up service does once the idle task is
// installed, and what shutdown undoes.
#pragma once

#include <string>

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

// The "TempFiles" folder the merge plug-in names (selector 537) is emptied
// only when it is, canonically, settings base / "Brenmoor" / "Corvane" /
// "TempFiles"; anything else is left alone. 0 emptied, -1 otherwise.
int16_t CleanTempFilesFolder();
// The canonical folder CleanTempFilesFolder accepts.
std::string ExpectedTempFilesFolder();
