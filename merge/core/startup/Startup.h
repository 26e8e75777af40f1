// The merge plug-in's start-up and shutdown, as the start-up and shutdown
// service runs them, and the idle task's step.
//
// Start-up installs the idle task first (interface 0x1B9B04 on the session,
// first call at once): without it nothing else is set up and the plug-in
// stays inert. It then registers with the batch processor when there is one,
// prepares the record engine, reads the preferences (taking and writing the
// defaults when needed), loads the record definitions, resets the run-time
// preference fields and the driver registry, writes the preferences and
// builds the start-up menus. Engine errors are passed along in EngineStatus
// and shown by the first idle call.
//
// Shutdown frees the engine and leaves the batch processor and the idle-task
// list; it writes no preferences.
//
// Main thread only.
#pragma once

#include <cstdint>

void StartCorvane();
void StopCorvane();

// The idle task's run operation: one pass of the deferred work; returns the
// milliseconds until the next call (always 500).
uint32_t RunCorvaneIdle();

// The driver registry cleared with the placeholder of a PostScript driver
// in slot 0, named by "0x1B9D00kVNCVCorvanePSDriverNotInstalledKey".
void ResetDriverRegistry();
