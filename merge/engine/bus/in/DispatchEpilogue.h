// What the merge plug-in's dispatcher does at the end of every call,
// whatever path the call took.
#pragma once

#include <cstdint>

// Reports a pending EngineStatus as its numbered error alert, with the
// engine's pending text in place of "^1" when there is one (the text is
// then emptied), and clears the status. While an automated job runs the
// alerts log the message and show it only when alerts were asked for.
void ReportPendingEngineStatus();

// The epilogue: the pending report, then the automation flag cleared after
// 1209. Returns the automation flag (0 or 1).
int32_t FinishMergeCall(int32_t selector);
