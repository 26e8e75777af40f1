// Tabulon's start-up and shutdown, as its start-up service runs them.
#pragma once

// Installs the idle task first; without its interface nothing else starts.
// Then registers with Tabulon's batch processor, resets the index engine and
// reads the preferences (writing them back).
void StartTabulon();
// Clears the batch client and uninstalls the idle task; writes nothing.
void StopTabulon();
